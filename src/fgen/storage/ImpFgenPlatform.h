#pragma once
// Run-time call log, serial number and generation state.

#include "fgen/interfaces/LibFgenPlatform.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenPlatform final : public LibFgenPlatform, protected CardAccess {
 public:
  ImpFgenPlatform(link::LinkSession& session, ImpFgenState& state);

  LinkStatus CloseLogFile() override;
  LinkStatus OpenLogFile(std::string_view fileName, std::string_view accessMode) override;
  LinkStatus get_SerialNumber(std::string* val) override;
  LinkStatus get_State(std::int32_t* val) override;

 private:
  // The call-log line, the initialised check and the null-output check.
  template <class T>
  void BeginGetter(const char* traceName, const T* val) const {
    Trace(traceName);
    CheckInitialized();
    CheckOutput(val, traceName);
  }
};

}  // namespace qarn::fgen
