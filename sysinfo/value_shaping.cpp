/*
 * Shapes raw probe texts for display: it trims spaces and tabs, cuts a text at its first bar,
 * reads a leading integer that saturates instead of overflowing, and scales a number by a divisor
 * into a format holding %ld or %f. ScaleValue uses ReadLeadingInteger for the %ld form.
 */
#include "sysinfo/value_shaping.h"

#include <limits>

#include "base/text.h"

std::wstring TrimBlanks(const std::wstring& value) {
  return std::wstring(text::Trim(std::wstring_view(value), text::kSpaceAndTab));
}

std::wstring CutAtBar(const std::wstring& value) { return value.substr(0, value.find(L'|')); }

std::int64_t ReadLeadingInteger(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && text::IsOneOf(text[i], text::kCSpace)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const int digit = text[i] - L'0';
    // The check comes before the multiply, so value*10+digit never leaves int64: with value
    // 922337203685477580, digit 8 exceeds (kMax-8)/10 = 922337203685477579 and the result
    // saturates, while digit 7 still fits exactly.
    if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

std::wstring ScaleValue(const std::wstring& value, const std::wstring& format, std::int64_t divisor) {
  // A "-1" anywhere in the text, as in "-12" too, gives this text before any format is tried.
  if (value.find(L"-1") != std::wstring::npos) return L"Value is not available";
  if (divisor == 0) return std::wstring();
  const std::size_t integer = format.find(L"%ld");
  if (integer != std::wstring::npos) {
    // Only the first %ld is replaced, by integer division: value "2048 MB", divisor 1024 and
    // format "%ld GB" give "2 GB".
    return format.substr(0, integer) + std::to_wstring(ReadLeadingInteger(value) / divisor) + format.substr(integer + 3);
  }
  const std::size_t real = format.find(L"%f");
  if (real != std::wstring::npos) {
    const double number = text::LeadingReal(value).value_or(0.0) / static_cast<double>(divisor);
    return format.substr(0, real) + text::FixedSix(number) + format.substr(real + 2);
  }
  return std::wstring();
}
