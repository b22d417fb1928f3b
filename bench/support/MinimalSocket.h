#pragma once
// What the minimal clients of the benchmarks do with their socket: connect
// (no delay), and blocking sends and receives of whole buffers. They wait
// either without bound or, as the driver must, in bounded steps: a 0.25 s
// receive and send time-out (the kernel arms a timer for each such wait),
// after which they simply wait again.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qarn::bench {

enum class Waits { kUnbounded, kBounded };

// A connected socket; throws when the peer cannot be reached.
int ConnectTo(const std::string& host, int port, Waits waits);
void NoDelay(int fd);

// False when the peer closed or the socket failed.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size);
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size);

// Up to `size` bytes, at least one; 0 when the peer closed or the socket failed.
std::size_t ReadSome(int fd, std::uint8_t* data, std::size_t size);

}  // namespace qarn::bench
