// libFuzzer target: any bytes opened as a workbook and a few rows of the sheet read. A
// workbook or an excel::Error is fine; a crash, a hang or a sanitizer report is a fault.
#include "common/excel/Workbook.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const excel::Sheet sheet = excel::readWorkbook(bytes);
        static const QString letters[] = {"A", "b", "C", "D", "E", "Z", "AA", "IV", "XFD", " "};
        const int last = std::min(sheet.lastRow(), 64);
        for (int row = 0; row <= last + 1; ++row)
            for (const QString& l : letters)
                (void)sheet.text(row, l);
    } catch (const excel::Error&) {
    }
    return 0;
}
