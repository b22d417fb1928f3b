#pragma once
// The order of the maps keyed by channel name (the channel table and the
// value caches). Every getter and setter looks its channel up in two of
// them, so the comparison stays inline: length first, then the bytes. Names
// are a few characters long; nothing depends on the maps' order.

#include <cstddef>
#include <string_view>

namespace qarn::fgen {

struct ChannelNameLess {
  using is_transparent = void;

  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return false;
  }
};

}  // namespace qarn::fgen
