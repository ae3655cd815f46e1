#include "common/Text.h"

#include <QSysInfo>

#include <cerrno>

#include <iconv.h>

namespace common {

QString fromUtf8Text(QByteArrayView bytes)
{
    QString text;
    while (bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF")) {
        text += QChar(0xFEFF);
        bytes = bytes.sliced(3);
    }
    return text.isEmpty() ? QString::fromUtf8(bytes) : text + QString::fromUtf8(bytes);
}

QString fromWindows1255(const QByteArray& bytes)
{
    // Straight into the text's own UTF-16 buffer: a byte gives at most one unit (a letter
    // and its point may join into one), so the result never needs more than the input.
    const char* native = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    iconv_t cd = iconv_open(native, "WINDOWS-1255");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QString out(bytes.size() + 2, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = bytes.size();
    char* o = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * sizeof(QChar);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // Not expected; grow rather than lose text.
                const qsizetype used = (o - reinterpret_cast<char*>(out.data())) / qsizetype(sizeof(QChar));
                out.resize(out.size() + inLeft + 16);
                o = reinterpret_cast<char*>(out.data() + used);
                outLeft = size_t(out.size() - used) * sizeof(QChar);
                continue;
            }
            // A byte with no character in the code page: skip it.
            ++in;
            --inLeft;
        }
    }
    // The converter holds the last letter back in case a point follows it: let it out.
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    out.resize((o - reinterpret_cast<char*>(out.data())) / qsizetype(sizeof(QChar)));
    return out;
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
