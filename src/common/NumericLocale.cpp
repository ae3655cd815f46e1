/*
 * Changes the C library's number category alone; its other locale categories stay untouched.
 */
#include "common/NumericLocale.h"

#include <clocale>

namespace common {

void useCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace common
