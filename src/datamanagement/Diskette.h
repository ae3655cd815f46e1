#pragma once
#include <QString>

// The diskette drive "A:\" stands for a folder: the one VAZAROZ_DISKETTE names (an empty
// value counts as unset), else Vazaroz-diskette in the home folder. The program never
// makes it; a missing folder is an empty drive.
namespace datamanagement {

QString disketteFolder();
// The file of that name in the folder, found without regard to case (a stick's file
// system may have written it in capitals); the name as given when there is none.
QString disketteFile(const QString& folder, const QString& name);
// Why the folder cannot be written to or read as the diskette, else an empty text.
QString disketteProblem(const QString& folder);
// Why the diskette's couple details cannot be taken (an empty file, or one that cannot
// be read), else an empty text; a missing file is left to the copy.
QString disketteConfigProblem(const QString& file);

} // namespace datamanagement
