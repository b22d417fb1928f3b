/*
 * Provides the platform members: opening and closing the session's call log, joining the serial
 * numbers of every function generator module the connection manager finds, and reading whether the
 * card is generating. The getters share BeginGetter's trace, initialised check and null-output
 * check.
 */
#include "fgen/storage/ImpFgenPlatform.h"

#include "fgen/inherent/ImpInherentCapabilityIdentity.h"
#include "fgen/member/ReceivedArray.h"
#include "link/rpc/RpcSystemFunction.h"

namespace qarn::fgen {
namespace {

// get_State reports this for a card that is not generating, and the next value for one that is.
constexpr std::int32_t kStateConfiguration = 1000;
constexpr std::int32_t kStateGeneration = 1001;

}  // namespace

ImpFgenPlatform::ImpFgenPlatform(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

LinkStatus ImpFgenPlatform::CloseLogFile() {
  // Traced first, so that the closing call is the log's last line.
  Trace("ImpFgenPlatform::CloseLogFile");
  CheckInitialized();
  return Session().GetLogWriter().CloseLog();
}

LinkStatus ImpFgenPlatform::OpenLogFile(std::string_view fileName, std::string_view accessMode) {
  CheckInitialized();
  const LinkStatus status = Session().GetLogWriter().OpenLog(fileName, accessMode);
  // Traced only once open, so that this call is the new log's first line.
  if (status == link::status::kSuccess) {
    Trace("ImpFgenPlatform::OpenLogFile", Arg("fileName", fileName), Arg("accessMode", accessMode));
  }
  return Report(status);
}

LinkStatus ImpFgenPlatform::get_SerialNumber(std::string* val) {
  BeginGetter("ImpFgenPlatform::get_SerialNumber", val);
  val->clear();
  LinkStatus status = link::status::kSuccess;
  bool first = true;
  // With no such module the output stays empty and the status is success.
  for (const std::int32_t card : Session().GetConnectionManager().FindModuleIds(kFgenCardType)) {
    // A request that did not go out has no reply to wait for.
    if (const LinkStatus sent = Request(card, link::kRpcSerialAndModel, ""); sent < 0) {
      status = sent;
      break;
    }
    ReceivedArray<char> serial;
    ReceivedArray<char> model;
    const LinkStatus answer = Response(card, link::kRpcSerialAndModel, "%4 %a1 %a1", &serial.count, &serial.elements,
                                       &model.count, &model.elements);
    // A positive warning is kept and the loop goes on, but that card's serial is skipped; with the
    // answers success, warning, success the text is the first and third serials joined by a comma.
    if (answer != link::status::kSuccess) status = answer;
    if (answer < 0) break;
    // A missing serial or model replaces the whole text, and later cards append after it with a
    // comma.
    if (!serial.Arrived() || !model.Arrived()) {
      *val = kNotAvailableWhileSimulating;
    } else if (answer == link::status::kSuccess) {
      if (!first) val->push_back(',');
      val->append(serial.Text());
    }
    first = false;
  }
  return Report(status);
}

LinkStatus ImpFgenPlatform::get_State(std::int32_t* val) {
  BeginGetter("ImpFgenPlatform::get_State", val);
  Send(kFgenQueryGenerating, "");
  std::uint8_t generating = 0;
  const LinkStatus status = Receive(kFgenQueryGenerating, "%4 %1", &generating);
  if (status >= 0) *val = generating != 0 ? kStateGeneration : kStateConfiguration;
  return Report(status);
}

}  // namespace qarn::fgen
