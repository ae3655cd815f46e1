#pragma once
#include <QString>

namespace os {

// The folder that holds what the program keeps beside itself: the database, the backup
// slot, config.txt, agree.txt, params.txt, the banner files and the task records.
// $VAZAROZ_HOME when set, else $XDG_DATA_HOME/Vazaroz (normally ~/.local/share/Vazaroz).
class DataFolder {
public:
    static QString path();
    // The full path of a file in the folder. An existing file whose name differs only in
    // case is returned under its own name, so "Ad1.gif" finds "ad1.gif".
    static QString file(const QString& name);
    // Creates the folder. Puts the shipped empty database in place only on a first run,
    // when neither Vazaroz.mdb nor Vazaroz2.mdb exists, and the cursor file when missing.
    // Returns false with a description when the folder cannot be made or a copy fails.
    static bool prepare(QString* error = nullptr);
};

} // namespace os
