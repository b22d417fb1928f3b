/*
 * Abstract interface for settings stored on the card under a name. Save, Load, Delete and Exists
 * take the name, and DeleteAll acts on every stored entry. Count and List describe what is stored
 * (the list as one string), and both can also be read as read-only property members.
 */
#pragma once
// Settings stored on the card under a name.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenConfiguration {
 public:
  virtual ~LibFgenConfiguration() = default;
  virtual LinkStatus Delete(std::string_view name) = 0;
  virtual LinkStatus DeleteAll() = 0;
  virtual LinkStatus Exists(std::string_view name, bool* val) = 0;
  virtual LinkStatus Load(std::string_view name) = 0;
  virtual LinkStatus Save(std::string_view name) = 0;
  virtual LinkStatus get_Count(std::int32_t* val) = 0;
  virtual LinkStatus get_List(std::string* val) = 0;

  using Self = LibFgenConfiguration;
  LibPropertyGet<Self, std::int32_t> Count{this, &Self::get_Count};
  LibPropertyGet<Self, std::string> List{this, &Self::get_List};
};

}  // namespace qarn::fgen
