#pragma once
#include <QString>

// The envelope of one guest family, built in the word processor.
namespace Envelope {

// "לכבוד", two line ends, the name and a line end; with an address, then the address,
// the city and "מיקוד: " with the zip, each on its own line. A line end is one CR.
QString addressText(const QString& name, const QString& address, const QString& city, const QString& zip);

// A new visible document holding the envelope. Returns the error's description, or an
// empty text when it was built and shown.
QString build(const QString& address, const QString& returnAddress);

} // namespace Envelope
