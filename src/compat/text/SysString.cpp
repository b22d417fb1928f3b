/*
 * Implements a BSTR as one malloc block: a 4-byte byte count, then the text, then a two-byte NUL,
 * with the BSTR pointing just past the count. Every allocation path goes through AllocateBytes,
 * which caps the size and adds one to the debug counter. SysFreeString steps back over the prefix
 * to free the whole block and takes one off the counter. Lengths are read from the prefix, never
 * by scanning, so a BSTR may hold NULs inside its text.
 */
#include "compat/text/SysString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compat/debug/DebugCounters.h"

namespace {

using ByteCount = uint32_t;
constexpr std::size_t kPrefixSize = sizeof(ByteCount);
// The byte count must stay a positive 32-bit value with room for the NUL.
constexpr UINT kMaxBytes = 0x7FFFFFF0u;

ByteCount* PrefixOf(BSTR bstr) noexcept {
  return reinterpret_cast<ByteCount*>(reinterpret_cast<char*>(bstr) - kPrefixSize);
}

// A new BSTR of byteLength bytes, copied from source or zeroed, plus a NUL.
BSTR AllocateBytes(const void* source, UINT byteLength) noexcept {
  if (byteLength > kMaxBytes) {
    return nullptr;
  }
  // For 3 characters: byteLength is 6 and the block is 4 + 6 + 2 = 12 bytes.
  const std::size_t blockSize = kPrefixSize + byteLength + sizeof(OLECHAR);
  auto* block = static_cast<char*>(std::malloc(blockSize));
  if (block == nullptr) {
    return nullptr;
  }
  const ByteCount count = byteLength;
  std::memcpy(block, &count, kPrefixSize);
  char* text = block + kPrefixSize;
  if (source != nullptr) {
    std::memcpy(text, source, byteLength);
  } else {
    std::memset(text, 0, byteLength);
  }
  std::memset(text + byteLength, 0, sizeof(OLECHAR));
  qarn::compat::debug::CountBstr(+1);
  return reinterpret_cast<BSTR>(text);
}

// A longer length maps to kMaxBytes + 1, so AllocateBytes refuses it instead of the doubling
// wrapping around.
UINT CharsToBytes(UINT len) noexcept { return len > kMaxBytes / 2 ? kMaxBytes + 1 : len * 2; }

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) noexcept {
  if (psz == nullptr) {
    return nullptr;
  }
  const std::size_t length = std::char_traits<OLECHAR>::length(psz);
  if (length > kMaxBytes / 2) {
    return nullptr;
  }
  return SysAllocStringLen(psz, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* psz, UINT len) noexcept { return AllocateBytes(psz, CharsToBytes(len)); }

BSTR SysAllocStringByteLen(const char* psz, UINT len) noexcept { return AllocateBytes(psz, len); }

void SysFreeString(BSTR bstr) noexcept {
  if (bstr == nullptr) {
    return;
  }
  std::free(PrefixOf(bstr));
  qarn::compat::debug::CountBstr(-1);
}

UINT SysStringByteLen(BSTR bstr) noexcept {
  if (bstr == nullptr) {
    return 0;
  }
  ByteCount count;
  std::memcpy(&count, PrefixOf(bstr), kPrefixSize);
  return count;
}

// An odd byte count from SysAllocStringByteLen rounds down; for example, 5 bytes read as 2
// characters.
UINT SysStringLen(BSTR bstr) noexcept { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) noexcept {
  if (pbstr == nullptr) {
    return FALSE;
  }
  if (psz == nullptr) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  // Allocate before freeing: psz may point into the old string.
  const BSTR fresh = SysAllocString(psz);
  if (fresh == nullptr) {
    return FALSE;
  }
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) noexcept {
  if (pbstr == nullptr) {
    return FALSE;
  }
  const BSTR fresh = SysAllocStringLen(psz, len);
  if (fresh == nullptr) {
    return FALSE;
  }
  // For example, old "abcd" with len 2 keeps "ab", and with len 6 keeps "abcd" followed by two
  // zero characters.
  if (psz == nullptr && *pbstr != nullptr) {
    std::copy_n(*pbstr, std::min(len, SysStringLen(*pbstr)), fresh);
  }
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}
