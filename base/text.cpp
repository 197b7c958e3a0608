/*
 * Helpers for ASCII-only case changes and comparison, fixed-width lowercase hex, six-decimal fixed
 * notation, and reading the number at the start of a text.
 */
#include "base/text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace text {

namespace {

// Fills from the right and drops bits beyond `count` digits: 0x2A at four digits gives "002a".
std::wstring HexDigits(std::uint32_t code, std::size_t count) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring out(count, L'0');
  for (std::size_t i = count; i-- > 0;) {
    out[i] = kDigits[code & 0xFu];
    code >>= 4;
  }
  return out;
}

}  // namespace

// Only A to Z change; every other character, accented ones included, stays as it is.
std::wstring LowerAscii(std::wstring s) {
  for (wchar_t& c : s) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return s;
}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  // Views of different lengths never match, so no character is read past the end of the shorter
  // one.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::wstring UpperAscii(std::wstring s) {
  for (wchar_t& c : s) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return s;
}

std::wstring Hex8(std::uint32_t code) { return HexDigits(code, 8); }

std::wstring Hex4(std::uint16_t code) { return HexDigits(code, 4); }

std::wstring FixedSix(double value) {
  // The largest double in fixed notation has 309 digits before the point.
  char digits[400];
  const std::to_chars_result written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  if (written.ec != std::errc()) return std::wstring();
  return std::wstring(digits, written.ptr);
}

std::optional<double> LeadingReal(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsOneOf(text[i], kCSpace)) ++i;
  // from_chars takes no plus sign; strtod does.
  if (i < text.size() && text[i] == L'+') ++i;
  // Copies the longest run of characters a number can hold. from_chars then reads as much of that
  // run as forms a number, so " +2.5px" gives 2.5 and "1.5e" gives 1.5.
  std::string narrow;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool numberCharacter = (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' ||
                                 c == L'E';
    if (!numberCharacter) break;
    narrow += static_cast<char>(c);
  }
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  // An empty run, a text that does not start with a number, or a value out of range gives nullopt.
  if (read.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace text
