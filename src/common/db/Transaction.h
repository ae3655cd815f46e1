#pragma once
#include "common/db/Connection.h"

namespace db {

// One write made of several statements: begun at construction (immediately taking the
// write lock), rolled back at destruction unless committed. Throws Error when the
// transaction cannot begin or commit.
class Transaction {
public:
    explicit Transaction(Connection& cn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_cn;
    bool m_done = false;
};

} // namespace db
