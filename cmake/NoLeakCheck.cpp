// Linked into a child that ends with _Exit on purpose, leaving its memory to the system.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
