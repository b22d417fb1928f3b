// The IviFgen class's capability queries: four limits of one class-compliant
// interface in one call. The class's other functions call one member each
// and come from the interface description.

#include "QarnFgen.h"
#include "ivic/exports/CapabilityQuery.h"

using namespace qarn::ivic::exports;

ViStatus QarnFgen_QueryArbWfmCapabilities(ViSession vi, ViInt32* MaxNumWfms, ViInt32* WfmQuantum, ViInt32* MinWfmSize,
                                          ViInt32* MaxWfmSize) {
  // The interface is the first member's class, IIviFgenArbitraryWaveform; all four pointers are
  // checked before any read, and a warning is kept unless a later limit fails: a warning from
  // get_Quantum followed by 0 from get_SizeMin ends with the warning, while a later error leaves
  // all four outputs unwritten.
  return QueryCapabilities<&IIviFgenArbitraryWaveform::get_NumberWaveformsMax, &IIviFgenArbitraryWaveform::get_Quantum,
                           &IIviFgenArbitraryWaveform::get_SizeMin, &IIviFgenArbitraryWaveform::get_SizeMax>(
      vi, {{{MaxNumWfms, "MaxNumWfms"},
            {WfmQuantum, "WfmQuantum"},
            {MinWfmSize, "MinWfmSize"},
            {MaxWfmSize, "MaxWfmSize"}}});
}

ViStatus QarnFgen_QueryArbSeqCapabilities(ViSession vi, ViInt32* MaxNumSeqs, ViInt32* MinSeqLength,
                                          ViInt32* MaxSeqLength, ViInt32* MaxLoopCount) {
  // Same path on IIviFgenArbitrarySequence; an error from get_LengthMin skips the two later reads
  // and leaves all four outputs unwritten.
  return QueryCapabilities<&IIviFgenArbitrarySequence::get_NumberSequencesMax,
                           &IIviFgenArbitrarySequence::get_LengthMin, &IIviFgenArbitrarySequence::get_LengthMax,
                           &IIviFgenArbitrarySequence::get_LoopCountMax>(vi, {{{MaxNumSeqs, "MaxNumSeqs"},
                                                                               {MinSeqLength, "MinSeqLength"},
                                                                               {MaxSeqLength, "MaxSeqLength"},
                                                                               {MaxLoopCount, "MaxLoopCount"}}});
}
