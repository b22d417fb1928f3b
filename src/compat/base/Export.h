#pragma once

// The library is built with hidden symbols; everything callers may use is
// marked with this so it stays visible in libqarncompat.so.
#define QARN_COMPAT_API __attribute__((visibility("default")))
