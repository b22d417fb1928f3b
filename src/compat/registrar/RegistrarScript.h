#pragma once
// The parsed form of a registration script.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove '%CLSID%' = s 'Some Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Both'
//               }
//           }
//       }
//   }
//
// Names and values are bare words or texts in single quotes ('' stands for
// one quote). Values are "s" texts or "d" numbers. "%NAME%" is a
// replacement and "%%" a percent sign; replacements are put into a token
// after it has been read, so a replaced text is never read as script.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compat/base/Types.h"

namespace qarn::compat {

struct ScriptValue {
  bool isNumber = false;
  std::string text;
  uint32_t number = 0;
};

enum class KeyFlag { None, NoRemove, ForceRemove };

struct ScriptKey {
  KeyFlag flag = KeyFlag::None;
  std::string name;
  std::optional<ScriptValue> defaultValue;
  std::vector<std::pair<std::string, ScriptValue>> values;
  std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
  std::string name;  // as written: HKCR, HKEY_LOCAL_MACHINE, ...
  std::vector<ScriptKey> keys;
};

using Replacements = std::map<std::string, std::string, std::less<>>;

// The roots of the script, or nothing when the script is malformed or names
// a replacement that is not given.
std::optional<std::vector<ScriptRoot>> ParseRegistrarScript(std::string_view script, const Replacements& replacements);

}  // namespace qarn::compat
