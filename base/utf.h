// Conversions between the program's wide texts and the encodings of the world
// outside it: UTF-8 (Linux, libxml2, /proc, standard output) and UTF-16 (the
// registry, PE resources). Malformed input never fails, so outside data cannot
// stop a conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The text as UTF-8. Where wchar_t has 16 bits the text is UTF-16 and a
// surrogate pair is one character; what is no character (an unpaired
// surrogate, a value beyond U+10FFFF) becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);

// Each byte that does not begin a well-formed sequence becomes U+FFFD.
std::wstring FromUtf8(std::string_view utf8);

// UTF-16 code units as the program's wide text. Where wchar_t has 32 bits a
// surrogate pair becomes one character. An unpaired surrogate stays the unit
// it is, as it does in a Windows wide text: a name read from the registry or a
// resource must find the same thing again when it is handed back, and two
// names that differ must stay two. The edges towards people (UTF-8, the
// report's Latin-1) show it as a character that is not there.
std::wstring FromUtf16(std::u16string_view units);

// The program's wide text as UTF-16 code units: where wchar_t has 32 bits a
// character beyond U+FFFF becomes a surrogate pair, and an unpaired surrogate
// that FromUtf16 kept becomes its unit again.
std::u16string ToUtf16(std::wstring_view text);

// The registry's view of stored bytes as text, whatever the value's type:
// UTF-16LE code units up to the first NUL unit (an odd trailing byte is not
// a unit and is ignored).
std::wstring FromUtf16Le(const std::vector<std::uint8_t>& bytes);

}  // namespace text
