// A module linked with DF_1_NODEFLIB (-z nodefaultlib): the loader searches
// no default folder for a dlopen it calls, nor takes a cache entry in one.

extern "C" __attribute__((visibility("default"))) int QarnNoDefaultLib() { return 0; }
