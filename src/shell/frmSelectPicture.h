#pragma once
#include "common/ui/FilePickerDialog.h"

class PictureTarget;

// The picture picker: a drive, a folder and a picture file chosen in turn. Its choice goes
// to its target (the details dialog: its picture box and the main screen) at once. Hidden, not
// closed, after a choice, so it opens again in the folder last shown.
class frmSelectPicture : public ui::FilePickerDialog {
    Q_OBJECT
public:
    explicit frmSelectPicture(PictureTarget& target, QWidget* parent = nullptr);

    void Form_Load();
    void cmdSelect_Click() override;

    static QString caption() { return QStringLiteral("בחר קובץ תמונה"); }

private:
    PictureTarget& m_target;
};
