#pragma once
// The interfaces of the driver object that the exports may fetch for a
// session: 26 of the 28, as IIviDriver is the open's and close's own and
// IIviComponentIdentity is reached through IIviDriverIdentity.

#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::ivic {

template <class I>
inline constexpr bool kIsDriverInterface = false;

#define QARN_DRIVER_INTERFACE(I) \
  template <>                    \
  inline constexpr bool kIsDriverInterface<I> = true;

QARN_DRIVER_INTERFACE(IIviDriverIdentity)
QARN_DRIVER_INTERFACE(IIviDriverOperation)
QARN_DRIVER_INTERFACE(IIviDriverUtility)
QARN_DRIVER_INTERFACE(IIviFgen)
QARN_DRIVER_INTERFACE(IIviFgenAM)
QARN_DRIVER_INTERFACE(IIviFgenArbitrary)
QARN_DRIVER_INTERFACE(IIviFgenArbitrarySequence)
QARN_DRIVER_INTERFACE(IIviFgenArbitraryWaveform)
QARN_DRIVER_INTERFACE(IIviFgenFM)
QARN_DRIVER_INTERFACE(IIviFgenOutput)
QARN_DRIVER_INTERFACE(IIviFgenStandardWaveform)
QARN_DRIVER_INTERFACE(IIviFgenTrigger)
QARN_DRIVER_INTERFACE(IQARNFgen)
QARN_DRIVER_INTERFACE(IQARNFgenAM)
QARN_DRIVER_INTERFACE(IQARNFgenArbitrary)
QARN_DRIVER_INTERFACE(IQARNFgenArbitrarySequence)
QARN_DRIVER_INTERFACE(IQARNFgenArbitraryWaveform)
QARN_DRIVER_INTERFACE(IQARNFgenCalibration)
QARN_DRIVER_INTERFACE(IQARNFgenConfiguration)
QARN_DRIVER_INTERFACE(IQARNFgenEvent)
QARN_DRIVER_INTERFACE(IQARNFgenFM)
QARN_DRIVER_INTERFACE(IQARNFgenMarker)
QARN_DRIVER_INTERFACE(IQARNFgenOutput)
QARN_DRIVER_INTERFACE(IQARNFgenPlatform)
QARN_DRIVER_INTERFACE(IQARNFgenStandardWaveform)
QARN_DRIVER_INTERFACE(IQARNFgenTrigger)

#undef QARN_DRIVER_INTERFACE

}  // namespace qarn::ivic
