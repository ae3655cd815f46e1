#pragma once

namespace os {
// Registers the resources that ship inside the programs (the empty database, the cursor).
void initShippedResources();
} // namespace os
