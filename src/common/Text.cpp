#include "common/Text.h"

#include <iconv.h>

#include <vector>

namespace common {

QString fromWindows1255(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1255");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    std::vector<char> out(bytes.size() * 4 + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
            // A byte with no character in the code page: skip it.
            ++in;
            --inLeft;
        }
    }
    // The converter holds the last letter back in case a point follows it: let it out.
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    return QString::fromUtf8(out.data(), o - out.data());
}

QString ltrRun(const QString& text)
{
    QString inner = text;
    for (QChar& c : inner) {
        const char16_t u = c.unicode();
        if ((u >= 0x2066 && u <= 0x2069) || (u >= 0x202A && u <= 0x202E))
            c = QChar(0xFFFD);
    }
    return QChar(0x2066) + inner + QChar(0x2069);
}

} // namespace common
