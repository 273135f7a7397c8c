// A loadable module without registration entry points (for the tool's tests).
extern "C" __attribute__((visibility("default"))) int NotAServer() { return 1; }
