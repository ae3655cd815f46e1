#pragma once
#include "common/Error.h"
#include "common/app/Planner.h"
#include "common/db/Connection.h"
#include "common/db/Recordset.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AdBanner;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class frmDetails;
namespace net {
class Download;
struct Answer;
} // namespace net

// The main screen. It owns the program's planner (the one shared connection and guests
// cursor, the dollar rate, the couple's details and the banner settings) for the whole run;
// the members below of those names are views onto the planner.
class frmVazaroz : public QWidget {
    Q_OBJECT
    // First, so that the views below are bound to a planner already made.
    app::Planner m_planner;

public:
    explicit frmVazaroz(QWidget* parent = nullptr);
    ~frmVazaroz() override;
    // The main screen of this run (null before it is made).
    static frmVazaroz* instance();

    app::Planner& planner() { return m_planner; }
    const app::Planner& planner() const { return m_planner; }

    // The shared connection and guests cursor; throw db::Error while the planner is not open.
    db::Connection& cn() const { return m_planner.connection(); }
    db::Recordset& rs() const { return m_planner.guests(); }
    // The dollar rate given since the database was last opened; 0 = not given.
    double& dRate;

    // The couple's details from config.txt; empty until a non-empty file has been read.
    QString &sBride, &sGroom, &sDate, &sPicture, &sAddress;

    // The start-up download: start page, base address of the banner files, number of
    // banners, local files of the running requests.
    QString sOpenPage, sFileServer;
    int& lNumOfFiles;
    QString sFileName, sFileName2;
    // All banner files are fetched; the main screen's banner rotates only then.
    bool& bPicturesLoaded;
    // Set when the main screen is made, cleared when the download chain completes.
    bool bFirst = true;
    // The banner number being fetched; N + 1 when the chain has completed.
    int iFileIndex = 0;
    // The banner period in milliseconds (0: no rotation).
    int& iPeriod;

    // Writes the data source into the registry store; false as soon as a key cannot be made.
    // A store that cannot be written is told by the opening itself.
    static bool createAccessDSN(const QString& szDriverName, const QString& szWantedDSN, const QString& dbvalue);
    // Opens the database: data source, connection, shared cursor, totals, dollar rate.
    // Throws db::Error when the connection or the cursor cannot be opened.
    void Form_Load();
    // Closes the cursor and the connection, copies the database into the backup slot and
    // ends the program. A failed copy is passed over; after a failed reopen nothing is copied.
    void Form_Unload(bool& Cancel);
    // The main screen's four totals (left as they are while the planner is not open).
    void UpdateNumbers();
    // Runs each time the main screen becomes active (start, return from a work screen,
    // after the details, a restore or a diskette import): the agreement, the couple's
    // details, and the download chain while it has not completed. A failing step shows
    // its warning and the later steps still run; a call while it runs is ignored.
    void Form_Activate();
    // Shows the details: frame caption, title line, countdown, picture. Throws ShellError.
    void UpdateForm(const QString& sBride, const QString& sGroom, const QString& sDate, const QString& sPicture);

    // The download chain: params.txt, then each banner's picture, then each link file.
    void DownloadParams();
    void ReadParams();
    void DownloadNextPicture();
    void DownloadNextLink();
    bool chainRunning() const { return m_chainRunning; }
    // The address of params.txt: VAZAROZ_PARAMS_URL, else the local banner server.
    static QString paramsAddress();

    // The caption of the frame window, the title of the main screen's messages.
    QString frameCaption() const;
    // The couple's details dialog (made at its first showing; null before).
    frmDetails* details() const;
    void showDetails();

    // Handlers of the buttons.
    void cmdHelp_Click();
    void cmdHebrew_Click();
    void Command4_Click();
    void Check1_Click();
    void cmdDetails_Click();
    void cmdUpgrade_Click();
    void cmdUpgradePrev_Click();

    QLabel* lblTitle;
    QLabel* lblDays;
    QLabel* Picture1;
    QCheckBox* Check1;
    QFrame* frDetails;
    QLineEdit* txtNumber;
    QLineEdit* txtArrived;
    QLineEdit* txtGifts;
    QLineEdit* txtExpenses;
    QGroupBox* Cover;
    QProgressBar* Prog1;
    AdBanner* banner;
    net::Download* Inet1;
    net::Download* Inet2;

    // The database path: the data folder's Vazaroz.mdb.
    static QString databasePath();
    static QString backupPath();

    // How the program ends; tests replace it so the test process goes on.
    static void setEndHandler(std::function<void()> handler);
    static void endProgram();

    // The checks before the first opening. Empty when the program may go on, else the
    // warning to show (the file is named); then neither file has been touched.
    static QString checkDatabaseFiles();
    // The warning that names a database the program cannot open.
    static QString unopenableText();
    // The warning of an opening that could not write the data source into its file.
    static QString dataSourceUnsavedText(const QString& file);
    // How the program ends after a reopen could not open the database again: the warning
    // that names the file, then the end, touching neither file. Runs once, from the event
    // loop after the screen that asked for the reopen has shown the failure; does nothing
    // when the database has been opened again meanwhile.
    void endAfterFailedReopen();

protected:
    void closeShared();

private:
    void buildScreen();
    void setFrameCaption(const QString& caption);
    void setCovered(bool covered);
    void warn(const QString& description);
    void Inet1_Done(const net::Answer& answer);
    void Inet2_Done(const net::Answer& answer);
    void askForGif();
    void stopChain();
    void completeChain();
    void step();
    void activationSteps();

    bool m_activating = false;
    bool m_chainRunning = false;
    bool m_gifAsked = false;
    QString m_caption;
    QList<QWidget*> m_covered;
    // Cleared by Qt when the dialog goes, also while this screen is being destroyed.
    QPointer<frmDetails> m_details;
};

// An error of the main screen's own steps, with its description.
class ShellError : public common::Error {
public:
    using common::Error::Error;
};

using app::ReopenCopy;

// The main screen's planner reopen (see app::Planner::reopen): returns the copy's error
// description; when the opening fails, db::Error is thrown and the program then ends.
QString ReopenDatabase(ReopenCopy copy = ReopenCopy::None, const std::function<QString()>& customCopy = {},
                       bool activate = false);
