#pragma once
#include <QString>

class QDialog;

namespace datamanagement {

// The question the restore, the emptying and the diskette import ask first.
inline const QString kReplaceQuestion = QStringLiteral("?אתה בטוח שאתה רוצה למחוק את בסיס הנתונים הנוכחי");

// Registers the backup and diskette dialogs with the shell.
void registerBackupDialogs();

// Dresses one of these dialogs: its caption, no maximise button, right to left, its fixed
// size in twips, centred on the screen.
void dressDialog(QDialog* dialog, const char* name, const QString& caption, int widthTwips, int heightTwips);

} // namespace datamanagement
