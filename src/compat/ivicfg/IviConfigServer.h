#pragma once

// The IVI configuration store: a built-in class (no registry entry, like the
// global interface table) whose store object reads our own text file
// (docs/ConfigStore.md) and answers with an object model of driver
// sessions, hardware assets, software modules, virtual names with their
// ranges, qualified names and data components. Collections are 1-based and
// take an index or a name. Every failure is an HRESULT with error
// information on the calling thread. The store interface and the class keep
// the ids the driver knows them by; the other interfaces are ours.

#include "compat/automation/Variant.h"
#include "compat/base/Export.h"
#include "compat/base/Guid.h"
#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

// A collection of items of one interface: get_Count, and get_Item with a
// 1-based integer index or the item's name (exact letter case).
template <class Item>
struct IIviCollection : IUnknown {
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get_Item(VARIANT index, Item** item) = 0;
};

struct IIviDataComponent : IUnknown {
  virtual HRESULT get_Name(BSTR* name) = 0;
  // "String", "Integer", "Real", "Boolean" or "Structure".
  virtual HRESULT get_Type(BSTR* type) = 0;
};
using IIviDataComponentCollection = IIviCollection<IIviDataComponent>;

// The kinds of data component; a component answers QueryInterface for its
// own kind only (E_NOINTERFACE for the others).
struct IIviString : IIviDataComponent {
  virtual HRESULT get_Value(BSTR* value) = 0;
};
struct IIviInteger : IIviDataComponent {
  virtual HRESULT get_Value(LONG* value) = 0;
};
struct IIviReal : IIviDataComponent {
  virtual HRESULT get_Value(DOUBLE* value) = 0;
};
struct IIviBoolean : IIviDataComponent {
  virtual HRESULT get_Value(VARIANT_BOOL* value) = 0;
};
struct IIviStructure : IIviDataComponent {
  virtual HRESULT get_DataComponents(IIviDataComponentCollection** components) = 0;
};

struct IIviVirtualRange : IUnknown {
  virtual HRESULT get_Min(LONG* value) = 0;
  virtual HRESULT get_Max(LONG* value) = 0;
  virtual HRESULT get_StartingPhysicalIndex(LONG* value) = 0;
};
using IIviVirtualRangeCollection = IIviCollection<IIviVirtualRange>;

struct IIviVirtualName : IUnknown {
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_MapTo(BSTR* physicalName) = 0;
  virtual HRESULT get_VirtualRanges(IIviVirtualRangeCollection** ranges) = 0;
};
using IIviVirtualNameCollection = IIviCollection<IIviVirtualName>;

// A name of a software module with its second text.
struct IIviQualifiedName : IUnknown {
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Value(BSTR* value) = 0;
};
using IIviQualifiedNameCollection = IIviCollection<IIviQualifiedName>;

struct IIviSoftwareModule : IUnknown {
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_DataComponents(IIviDataComponentCollection** components) = 0;
  virtual HRESULT get_QualifiedNames(IIviQualifiedNameCollection** names) = 0;
};
using IIviSoftwareModuleCollection = IIviCollection<IIviSoftwareModule>;

struct IIviHardwareAsset : IUnknown {
  virtual HRESULT get_IOResourceDescriptor(BSTR* descriptor) = 0;
};

struct IIviDriverSession : IUnknown {
  virtual HRESULT get_Name(BSTR* name) = 0;
  // S_OK with null when the session names no module; IVICONFIG_E_NOT_FOUND
  // when it names one that the store does not hold.
  virtual HRESULT get_SoftwareModule(IIviSoftwareModule** module) = 0;
  // S_OK with null when the session has no hardware asset.
  virtual HRESULT get_HardwareAsset(IIviHardwareAsset** asset) = 0;
  virtual HRESULT get_Cache(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_InterchangeCheck(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_QueryInstrStatus(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_RangeCheck(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_RecordCoercions(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_Simulate(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_DriverSetup(BSTR* text) = 0;
  virtual HRESULT get_VirtualNames(IIviVirtualNameCollection** names) = 0;
  virtual HRESULT get_DataComponents(IIviDataComponentCollection** components) = 0;
};

struct IIviConfigStore : IUnknown {
  // The file IVI_CONFIG_STORE names; empty when it is unset or empty.
  virtual HRESULT get_ProcessDefaultLocation(BSTR* location) = 0;
  // <IVI standard root>/Data/IviConfigurationStore.cfg; empty without a root.
  virtual HRESULT get_MasterLocation(BSTR* location) = 0;
  // Reads the store file; a failure leaves the store as it was.
  virtual HRESULT Deserialize(BSTR location) = 0;
  // By logical name, else by session name (exact letter case).
  virtual HRESULT GetDriverSession(BSTR name, IIviDriverSession** session) = 0;
  virtual HRESULT get_SoftwareModules(IIviSoftwareModuleCollection** modules) = 0;
};

inline constexpr CLSID CLSID_IviConfigStore = {
    0xEBC90D48, 0x10D2, 0x4E40, {0xAE, 0x35, 0xC9, 0x93, 0xE1, 0x27, 0xB8, 0x15}};
inline constexpr IID IID_IIviConfigStore = {
    0xCB1A5E7B, 0xAEE1, 0x4967, {0xB8, 0xB8, 0xF4, 0x90, 0xCA, 0xCA, 0xC9, 0x1E}};
inline constexpr IID IID_IIviDriverSession = {
    0xC5C06F40, 0x6E46, 0x4535, {0xA4, 0x14, 0x37, 0x23, 0x08, 0x75, 0xDC, 0x79}};
inline constexpr IID IID_IIviHardwareAsset = {
    0xC6EE6063, 0x87B2, 0x4056, {0xBB, 0xC4, 0xAC, 0xC5, 0x15, 0xE2, 0x64, 0xA4}};
inline constexpr IID IID_IIviSoftwareModule = {
    0x897B427A, 0x55C9, 0x4759, {0x84, 0xE7, 0x01, 0x29, 0xFD, 0x27, 0x88, 0xEE}};
inline constexpr IID IID_IIviVirtualName = {
    0xF364DCC4, 0x2633, 0x44C7, {0xAB, 0x2A, 0xE3, 0x01, 0xE8, 0x81, 0x72, 0xD4}};
inline constexpr IID IID_IIviVirtualRange = {
    0x9A186208, 0xB7CC, 0x42AE, {0xBF, 0x76, 0x8E, 0x54, 0xE0, 0xB0, 0x21, 0x97}};
inline constexpr IID IID_IIviQualifiedName = {
    0x4CEB16AD, 0x74DD, 0x4749, {0x95, 0xB0, 0x6A, 0x3D, 0x1F, 0x4D, 0x03, 0x89}};
inline constexpr IID IID_IIviDataComponent = {
    0x5CEF0995, 0x76F9, 0x4EF2, {0xB3, 0x5E, 0x92, 0x4B, 0x5D, 0x70, 0xE4, 0x77}};
inline constexpr IID IID_IIviString = {0xF8000F36, 0x9832, 0x4375, {0x94, 0x1F, 0xCB, 0x90, 0xEC, 0x1C, 0xCE, 0x1A}};
inline constexpr IID IID_IIviInteger = {0x3E967ACD, 0x94B0, 0x428B, {0xA4, 0x63, 0x11, 0xB6, 0x9C, 0x18, 0xF8, 0x95}};
inline constexpr IID IID_IIviReal = {0xA6A80C5A, 0x3ADB, 0x4506, {0x94, 0xD0, 0x5C, 0x44, 0x95, 0xB8, 0x32, 0xB6}};
inline constexpr IID IID_IIviBoolean = {0x3020DC0A, 0xB282, 0x4311, {0xA3, 0x3F, 0xC4, 0x85, 0x74, 0x41, 0x63, 0xC2}};
inline constexpr IID IID_IIviStructure = {0x41E64A37, 0x8C23, 0x4B37, {0xA2, 0x1C, 0x3F, 0xA1, 0xA2, 0x5A, 0xA0, 0x9D}};
inline constexpr IID IID_IIviDataComponentCollection = {
    0xA7634557, 0x8992, 0x4524, {0x99, 0xCB, 0xF2, 0xCF, 0xD3, 0xC6, 0x5C, 0x30}};
inline constexpr IID IID_IIviVirtualRangeCollection = {
    0x2D24D263, 0xF95F, 0x4820, {0x97, 0xD5, 0xF9, 0xD9, 0x92, 0x25, 0xDE, 0xD0}};
inline constexpr IID IID_IIviVirtualNameCollection = {
    0x04D6B9A4, 0xE39D, 0x4933, {0xB9, 0xBE, 0xF5, 0xFC, 0x58, 0xDE, 0xF0, 0x89}};
inline constexpr IID IID_IIviQualifiedNameCollection = {
    0xF855FDED, 0xCDA8, 0x4068, {0x85, 0x4A, 0xDC, 0xCF, 0xCA, 0x16, 0x62, 0xFC}};
inline constexpr IID IID_IIviSoftwareModuleCollection = {
    0xCE96F412, 0xB110, 0x417B, {0xBA, 0xD0, 0x77, 0x53, 0xE7, 0x56, 0xFF, 0x2A}};

QARN_INTERFACE_ID(IIviConfigStore, IID_IIviConfigStore)
QARN_INTERFACE_ID(IIviDriverSession, IID_IIviDriverSession)
QARN_INTERFACE_ID(IIviHardwareAsset, IID_IIviHardwareAsset)
QARN_INTERFACE_ID(IIviSoftwareModule, IID_IIviSoftwareModule)
QARN_INTERFACE_ID(IIviVirtualName, IID_IIviVirtualName)
QARN_INTERFACE_ID(IIviVirtualRange, IID_IIviVirtualRange)
QARN_INTERFACE_ID(IIviQualifiedName, IID_IIviQualifiedName)
QARN_INTERFACE_ID(IIviDataComponent, IID_IIviDataComponent)
QARN_INTERFACE_ID(IIviString, IID_IIviString)
QARN_INTERFACE_ID(IIviInteger, IID_IIviInteger)
QARN_INTERFACE_ID(IIviReal, IID_IIviReal)
QARN_INTERFACE_ID(IIviBoolean, IID_IIviBoolean)
QARN_INTERFACE_ID(IIviStructure, IID_IIviStructure)
QARN_INTERFACE_ID(IIviDataComponentCollection, IID_IIviDataComponentCollection)
QARN_INTERFACE_ID(IIviVirtualRangeCollection, IID_IIviVirtualRangeCollection)
QARN_INTERFACE_ID(IIviVirtualNameCollection, IID_IIviVirtualNameCollection)
QARN_INTERFACE_ID(IIviQualifiedNameCollection, IID_IIviQualifiedNameCollection)
QARN_INTERFACE_ID(IIviSoftwareModuleCollection, IID_IIviSoftwareModuleCollection)

// Our own failures (FACILITY_ITF): the store file cannot be read (or no
// location was given), it is not a valid store file, and a name or index
// that the store does not hold.
inline constexpr HRESULT IVICONFIG_E_CANNOT_READ = qarn::compat::ToHResult(0x80040B01);
inline constexpr HRESULT IVICONFIG_E_BAD_FORMAT = qarn::compat::ToHResult(0x80040B02);
inline constexpr HRESULT IVICONFIG_E_NOT_FOUND = qarn::compat::ToHResult(0x80040B03);

namespace qarn::compat {

// A new, empty store object asked for iid (what creating CLSID_IviConfigStore gives).
QARN_COMPAT_API HRESULT CreateIviConfigStore(REFIID iid, void** ppv) noexcept;

}  // namespace qarn::compat
