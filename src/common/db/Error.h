#pragma once
#include "common/Error.h"

namespace db {

// Every failure of the database layer.
class Error : public common::Error {
public:
    using common::Error::Error;
};

} // namespace db
