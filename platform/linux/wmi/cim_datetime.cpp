/*
 * Builds the CIM datetime text of WMI: "yyyymmddHHMMSS.mmmmmm", then a sign and three digits of
 * minutes from UTC. FormatCimDateTime turns UTC seconds into that text in local time through the
 * civil day helpers. FormatCimDate checks a calendar date and writes it at midnight with the
 * offset the caller gives. ParseDmiDate reads the firmware's "mm/dd/yy" or "mm/dd/yyyy" date and
 * passes it to FormatCimDate at "+000". Each gives nullopt for a year outside 1601 to 9999.
 */
#include "platform/linux/wmi/cim_datetime.h"

#include <charconv>
#include <cstdio>

#include "base/civil_date.h"

namespace platform::linux_backend::wmi {

namespace {

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Expects month 1 to 12; FormatCimDate checks the month before it calls this.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Only a run of digits filling the whole text parses; "12a" fails the end check and empty text
// gives nullopt, while a leading minus reaches the range checks of the callers.
std::optional<int> ParseDigits(std::string_view text) {
  int value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> FormatCimDateTime(std::int64_t utcSeconds, int offsetMinutes) {
  // Beyond these bounds the arithmetic below could overflow; they lie far
  // outside the years the text can hold anyway.
  constexpr std::int64_t kLimit = std::int64_t{1} << 40;
  if (utcSeconds < -kLimit || utcSeconds > kLimit || offsetMinutes < -999 || offsetMinutes > 999) return std::nullopt;
  // The offset is added before the split, so the date and clock fields come out in local time.
  const civil::DaysAndSeconds local = civil::SplitSeconds(utcSeconds + std::int64_t{offsetMinutes} * 60);
  const std::int64_t seconds = local.seconds;
  const civil::Day date = civil::FromDays(local.days);
  if (date.year < 1601 || date.year > 9999) return std::nullopt;
  char text[32];
  // Example: 0 seconds at offset 60 gives "19700101010000.000000+060".
  std::snprintf(text, sizeof text, "%04d%02u%02u%02d%02d%02d.000000%c%03d", static_cast<int>(date.year), date.month,
                date.day, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60), offsetMinutes < 0 ? '-' : '+',
                offsetMinutes < 0 ? -offsetMinutes : offsetMinutes);
  return std::string(text);
}

std::optional<std::string> FormatCimDate(int year, int month, int day, std::string_view offset) {
  if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  // Room for what the format could write for any int, although the checks
  // above leave 21 characters.
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d000000.000000", year, month, day);
  return std::string(text) + std::string(offset);
}

std::optional<std::string> ParseDmiDate(std::string_view text) {
  const std::size_t first = text.find('/');
  // The second slash is searched for only after the first one is found.
  const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<int> month = ParseDigits(text.substr(0, first));
  const std::optional<int> day = ParseDigits(text.substr(first + 1, second - first - 1));
  const std::string_view yearText = text.substr(second + 1);
  std::optional<int> year = ParseDigits(yearText);
  if (!month || !day || !year) return std::nullopt;
  // Two-digit years count from 1900, so "01/02/05" becomes 1905, not 2005.
  if (yearText.size() == 2) {
    *year += 1900;
  } else if (yearText.size() != 4) {
    return std::nullopt;
  }
  // Example: "07/15/2019" gives "20190715000000.000000+000".
  return FormatCimDate(*year, *month, *day, "+000");
}

}  // namespace platform::linux_backend::wmi
