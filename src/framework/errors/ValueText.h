#pragma once
// Numbers as message inserts, independent of the locale: integers like "%d",
// floating-point values like "%.15g".

#include <cstdint>
#include <string>

namespace qarn::framework {

std::string Int32Text(int32_t value);
std::string DoubleText(double value);

}  // namespace qarn::framework
