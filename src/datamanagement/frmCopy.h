#pragma once
#include "common/ui/WorkScreen.h"
#include "datamanagement/SourceReader.h"
#include "guests/GuestRules.h"

#include <array>
#include <memory>

class AdBanner;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace app {
class Planner;
}

// The guest import screen: guests are brought into Guests from a table of an Access file,
// the first table of a Word document or the active sheet of an Excel workbook, through a
// mapping of each guest field to the source, a record at a time or all at once, with the
// guests screen's checks and groups.
class frmCopy : public ui::WorkScreen {
    Q_OBJECT
public:
    explicit frmCopy(app::Planner& planner, QWidget* parent = nullptr);
    ~frmCopy() override;

    static QString captionText() { return QStringLiteral("טופס יבוא נתונים מטבלאות מוכנות"); }

    void UpdateComboBox();
    // True when the value boxes may be added; otherwise it has shown why.
    [[nodiscard]] bool CheckInputs();
    void Form_Load() override;
    void Form_Unload() override;
    void cmdClear_Click();
    // Writes the value boxes into the new current row of the shared guests cursor, saves it
    // and reopens the database. False, after showing the failure, when the row could not
    // be written (no row is left) or the database could not be opened again.
    [[nodiscard]] bool Update();

    // The handlers.
    void optAccess_Click();
    void optExcel_Click();
    void optWord_Click();
    void cmdFile_Click();
    void cmdOpen_Click();
    void cmdFirst_Click();
    void cmdNext_Click();
    void cmdAdd_Click();
    void cmdGoNextToCopy_Click();
    void cmdCopy_Click();
    void cmdHelp_Click();
    void cmdReturn_Click();
    void txtFirst_Click();
    void txtSecond_Click();

    // The chosen kind; none before an option is set.
    std::optional<copysource::Kind> chosenKind() const;
    // The current record number of a kind's source (from 1).
    int currentRow(copysource::Kind kind) const { return m_sources[size_t(kind)].row; }

    QRadioButton* optAccess;
    QRadioButton* optExcel;
    QRadioButton* optWord;
    QLineEdit* txtFile;
    QLineEdit* txtTable;
    QLabel* lblTable;
    QLabel* lblFields;
    QPushButton* cmdFile;
    QPushButton* cmdOpen;

    // The mapping boxes and value boxes, in the order a load fills them.
    QLineEdit *txtFName, *txtFFirst, *txtFSecond, *txtFAddress, *txtFCity, *txtFZip, *txtFPhone, *txtFPhone2,
        *txtFNumber, *txtFEstimated, *txtFFinal, *txtFNotknown;
    QLineEdit* txtName;
    QComboBox* txtFirst;
    QComboBox* txtSecond;
    QLineEdit *txtAddress, *txtCity, *txtZip, *txtPhone, *txtPhone2;
    QComboBox *txtNumber, *txtEstimated, *txtFinal, *txtNotKnown;
    QLineEdit* txtIndex;

    QPushButton *cmdFirst, *cmdNext, *cmdAdd, *cmdGoNextToCopy, *cmdCopy;
    QPushButton *cmdClear, *cmdHelp, *cmdReturn;
    QProgressBar* Prog1;
    QLabel* Image1;
    AdBanner* banner;

private:
    struct Source {
        std::unique_ptr<copysource::Reader> reader;
        int row = 1;
    };
    Source* chosen();
    Source& source(copysource::Kind kind);
    void warn(const QString& text);
    GuestRules::Fields fields() const;
    void setRecordButtonsEnabled(bool on);
    // Fills the value boxes from a record; false after the column message.
    bool load(Source& s, int row);
    // The source moves on by one record; false when there is none.
    [[nodiscard]] bool moveOn(Source& s);
    // The end of a skip or copy-all (and of an Access next): the record buttons go off and
    // an Access source is closed.
    void endSource(Source& s);
    // The add's checks and write: values, group, name, row. False after its message.
    [[nodiscard]] bool addShown();
    void first(Source& s);
    void next(Source& s);
    void skip(Source& s);
    void copyAll(Source& s);
    void hideProgress();
    void guardApostrophe(QWidget* box, const QString& text);

    app::Planner& m_planner;
    std::array<Source, 3> m_sources;
};
