#pragma once
// One row of the driver's member table as a test case, as the tests see it:
// what its outputs start from, how a call of it came out, and the mock's
// line it should log. The cases are built in InherentRowCases.cpp and
// InstrumentRowCases.cpp.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "interfaces/MemberInfo.h"

namespace qarn::test {

using interfaces::MemberInfo;

// What the outputs hold before the call.
inline constexpr VARIANT_BOOL kBoolSentinel = 7;
inline constexpr LONG kLongSentinel = 12345;
inline constexpr double kDoubleSentinel = 99.5;
inline constexpr std::int32_t kEnumSentinel = 4242;
inline constexpr std::u16string_view kTextSentinel = u"old";

enum class OutKind { Bool, Long, Double, Enum, Text, Array };

struct Output {
  OutKind kind;
  std::string value;  // rendered: a number, "null", a quoted text or "{...}"
};

struct Outcome {
  HRESULT hr = S_OK;
  std::string expectedLine;  // the mock's line for these arguments
  std::vector<Output> outputs;
};

// As the mock prints a double.
inline std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The mock's name of the operation a member calls: its group and its name.
// The inherent interfaces share the root's groups; a capability interface
// is named after its group.
inline std::string MockName(const MemberInfo& member) {
  constexpr std::pair<std::string_view, std::string_view> inherent[] = {
      {"IIviDriver", "LibFgen"},        {"IQARNFgen", "LibFgen"},           {"IIviDriverOperation", "DriverOperation"},
      {"IIviDriverUtility", "Utility"}, {"IIviDriverIdentity", "Identity"}, {"IIviComponentIdentity", "Identity"}};
  for (const auto& [interfaceName, group] : inherent) {
    if (member.interfaceName == interfaceName) {
      return std::string(group).append(".").append(member.name);
    }
  }
  constexpr std::string_view prefix = "IQARNFgen";
  constexpr std::string_view arbitrary = "Arbitrary";
  const std::string_view group = member.interfaceName.substr(prefix.size());
  std::string name;
  if (group == "ArbitraryWaveform" || group == "ArbitrarySequence") {
    name.append(arbitrary).append(".").append(group.substr(arbitrary.size()));
  } else {
    name.append(group);
  }
  return name.append(".").append(member.name);
}

// What the output tests tell apart.
enum class Kind {
  Plain,       // outputs from the operation's own outputs, status dropped
  Stored,      // the operation's status is the result
  TextResult,  // the operation returns the text
  Handle,      // Create: the operation returns the handle
  Arrays,      // Retrieve, GetList, LinearFit
};

class DriverOnMock;

struct MemberCase {
  std::string name;      // the operation, e.g. "IQARNFgenOutput_get_Enabled"
  std::string mockName;  // what the mock calls the operation it reaches
  Kind kind;
  bool hasOutputs;
  bool clearsOutputs;  // its own steps set the outputs to 0 and null first
  std::function<Outcome(DriverOnMock&)> run;
};

inline void PrintTo(const MemberCase& c, std::ostream* out) { *out << c.name; }

// Every bridge and array row, in table order: the inherent rows, then those
// of the thirteen capability interfaces.
const std::vector<MemberCase>& InherentRowCases();
const std::vector<MemberCase>& InstrumentRowCases();

}  // namespace qarn::test
