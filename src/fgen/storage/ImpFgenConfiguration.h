#pragma once
// Settings stored on the card under a name.

#include "fgen/interfaces/LibFgenConfiguration.h"
#include "fgen/member/CardOnlyAccess.h"

namespace qarn::fgen {

class ImpFgenConfiguration final : public LibFgenConfiguration, protected CardOnlyAccess {
 public:
  ImpFgenConfiguration(link::LinkSession& session, ImpFgenState& state);

  LinkStatus Delete(std::string_view name) override;
  LinkStatus DeleteAll() override;
  LinkStatus Exists(std::string_view name, bool* val) override;
  LinkStatus Load(std::string_view name) override;
  LinkStatus Save(std::string_view name) override;
  LinkStatus get_Count(std::int32_t* val) override;
  LinkStatus get_List(std::string* val) override;

 private:
  // Save, Load and Delete: the name goes to the card as it is.
  LinkStatus SendName(const char* traceName, std::uint32_t functionId, std::string_view name) const;
};

}  // namespace qarn::fgen
