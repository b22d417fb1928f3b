// The driver's 91 attributes: 21 inherent, 32 of the driver's own
// interfaces, 38 of the IviFgen class. Class rows reach the driver through
// the class-compliant members, so class enumeration domains apply there.

#include <array>

#include "interfaces/QARNFgenInterfaces.h"
#include "ivic/attributes/AttributeAccessors.h"
#include "ivic/attributes/AttributeMap.h"

namespace qarn::ivic {
namespace {

using namespace attributes;
using S = StringValue;
// The extra template argument given to class rows that take a channel name. Rows built without it
// include the class rows for sample rate, internal trigger rate and the internal AM and FM
// settings, and every row of the driver's own interfaces.
constexpr Channel kChannel = Channel::Used;
// The fixed text of row 1050302, which names no COM member. It is a namespace-scope array so that
// it can serve as a template argument, which needs an object with static storage duration.
constexpr char kPrefix[] = "QarnFgen";

// Identity rows fix two arguments of AlsoWithoutSession, the IIviDriverIdentity interface and
// CLSID_QARNFgen, so each row names only its id, value type and getter. Through the Ci alias the
// getter may be a member of IIviComponentIdentity, as for ids 1050513, 1050514 and 1050551.
template <ViAttr Id, class T, auto Getter>
constexpr AttributeEntry Identity() {
  // The result is a whole AttributeEntry, so Identity rows mix freely with the Property and
  // ReadOnly rows in kRows.
  return AlsoWithoutSession<Id, T, Getter, IIviDriverIdentity, CLSID_QARNFgen>();
}

using Op = IIviDriverOperation;
using Id = IIviDriverIdentity;
using Ci = IIviComponentIdentity;

// The element type is deduced from the initializers, so every helper must return AttributeEntry.
// Order does not matter to lookups, which go by id, but each id must appear only once: the map's
// emplace keeps the first row of a repeated id and drops later ones. The Unsupported rows 1250201
// and 1250211 still make their ids known to Find. A request for either passes the unknown-id test
// and is checked against the ViInt32 type before the accessors that those rows carry are reached.
const std::array kRows = {
    // Inherent attributes.
    Property<1050002, ViBoolean, &Op::get_RangeCheck, &Op::put_RangeCheck>(),
    Property<1050003, ViBoolean, &Op::get_QueryInstrumentStatus, &Op::put_QueryInstrumentStatus>(),
    Property<1050004, ViBoolean, &Op::get_Cache, &Op::put_Cache>(),
    Property<1050005, ViBoolean, &Op::get_Simulate, &Op::put_Simulate>(),
    Property<1050006, ViBoolean, &Op::get_RecordCoercions, &Op::put_RecordCoercions>(),
    ReadOnly<1050007, S, &Op::get_DriverSetup>(),
    Property<1050021, ViBoolean, &Op::get_InterchangeCheck, &Op::put_InterchangeCheck>(),
    ReadOnly<1050203, ViInt32, &IIviFgenOutput::get_Count>(),
    Fixed<1050302, kPrefix>(),
    ReadOnly<1050304, S, &Op::get_IoResourceDescriptor>(),
    ReadOnly<1050305, S, &Op::get_LogicalName>(),
    Identity<1050327, S, &Id::get_SupportedInstrumentModels>(),
    Identity<1050401, S, &Id::get_GroupCapabilities>(),
    ReadOnly<1050510, S, &Id::get_InstrumentFirmwareRevision>(),
    ReadOnly<1050511, S, &Id::get_InstrumentManufacturer>(),
    ReadOnly<1050512, S, &Id::get_InstrumentModel>(),
    Identity<1050513, S, &Ci::get_Vendor>(),
    Identity<1050514, S, &Ci::get_Description>(),
    Identity<1050515, ViInt32, &Id::get_SpecificationMajorVersion>(),
    Identity<1050516, ViInt32, &Id::get_SpecificationMinorVersion>(),
    Identity<1050551, S, &Ci::get_Revision>(),
    // The driver's own attributes.
    ReadOnly<1150046, ViInt32, &IQARNFgenConfiguration::get_Count>(),
    ReadOnly<1150047, S, &IQARNFgenConfiguration::get_List>(),
    ReadOnly<1150048, S, &IQARNFgenPlatform::get_SerialNumber>(),
    ReadOnly<1150049, ViInt32, &IQARNFgenPlatform::get_State>(),
    Property<1150055, ViInt32, &IQARNFgenMarker::get_Slope, &IQARNFgenMarker::put_Slope>(),
    Property<1150056, S, &IQARNFgenMarker::get_Source, &IQARNFgenMarker::put_Source>(),
    Property<1150057, ViReal64, &IQARNFgenMarker::get_Width, &IQARNFgenMarker::put_Width>(),
    ReadOnly<1150067, ViInt32, &IQARNFgenOutput::get_Count>(),
    Property<1150068, ViInt32, &IQARNFgenOutput::get_ReferenceClockSource,
             &IQARNFgenOutput::put_ReferenceClockSource>(),
    Property<1150069, ViReal64, &IQARNFgenFM::get_InternalDeviation, &IQARNFgenFM::put_InternalDeviation>(),
    Property<1150070, ViReal64, &IQARNFgenFM::get_InternalFrequency, &IQARNFgenFM::put_InternalFrequency>(),
    Property<1150071, ViInt32, &IQARNFgenFM::get_InternalWaveform, &IQARNFgenFM::put_InternalWaveform>(),
    Property<1150072, ViReal64, &IQARNFgenAM::get_InternalDepth, &IQARNFgenAM::put_InternalDepth>(),
    Property<1150073, ViReal64, &IQARNFgenAM::get_InternalFrequency, &IQARNFgenAM::put_InternalFrequency>(),
    Property<1150074, ViInt32, &IQARNFgenAM::get_InternalWaveform, &IQARNFgenAM::put_InternalWaveform>(),
    Property<1150075, ViInt32, &IQARNFgenOutput::get_OutputMode, &IQARNFgenOutput::put_OutputMode>(),
    Property<1150076, ViReal64, &IQARNFgenTrigger::get_InternalRate, &IQARNFgenTrigger::put_InternalRate>(),
    Property<1150077, ViReal64, &IQARNFgenArbitrary::get_SampleRate, &IQARNFgenArbitrary::put_SampleRate>(),
    ReadOnly<1150078, ViInt32, &IQARNFgenArbitrarySequence::get_LengthMax>(),
    ReadOnly<1150079, ViInt32, &IQARNFgenArbitrarySequence::get_LengthMin>(),
    ReadOnly<1150080, ViInt32, &IQARNFgenArbitrarySequence::get_LoopCountMax>(),
    ReadOnly<1150081, ViInt32, &IQARNFgenArbitrarySequence::get_NumberSequencesMax>(),
    ReadOnly<1150082, ViInt32, &IQARNFgenArbitraryWaveform::get_NumberWaveformsMax>(),
    ReadOnly<1150083, ViInt32, &IQARNFgenArbitraryWaveform::get_Quantum>(),
    ReadOnly<1150084, ViInt32, &IQARNFgenArbitraryWaveform::get_SizeMax>(),
    ReadOnly<1150085, ViInt32, &IQARNFgenArbitraryWaveform::get_SizeMin>(),
    Property<1150086, ViInt32, &IQARNFgenTrigger::get_BackplaneSource, &IQARNFgenTrigger::put_BackplaneSource>(),
    Property<1150087, ViInt32, &IQARNFgenEvent::get_Source, &IQARNFgenEvent::put_Source>(),
    Property<1150088, ViInt32, &IQARNFgenEvent::get_Destination, &IQARNFgenEvent::put_Destination>(),
    Property<1150089, S, &IQARNFgenEvent::get_SourceChannel, &IQARNFgenEvent::put_SourceChannel>(),
    Property<1150090, ViInt32, &IQARNFgenEvent::get_Slope, &IQARNFgenEvent::put_Slope>(),
    Property<1150091, ViBoolean, &IQARNFgenMarker::get_Enabled, &IQARNFgenMarker::put_Enabled>(),
    // IviFgen class attributes.
    Property<1250001, ViInt32, &IIviFgenOutput::get_OutputMode, &IIviFgenOutput::put_OutputMode>(),
    Property<1250002, ViInt32, &IIviFgenOutput::get_ReferenceClockSource, &IIviFgenOutput::put_ReferenceClockSource>(),
    Property<1250003, ViBoolean, &IIviFgenOutput::get_Enabled, &IIviFgenOutput::put_Enabled, kChannel>(),
    Property<1250004, ViReal64, &IIviFgenOutput::get_Impedance, &IIviFgenOutput::put_Impedance, kChannel>(),
    Property<1250005, ViInt32, &IIviFgenOutput::get_OperationMode, &IIviFgenOutput::put_OperationMode, kChannel>(),
    Property<1250101, ViInt32, &IIviFgenStandardWaveform::get_Waveform, &IIviFgenStandardWaveform::put_Waveform,
             kChannel>(),
    Property<1250102, ViReal64, &IIviFgenStandardWaveform::get_Amplitude, &IIviFgenStandardWaveform::put_Amplitude,
             kChannel>(),
    Property<1250103, ViReal64, &IIviFgenStandardWaveform::get_DCOffset, &IIviFgenStandardWaveform::put_DCOffset,
             kChannel>(),
    Property<1250104, ViReal64, &IIviFgenStandardWaveform::get_Frequency, &IIviFgenStandardWaveform::put_Frequency,
             kChannel>(),
    Property<1250105, ViReal64, &IIviFgenStandardWaveform::get_StartPhase, &IIviFgenStandardWaveform::put_StartPhase,
             kChannel>(),
    Property<1250106, ViReal64, &IIviFgenStandardWaveform::get_DutyCycleHigh,
             &IIviFgenStandardWaveform::put_DutyCycleHigh, kChannel>(),
    Unsupported<1250201, ViInt32>(),
    Property<1250202, ViReal64, &IIviFgenArbitrary::get_Gain, &IIviFgenArbitrary::put_Gain, kChannel>(),
    Property<1250203, ViReal64, &IIviFgenArbitrary::get_Offset, &IIviFgenArbitrary::put_Offset, kChannel>(),
    Property<1250204, ViReal64, &IIviFgenArbitrary::get_SampleRate, &IIviFgenArbitrary::put_SampleRate>(),
    ReadOnly<1250205, ViInt32, &IIviFgenArbitraryWaveform::get_NumberWaveformsMax>(),
    ReadOnly<1250206, ViInt32, &IIviFgenArbitraryWaveform::get_Quantum>(),
    ReadOnly<1250207, ViInt32, &IIviFgenArbitraryWaveform::get_SizeMin>(),
    ReadOnly<1250208, ViInt32, &IIviFgenArbitraryWaveform::get_SizeMax>(),
    Property<1250209, ViReal64, &IIviFgenArbitraryWaveform::get_Frequency, &IIviFgenArbitraryWaveform::put_Frequency,
             kChannel>(),
    Unsupported<1250211, ViInt32>(),
    ReadOnly<1250212, ViInt32, &IIviFgenArbitrarySequence::get_NumberSequencesMax>(),
    ReadOnly<1250213, ViInt32, &IIviFgenArbitrarySequence::get_LengthMin>(),
    ReadOnly<1250214, ViInt32, &IIviFgenArbitrarySequence::get_LengthMax>(),
    ReadOnly<1250215, ViInt32, &IIviFgenArbitrarySequence::get_LoopCountMax>(),
    Property<1250302, ViInt32, &IIviFgenTrigger::get_Source, &IIviFgenTrigger::put_Source, kChannel>(),
    Property<1250310, ViReal64, &IIviFgenTrigger::get_InternalRate, &IIviFgenTrigger::put_InternalRate>(),
    Property<1250350, ViInt32, &IIviFgenTrigger::get_BurstCount, &IIviFgenTrigger::put_BurstCount, kChannel>(),
    Property<1250401, ViBoolean, &IIviFgenAM::get_Enabled, &IIviFgenAM::put_Enabled, kChannel>(),
    Property<1250402, ViInt32, &IIviFgenAM::get_Source, &IIviFgenAM::put_Source, kChannel>(),
    Property<1250403, ViReal64, &IIviFgenAM::get_InternalDepth, &IIviFgenAM::put_InternalDepth>(),
    Property<1250404, ViInt32, &IIviFgenAM::get_InternalWaveform, &IIviFgenAM::put_InternalWaveform>(),
    Property<1250405, ViReal64, &IIviFgenAM::get_InternalFrequency, &IIviFgenAM::put_InternalFrequency>(),
    Property<1250501, ViBoolean, &IIviFgenFM::get_Enabled, &IIviFgenFM::put_Enabled, kChannel>(),
    Property<1250502, ViInt32, &IIviFgenFM::get_Source, &IIviFgenFM::put_Source, kChannel>(),
    Property<1250503, ViReal64, &IIviFgenFM::get_InternalDeviation, &IIviFgenFM::put_InternalDeviation>(),
    Property<1250504, ViInt32, &IIviFgenFM::get_InternalWaveform, &IIviFgenFM::put_InternalWaveform>(),
    Property<1250505, ViReal64, &IIviFgenFM::get_InternalFrequency, &IIviFgenFM::put_InternalFrequency>(),
};

}  // namespace

// Returns a view of the same static array, with no copy. The span stays valid for the life of the
// program because kRows has static storage duration.
std::span<const AttributeEntry> DriverAttributeRows() noexcept { return kRows; }

// The driver's typed Get and Set go through this map. Take a ViInt32 request on id 1250104. Find
// returns that row, but std::get_if finds no Accessors<ViInt32> in it when the row was built with
// ViReal64, so the call is refused with the wrong-type status. A ViReal64 request on the same id,
// with a getter present, reaches the class member instead.
CIviCAttributeMap& DriverAttributes() {
  // Built from kRows on the first call only. The language runs a function-local static's
  // initialization once, even when several threads make the first call together; the others wait
  // for it. Later calls return the same map, whose rows are copies of the array's.
  static CIviCAttributeMap map(kRows);
  return map;
}

}  // namespace qarn::ivic
