/*
 * Owns one emulated mainframe. The modules, fault rules and request log live as long as the
 * object. Start creates a wake signal, a listener and an acceptor thread; Stop raises the wake,
 * joins the acceptor and then destroys every connection, each destructor waiting for its own
 * thread. The acceptor creates one Connection for each accepted socket, with the next connection
 * id, and passes it the shared services. Out-of-band accessors reach a card through WithCard,
 * under the modules' lock.
 */
#include "emulator/Mainframe.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace qarn::emu {
namespace {

// While refusing, the listener is not polled; this is how soon the acceptor
// notices that it listens again.
constexpr std::chrono::milliseconds kRefusingRecheck{20};
constexpr std::chrono::microseconds kAcceptRetryPause{10000};

}  // namespace

Mainframe::Mainframe(MainframeOptions options)
    : options_(std::move(options)),
      host_(options_.host),
      modules_(options_.cards, options_.lastSlot, options_.firmwareRevision, options_.cardFunctions),
      log_(options_.onRequest, options_.requestLogCapacity) {
  // Every configured card gets the mainframe's calibration password. Its slot was already checked
  // by the modules' constructor.
  for (const CardSlot& card : options_.cards) {
    WithCard(card.slot, [&](CardState& state) { state.calibrationPassword = options_.calibrationPassword; });
  }
}

Mainframe::~Mainframe() { Stop(); }

void Mainframe::Start() {
  if (Running()) return;
  wake_ = std::make_unique<WakeSignal>();
  listener_ = std::make_unique<Listener>(options_.host, options_.receiveBufferBytes);
  // host_ is replaced by what the listener reports once it is open.
  host_ = listener_->Host();
  acceptor_ = std::thread(&Mainframe::Accept, this);
}

void Mainframe::Stop() {
  if (!Running()) return;
  // Raising the wake ends the waits of the acceptor and of every connection, so the joins below
  // and in the connection destructors can return.
  wake_->Raise();
  acceptor_.join();
  {
    std::lock_guard lock(connectionsMutex_);
    // Clearing the list runs each Connection destructor, which joins that connection's thread.
    connections_.clear();
  }
  listener_.reset();
  wake_.reset();
}

void Mainframe::Accept() {
  for (;;) {
    const bool refusing = listener_->Refusing();
    // While refusing, -1 is passed instead of the listener, so only the wake or the recheck
    // timeout ends the wait.
    const WaitResult ready = WaitFor(refusing ? -1 : listener_->Fd(), POLLIN, wake_->Fd(),
                                     refusing ? kRefusingRecheck : std::chrono::milliseconds(-1));
    if (ready == WaitResult::kWoken || ready == WaitResult::kFailed) return;
    if (ready == WaitResult::kReady) AcceptOne();
  }
}

void Mainframe::AcceptOne() {
  util::UniqueFd socket(::accept4(listener_->Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!socket.IsOpen()) {
    // EAGAIN or a refusal that just began are harmless; anything else (such
    // as EMFILE) must not turn into a busy loop.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) PauseFor(wake_->Fd(), kAcceptRetryPause);
    return;
  }
  const int on = 1;
  ::setsockopt(socket.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::lock_guard lock(connectionsMutex_);
  // Finished connections are reaped here, on each accepted socket, not at the moment they end.
  connections_.remove_if([](const std::unique_ptr<Connection>& connection) { return connection->Finished(); });
  connections_.push_back(std::make_unique<Connection>(std::move(socket), nextConnection_++,
                                                      ConnectionServices{modules_, faults_, log_, wake_->Fd()}));
}

std::vector<std::uint32_t> Mainframe::FunctionIds() const {
  std::vector<std::uint32_t> ids;
  // The ids come out in the order the log holds its requests.
  for (const RequestRecord& request : log_.Requests()) ids.push_back(request.functionId);
  return ids;
}

void Mainframe::PushInstrumentError(int slot, std::int32_t code) {
  WithCard(slot, [&](CardState& card) { card.PushError(code); });
}

void Mainframe::SetGenerating(int slot, bool generating) {
  WithCard(slot, [&](CardState& card) { card.generating = generating; });
}

bool Mainframe::Generating(int slot) {
  return WithCard(slot, [](CardState& card) { return card.generating; });
}

Item Mainframe::Setting(int slot, std::string_view key, int channel) {
  return WithCard(slot, [&](CardState& card) { return card.settings.Get(key, channel); });
}

ConnectionId Mainframe::ClaimHolder(int slot) {
  return WithCard(slot, [](CardState& card) { return card.claimHolder; });
}

void Mainframe::RefuseConnections(bool refuse) {
  if (listener_) listener_->Refuse(refuse);
}

std::size_t Mainframe::ConnectionCount() const {
  std::lock_guard lock(connectionsMutex_);
  return static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(),
                                                [](const auto& connection) { return !connection->Finished(); }));
}

}  // namespace qarn::emu
