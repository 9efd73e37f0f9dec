// Font configuration keeps caches for the life of the process that the leak checker cannot
// see as reachable; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
