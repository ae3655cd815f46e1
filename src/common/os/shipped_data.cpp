#include "common/os/Shipped.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside a namespace.
static void initShippedFiles()
{
    Q_INIT_RESOURCE(shipped_files);
#ifdef VZ_HAVE_SHIPPED_STATIC
    Q_INIT_RESOURCE(shipped_static);
#endif
}

namespace os {
void initShippedResources()
{
    static const bool done = (initShippedFiles(), true);
    (void)done;
}
} // namespace os
