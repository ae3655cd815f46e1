#pragma once

namespace common {

// Qt's application object adopts the environment's locale for the C library, and under a
// decimal-comma locale strtod reads "2.5" as 2 and printf writes "1234,50". Numbers in this
// program are read and written in the C form everywhere, so each program calls this right
// after making its application object.
void useCNumbers();

} // namespace common
