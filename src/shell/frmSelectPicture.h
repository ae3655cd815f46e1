#pragma once
#include "common/ui/FilePickerDialog.h"

class frmDetails;

// The picture picker: a drive, a folder and a picture file chosen in turn. Its choice goes
// into the details dialog's picture box and onto the main screen at once. Hidden, not
// closed, after a choice, so it opens again in the folder last shown.
class frmSelectPicture : public ui::FilePickerDialog {
    Q_OBJECT
public:
    explicit frmSelectPicture(frmDetails* details, QWidget* parent = nullptr);

    void Form_Load();
    void cmdSelect_Click() override;

    static QString caption() { return QStringLiteral("בחר קובץ תמונה"); }

private:
    frmDetails* m_details;
};
