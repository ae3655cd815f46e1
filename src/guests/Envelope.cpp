/*
 * Composes a family's address block and, separately, places ready-made address texts on an
 * envelope in a new Word document.
 */
#include "guests/Envelope.h"

#include "common/word/Word.h"

namespace Envelope {

QString addressText(const QString& name, const QString& address, const QString& city, const QString& zip)
{
    const QChar cr(13);
    QString text = QStringLiteral("לכבוד") + cr + cr + name + cr;
    // The address decides for all three lines: when it is empty, a city or zip that was given is
    // left out too.
    if (!address.isEmpty())
        text += address + cr + city + cr + QStringLiteral("מיקוד: ") + zip;
    return text;
}

QString build(const QString& address, const QString& returnAddress)
{
    try {
        word::Application app(QStringLiteral("מעטפה"));
        app.setVisible(true);
        word::Document doc = app.Documents().Add();
        doc.Activate();
        doc.Envelope().Insert(address, returnAddress);
        app.show();
        return {};
    } catch (const word::Error& e) {
        return e.description();
    }
}

} // namespace Envelope
