/*
 * Reads and writes GUIDs in the braced text form, for narrow and UTF-16 text, and backs
 * StringFromGUID2, IIDFromString and CLSIDFromString. Both directions go through 16 bytes in
 * written order, with Data1 to Data3 big-endian, and share the digit position table. Formatting a
 * parsed GUID therefore gives back the same digits, in uppercase.
 */
#include "compat/base/Guid.h"

#include <array>

#include "compat/base/HResults.h"

namespace qarn::compat {
namespace {

// Position of every hex digit of the braced form, in the order the GUID's
// bytes are filled (Data1..Data3 big-endian as written, then Data4).
constexpr std::array<std::size_t, 16> kBytePositions = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
// Traced from the byte table: the first four bytes fill positions 1 to 8, so the first dash is at
// 9.
constexpr std::array<std::size_t, 4> kDashPositions = {9, 14, 19, 24};

// Takes char32_t so narrow and UTF-16 characters compare alike; e.g. 'b' gives 11, and anything
// not hex gives -1.
int HexValue(char32_t c) noexcept {
  if (c >= '0' && c <= '9') {
    return static_cast<int>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<int>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<int>(c - 'A' + 10);
  }
  return -1;
}

GUID FromBytes(const std::array<uint8_t, 16>& b) noexcept {
  GUID guid{};
  // The first byte is the most significant, so text starting "{12345678-" gives Data1 0x12345678.
  guid.Data1 = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  guid.Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
  guid.Data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
  for (std::size_t i = 0; i < 8; ++i) {
    guid.Data4[i] = b[8 + i];
  }
  return guid;
}

std::array<uint8_t, 16> ToBytes(const GUID& guid) noexcept {
  std::array<uint8_t, 16> b{};
  b[0] = static_cast<uint8_t>(guid.Data1 >> 24);
  b[1] = static_cast<uint8_t>(guid.Data1 >> 16);
  b[2] = static_cast<uint8_t>(guid.Data1 >> 8);
  b[3] = static_cast<uint8_t>(guid.Data1);
  b[4] = static_cast<uint8_t>(guid.Data2 >> 8);
  b[5] = static_cast<uint8_t>(guid.Data2);
  b[6] = static_cast<uint8_t>(guid.Data3 >> 8);
  b[7] = static_cast<uint8_t>(guid.Data3);
  for (std::size_t i = 0; i < 8; ++i) {
    b[8 + i] = guid.Data4[i];
  }
  return b;
}

template <class Text>
std::optional<GUID> Parse(Text text) noexcept {
  // The length is checked first so every later index is inside the text.
  if (text.size() != kGuidStringLength || text.front() != '{' || text.back() != '}') {
    return std::nullopt;
  }
  for (const std::size_t dash : kDashPositions) {
    if (text[dash] != '-') {
      return std::nullopt;
    }
  }
  std::array<uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexValue(static_cast<char32_t>(text[kBytePositions[i]]));
    const int low = HexValue(static_cast<char32_t>(text[kBytePositions[i] + 1]));
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    // Either case of hex digit is accepted.
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return FromBytes(bytes);
}

// Writes the kGuidStringLength characters of the braced form, no NUL.
template <class Char>
void FormatInto(const GUID& guid, Char* text) noexcept {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < kGuidStringLength; ++i) {
    // Dashes go everywhere first; the braces and digit pairs then overwrite all but the dash
    // positions.
    text[i] = Char('-');
  }
  text[0] = Char('{');
  text[kGuidStringLength - 1] = Char('}');
  const auto bytes = ToBytes(guid);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[kBytePositions[i]] = Char(kDigits[bytes[i] >> 4]);
    text[kBytePositions[i] + 1] = Char(kDigits[bytes[i] & 0xF]);
  }
}

template <class Char>
std::basic_string<Char> Format(const GUID& guid) {
  std::basic_string<Char> text(kGuidStringLength, Char());
  FormatInto(guid, text.data());
  return text;
}

// badText lets IIDFromString and CLSIDFromString report their own code; *out is written only on
// success.
HRESULT ParseInto(LPCOLESTR text, GUID* out, HRESULT badText) noexcept {
  if (text == nullptr || out == nullptr) {
    return E_INVALIDARG;
  }
  const auto guid = ParseGuid(std::u16string_view(text));
  if (!guid) {
    return badText;
  }
  *out = *guid;
  return S_OK;
}

}  // namespace

std::optional<GUID> ParseGuid(std::string_view text) noexcept { return Parse(text); }
std::optional<GUID> ParseGuid(std::u16string_view text) noexcept { return Parse(text); }
std::string FormatGuid(const GUID& guid) { return Format<char>(guid); }
std::u16string FormatGuidUtf16(const GUID& guid) { return Format<char16_t>(guid); }

}  // namespace qarn::compat

int StringFromGUID2(REFGUID guid, LPOLESTR lpsz, int cchMax) noexcept {
  constexpr int kNeeded = static_cast<int>(kGuidStringLength) + 1;
  // Room for the NUL is required; on a null or short buffer nothing is written and 0 comes back.
  if (lpsz == nullptr || cchMax < kNeeded) {
    return 0;
  }
  qarn::compat::FormatInto(guid, lpsz);
  lpsz[kGuidStringLength] = u'\0';
  // The count includes the NUL.
  return kNeeded;
}

HRESULT IIDFromString(LPCOLESTR lpsz, IID* iid) noexcept { return qarn::compat::ParseInto(lpsz, iid, CO_E_IIDSTRING); }

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* clsid) noexcept {
  return qarn::compat::ParseInto(lpsz, clsid, CO_E_CLASSSTRING);
}
