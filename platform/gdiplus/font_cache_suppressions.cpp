// Leak checking: fontconfig keeps its parsed configuration and font patterns
// for the life of the process and never frees them at exit. Programs that
// draw text and run under the leak checker link this object so those caches
// are not reported; leaks anywhere else still are.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
