// libFuzzer target: any bytes opened by the import's Word and Excel readers as a .docx and
// an .xlsx, and a few records loaded through mappings of every form. A refusal
// (copysource::Error) is fine; a crash, a hang or a sanitizer report is a fault. Bytes that
// begin as an old compound file are passed over: those go to LibreOffice, not to us.
#include "datamanagement/SourceReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_import";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir(QStringLiteral("/dev/shm/fuzz-import-XXXXXX"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        return 0;
    static const QString mappings[] = {"1", "2", "3.5", "0", "-1", "1e9", "abc", " ", "A", "b", "XFD", "IW"};
    for (const char* ext : {"docx", "xlsx"}) {
        const QString path = dir.filePath(QStringLiteral("input.") + ext);
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(bytes);
        }
        auto reader = QByteArray(ext) == "docx" ? copysource::makeWordReader() : copysource::makeExcelReader();
        try {
            reader->open(path, {});
            const int last = std::min(reader->count(), 32);
            for (int row = 0; row <= last + 1; ++row)
                for (const QString& m : mappings)
                    (void)reader->value(row, m);
        } catch (const copysource::Error&) {
        }
    }
    return 0;
}
