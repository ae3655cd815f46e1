#pragma once
#include <QString>

namespace shown {

// The first Latin word of a text a user would read in a box, or "" when there is none.
// Not counted: the English texts the program keeps (the end-user agreement, the hint on
// showing Hebrew, the picture picker's labels, the version error), the product names and
// the kinds of their files, paths and file names, and runs of outside text isolated between U+2066..U+2068 and U+2069.
QString latinWord(const QString& text);

// Makes every scripted prompt fail its test on a text or title with a Latin word.
void checkEveryPrompt();

} // namespace shown
