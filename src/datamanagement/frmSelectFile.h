#pragma once
#include "common/ui/FilePickerDialog.h"

class frmCopy;

// The import's file picker: a place, a folder and a file of the import screen's source
// kind. The path in its text box, typed or picked, goes into the import screen's file box.
class frmSelectFile : public ui::FilePickerDialog {
    Q_OBJECT
public:
    explicit frmSelectFile(frmCopy& copy, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("בחר קובץ"); }
    // The places offered as drives: the data folder, home, "/", the mounted volumes and
    // the diskette folder (the one the diskette dialog uses), each once.
    static QStringList places();

    void Form_Load();
    void cmdSelect_Click() override;

private:
    frmCopy& m_copy;
};
