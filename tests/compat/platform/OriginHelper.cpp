// The library the $ORIGIN module needs, found only beside it.

#include "compat/platform/LoaderTestModules.h"

extern "C" __attribute__((visibility("default"))) int QarnOriginHelperValue() { return kOriginHelperValue; }
