// libFuzzer target: any bytes read as a document's main part by the quick reader and by
// QXmlStreamReader. Where the quick one reads, it must read what QXmlStreamReader reads; the
// two together must end as QXmlStreamReader alone does. A difference aborts.
#include "support/ReadingOutcome.h"

#include "common/word/Model.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using word::detail::XmlReading;

QString outcome(const QByteArray& xml, XmlReading reading) { return readingOutcome(xml, reading); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString qt = outcome(xml, XmlReading::Qt);
    const QString quick = outcome(xml, XmlReading::QuickOnly);
    if ((quick != "unsure" && quick != qt) || outcome(xml, XmlReading::Both) != qt) {
        std::fprintf(stderr, "quick: %s\nqt: %s\n", qPrintable(quick), qPrintable(qt));
        std::abort();
    }
    return 0;
}
