#include "common/db/Transaction.h"

namespace db {

Transaction::Transaction(Connection& cn) : m_cn(cn) { m_cn.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_cn.Execute("ROLLBACK");
    } catch (const Error&) {
        // The statement that failed may have ended the transaction already.
    }
}

void Transaction::commit()
{
    m_cn.Execute("COMMIT");
    m_done = true;
}

} // namespace db
