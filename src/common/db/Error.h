#pragma once
#include "common/Error.h"

namespace db {

// Every failure of the database layer. A refusal of the engine carries its result code
// (0 for the layer's own checks), so a caller tells "not a database" from the rest by code.
class Error : public common::Error {
public:
    explicit Error(const QString& description, int resultCode = 0)
        : common::Error(description), m_resultCode(resultCode) {}
    // SQLite's extended result code; primaryResultCode() drops the extension.
    int resultCode() const { return m_resultCode; }
    int primaryResultCode() const { return m_resultCode & 0xff; }

private:
    int m_resultCode = 0;
};

} // namespace db
