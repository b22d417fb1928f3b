/*
 * Plain value types for one parsed store: sessions with flags, virtual names and data components;
 * software modules with components and qualified names; and logical names that point at sessions
 * by name. Every type compares by all its fields, so two models can be checked for equality as a
 * whole.
 */
#pragma once

// The contents of a configuration store file as plain values; the COM
// objects of the store look at one immutable model.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarn::compat::ivicfg {

// Its values index kTypeNames and kKindWords, so those tables follow this order.
enum class ComponentKind { String, Integer, Real, Boolean, Structure };

struct DataComponent {
  std::string name;
  ComponentKind kind = ComponentKind::String;
  // The parser sets only the field that matches kind; the others stay at their defaults, which
  // equality also compares.
  std::string text;
  int32_t integer = 0;
  double real = 0.0;
  bool boolean = false;
  std::vector<DataComponent> components;  // of a structure

  friend bool operator==(const DataComponent&, const DataComponent&) = default;
};

struct VirtualRange {
  int32_t min = 0;
  int32_t max = 0;
  int32_t startingPhysicalIndex = 0;

  friend bool operator==(const VirtualRange&, const VirtualRange&) = default;
};

struct VirtualName {
  std::string name;
  std::string mapTo;
  std::vector<VirtualRange> ranges;

  friend bool operator==(const VirtualName&, const VirtualName&) = default;
};

struct QualifiedName {
  std::string name;
  std::string value;

  friend bool operator==(const QualifiedName&, const QualifiedName&) = default;
};

struct SoftwareModule {
  std::string name;
  std::vector<DataComponent> components;
  std::vector<QualifiedName> qualifiedNames;

  friend bool operator==(const SoftwareModule&, const SoftwareModule&) = default;
};

struct SessionFlags {
  // A session that does not mention a flag gets these defaults, with cache and range checking on.
  bool cache = true;
  bool interchangeCheck = false;
  bool queryInstrStatus = false;
  bool rangeCheck = true;
  bool recordCoercions = false;
  bool simulate = false;

  friend bool operator==(const SessionFlags&, const SessionFlags&) = default;
};

struct DriverSession {
  std::string name;
  std::optional<std::string> resourceDescriptor;  // the hardware asset's; none: no asset
  SessionFlags flags;
  std::string driverSetup;
  std::string softwareModule;  // empty: none
  std::vector<VirtualName> virtualNames;
  std::vector<DataComponent> components;

  friend bool operator==(const DriverSession&, const DriverSession&) = default;
};

struct LogicalName {
  std::string name;
  // The name of a session in the same model, which the parser requires.
  std::string session;

  friend bool operator==(const LogicalName&, const LogicalName&) = default;
};

struct StoreModel {
  std::vector<DriverSession> sessions;
  std::vector<SoftwareModule> modules;
  std::vector<LogicalName> logicalNames;

  friend bool operator==(const StoreModel&, const StoreModel&) = default;
};

}  // namespace qarn::compat::ivicfg
