/*
 * Checks the counts that the expect line and each interface's members= promise against what the
 * description and its resolved C face actually hold. It collects every mismatch in one pass and
 * throws them together as a single DescriptionError. Members are tallied by their resolved
 * implementation and initialised check. C functions and attributes are taken from the face, and
 * statuses from the description.
 */
#include "Expectations.h"

#include <cstdint>
#include <vector>

#include "Error.h"

namespace qarn::idlgen {
namespace {

// Each interface whose members= differs from its member lines.
std::vector<Fault> MemberCountFaults(const Description& description) {
  // An interface without members= is not checked.
  std::vector<Fault> faults;
  for (const Interface& iface : description.interfaces) {
    if (iface.expectedMembers && *iface.expectedMembers != static_cast<int>(iface.members.size())) {
      faults.push_back({iface.line, iface.name + " has " + std::to_string(iface.members.size()) + " members, not " +
                                        std::to_string(*iface.expectedMembers)});
    }
  }
  return faults;
}

}  // namespace

void CheckExpectations(const Description& description, const CFace& face) {
  std::size_t members = 0;
  std::size_t exempt = 0;
  std::size_t plain = 0;
  std::size_t mapping = 0;
  std::size_t operations = 0;
  for (const Interface& iface : description.interfaces) {
    for (const Member& member : iface.members) {
      ++members;
      exempt += member.initializedCheck ? 0 : 1;
      operations += member.resolvedImpl == Impl::Operation ? 1 : 0;
      // Forwarders split on mappedParam: a mapped parameter makes a mapping forwarder. Face
      // members count only in members and exempt.
      if (member.resolvedImpl == Impl::Forward) {
        (member.mappedParam >= 0 ? mapping : plain) += 1;
      }
    }
  }
  const Expectations& expect = description.expect;
  struct Count {
    const char* what;
    std::size_t have;
    int expected;
  };
  const Count counts[] = {
      {"members", members, expect.members},
      {"members without the initialised check", exempt, expect.exempt},
      {"plain forwarders", plain, expect.plain},
      {"mapping forwarders", mapping, expect.mapping},
      {"driver-class operations", operations, expect.operations},
      {"C functions", face.functions.size(), expect.cFunctions},
      {"attributes", face.attributes.size(), expect.attributes},
      {"statuses", description.statuses.size(), expect.statuses},
  };
  // Interface faults come first, at their own lines. Count faults follow, all at the expect line.
  std::vector<Fault> faults = MemberCountFaults(description);
  for (const Count& count : counts) {
    // The parser keeps each expectation between 0 and INT32_MAX, so the cast keeps its value.
    if (count.have != static_cast<std::size_t>(count.expected)) {
      // For 12 members against members=11, the message reads "members: the description has 12,
      // expected 11".
      faults.push_back({expect.line, std::string(count.what) + ": the description has " + std::to_string(count.have) +
                                         ", expected " + std::to_string(count.expected)});
    }
  }
  if (!faults.empty()) {
    // The exception's message and Line are those of the first fault.
    throw DescriptionError(std::move(faults));
  }
}

}  // namespace qarn::idlgen
