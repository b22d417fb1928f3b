#pragma once
// Types shared by every Lib interface of the implementation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fgen/interfaces/LibProperty.h"
#include "link/status/LinkStatus.h"

namespace qarn::fgen {

using link::LinkStatus;

// A channel name as the caller gives it ("CH1" ...); the card sees its index.
using ChannelName = std::string_view;

}  // namespace qarn::fgen
