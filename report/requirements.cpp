/*
 * Reads a requirements file into a list of requirements and judges collected items against them.
 * ReadRequirements opens the file and hands it to RequirementsWalk, which rejects the whole file
 * on its first fault. The walk also checks each operand with the same parser Meets uses later.
 * CheckRequirements then matches each requirement's wildcard item against the display text of
 * every collected entry and applies Meets. FindingStatus, RuleText, FindingLine and AnyFailed turn
 * the findings into printed lines and a yes-or-no answer on failure.
 */
#include "report/requirements.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "base/text.h"
#include "base/wildcard.h"

namespace report {

namespace {

using platform::HResult;
using platform::XmlNodeType;

// A number and the unit written after it, in the unit's family.
struct Quantity {
  // Once a known unit is read, this is in the smallest unit of its family: "2GB" holds 2147483648.
  double value = 0;
  std::wstring family;  // "size", "frequency", or the unit itself
  // False for a bare number such as "64", whose family then stays empty.
  bool hasUnit = false;
};

// The units a collected value carries, each with what it counts in the
// smallest unit of its family.
const std::map<std::wstring, std::pair<std::wstring, double>>& Units() {
  // Keys are lower case because ParseQuantity lowers the unit before the lookup, so "MB" and "mb"
  // both match. Sizes step by 1024 and frequencies by 1000, so "16GB" and "16384MB" come to the
  // same value.
  static const std::map<std::wstring, std::pair<std::wstring, double>> units = {
      {L"b", {L"size", 1.0}},
      {L"bytes", {L"size", 1.0}},
      {L"kb", {L"size", 1024.0}},
      {L"mb", {L"size", 1024.0 * 1024}},
      {L"gb", {L"size", 1024.0 * 1024 * 1024}},
      {L"tb", {L"size", 1024.0 * 1024 * 1024 * 1024}},
      {L"hz", {L"frequency", 1.0}},
      {L"khz", {L"frequency", 1e3}},
      {L"mhz", {L"frequency", 1e6}},
      {L"ghz", {L"frequency", 1e9}},
  };
  return units;
}

// "24105MB", "75.874149GB", "2%", "64": the number at the start and the
// unit right after it; nothing when the text does not start with a number
// or has more than a unit after it.
std::optional<Quantity> ParseQuantity(std::wstring_view text) {
  text = text::Trim(text, text::kSpaceAndTab);
  if (text.empty() || !((text[0] >= L'0' && text[0] <= L'9') || text[0] == L'.' || text[0] == L'-')) {
    return std::nullopt;
  }
  std::size_t end = 0;
  // The number is the leading run of digits, dots and minus signs, read by LeadingReal; the
  // trimmed, lowered rest is the unit. Example: "75.874149GB" gives 75.874149 and "gb", so
  // 75.874149 × 1073741824 bytes.
  while (end < text.size() && ((text[end] >= L'0' && text[end] <= L'9') || text[end] == L'.' || text[end] == L'-')) {
    ++end;
  }
  const std::optional<double> number = text::LeadingReal(text.substr(0, end));
  if (!number) return std::nullopt;
  const std::wstring unit = text::LowerAscii(std::wstring(text::Trim(text.substr(end), text::kSpaceAndTab)));
  Quantity quantity;
  quantity.value = *number;
  if (unit.empty()) return quantity;
  quantity.hasUnit = true;
  const auto known = Units().find(unit);
  if (known != Units().end()) {
    quantity.family = known->second.first;
    quantity.value *= known->second.second;
    return quantity;
  }
  // Any other unit ("%", "bits") compares only with itself.
  if (unit.find_first_of(L" \t") != std::wstring::npos) return std::nullopt;
  quantity.family = unit;
  return quantity;
}

// The first dotted number in the text: "4.5" of "4.5 (Compatibility Profile)
// Mesa 22.3.6", "3.0" of "OpenCL 3.0 CUDA".
std::optional<std::vector<unsigned long>> ParseVersion(std::wstring_view text) {
  std::size_t start = 0;
  while (start < text.size() && !(text[start] >= L'0' && text[start] <= L'9')) ++start;
  if (start == text.size()) return std::nullopt;
  // Starts with one zero part so the first digit has a part to go into. A dot begins a new part
  // only when a digit follows, so "14.30." ends with parts {14, 30}.
  std::vector<unsigned long> parts{0};
  for (std::size_t i = start; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      // A part beyond any real version's is not read further.
      if (parts.back() < 100000000ul) parts.back() = parts.back() * 10 + static_cast<unsigned long>(c - L'0');
    } else if (c == L'.' && i + 1 < text.size() && text[i + 1] >= L'0' && text[i + 1] <= L'9') {
      parts.push_back(0);
    } else {
      break;
    }
  }
  return parts;
}

// Parts missing on either side count as zero, so "4.5" meets "4.5.0". The first differing part
// decides, and equal versions meet. Example: {4, 6} against {4, 5, 1} is decided at the second
// part, 6 > 5.
bool VersionAtLeast(const std::vector<unsigned long>& value, const std::vector<unsigned long>& wanted) {
  for (std::size_t i = 0; i < std::max(value.size(), wanted.size()); ++i) {
    const unsigned long a = i < value.size() ? value[i] : 0;
    const unsigned long b = i < wanted.size() ? wanted[i] : 0;
    if (a != b) return a > b;
  }
  return true;
}

// The texts of a contains-none rule: "llvmpipe|GDI Generic", each trimmed,
// none empty; nothing for a list with an empty text.
std::optional<std::vector<std::wstring>> ParseTexts(const std::wstring& operand) {
  std::vector<std::wstring> texts;
  std::size_t start = 0;
  // The loop runs while start <= size, so an empty operand or a trailing '|' adds one more, empty
  // part and rejects the list; "a||b" and "a|" both give nothing.
  while (start <= operand.size()) {
    std::size_t end = operand.find(L'|', start);
    if (end == std::wstring::npos) end = operand.size();
    const std::wstring_view part = text::Trim(std::wstring_view(operand).substr(start, end - start), text::kSpaceAndTab);
    if (part.empty()) return std::nullopt;
    texts.emplace_back(part);
    start = end + 1;
  }
  return texts;
}

// An age: a whole number and "days", "months" or "years" (or one of each).
struct Age {
  long count = 0;
  enum class Unit { Days, Months, Years } unit = Unit::Days;
};

std::optional<Age> ParseAge(std::wstring_view text) {
  text = text::Trim(text, text::kSpaceAndTab);
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') ++digits;
  // Six digits at most keep the count at 999999 or less, well within a long.
  if (digits == 0 || digits > 6) return std::nullopt;
  Age age;
  for (std::size_t i = 0; i < digits; ++i) age.count = age.count * 10 + (text[i] - L'0');
  // The unit may follow with or without blanks and in any case of A-Z: "18 Months" and "2years"
  // both parse.
  const std::wstring unit = text::LowerAscii(std::wstring(text::Trim(text.substr(digits), text::kSpaceAndTab)));
  if (unit == L"day" || unit == L"days") {
    age.unit = Age::Unit::Days;
  } else if (unit == L"month" || unit == L"months") {
    age.unit = Age::Unit::Months;
  } else if (unit == L"year" || unit == L"years") {
    age.unit = Age::Unit::Years;
  } else {
    return std::nullopt;
  }
  return age;
}

// Days since 1970-01-01 of a date of the Gregorian calendar.
long DaysSinceEpoch(long year, long month, long day) {
  // Counting years from March puts the leap day at the end of the year, so dayOfYear needs no leap
  // test and each 400-year era has 146097 days. Example: 1970-01-01 becomes year 1969, era 4,
  // yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 × 146097 + 135080 − 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

long DaysInMonth(long year, long month) {
  static const long kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The date a value holds, as days since 1970: a WMI datetime
// ("20230115000000.000000-000", its first eight digits) or the dialog's
// month/day/year ("01/15/2023"; a date without its day is the month's first).
std::optional<long> ParseDate(std::wstring_view text) {
  text = text::Trim(text, text::kSpaceAndTab);
  // Accepts one to four decimal digits and nothing else, so "2023" passes while "20x3" and "12345"
  // do not.
  auto number = [](std::wstring_view digits) -> std::optional<long> {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    long value = 0;
    for (const wchar_t c : digits) {
      if (c < L'0' || c > L'9') return std::nullopt;
      value = value * 10 + (c - L'0');
    }
    return value;
  };
  std::optional<long> year;
  std::optional<long> month;
  std::optional<long> day;
  const std::size_t slash = text.find(L'/');
  if (slash == std::wstring_view::npos) {
    // The datetime form: "20230115000000.000000-000" gives year 2023, month 01 and day 15 from its
    // first eight characters; the rest is not read.
    if (text.size() < 8) return std::nullopt;
    year = number(text.substr(0, 4));
    month = number(text.substr(4, 2));
    day = number(text.substr(6, 2));
  } else {
    const std::size_t second = text.find(L'/', slash + 1);
    if (second == std::wstring_view::npos) return std::nullopt;
    month = number(text.substr(0, slash));
    const std::wstring_view dayText = text.substr(slash + 1, second - slash - 1);
    // Month/day/year: "01/15/2023" gives 1, 15 and 2023, and "01//2023" the first of January; the
    // year must be exactly four digits.
    day = dayText.empty() ? std::optional<long>(1) : number(dayText);
    const std::wstring_view yearText = text.substr(second + 1);
    year = yearText.size() == 4 ? number(yearText) : std::nullopt;
  }
  // The month is range-checked before DaysInMonth is called, and || stops at the first failure, so
  // kDays is never indexed with a month outside 1 to 12.
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return DaysSinceEpoch(*year, *month, *day);
}

// The first day that is not older than the age, counted back from today: a
// month or year back lands on the same day, or the last of a shorter month.
long OldestAllowed(const Age& age, platform::LocalDate today) {
  // Days are subtracted directly; months and years go through a count of months since year 0.
  if (age.unit == Age::Unit::Days) return DaysSinceEpoch(today.year, today.month, today.day) - age.count;
  const long months = age.unit == Age::Unit::Years ? age.count * 12 : age.count;
  // Example: 2024-03-31 less one month gives index 2024 × 12 + 2 − 1 = 24289, so year 2024 and
  // month 2, and the day becomes min(31, 29) = 29, 2024-02-29. Negative indexes round down so the
  // month stays 1 to 12.
  long index = static_cast<long>(today.year) * 12 + (today.month - 1) - months;
  const long year = index >= 0 ? index / 12 : (index - 11) / 12;
  const long month = index - year * 12 + 1;
  return DaysSinceEpoch(year, month, std::min<long>(today.day, DaysInMonth(year, month)));
}

// Blank text and the three placeholder texts count as no value. Meets rejects them before looking
// at the rule, so they meet no rule, present included.
bool IsUnknown(const std::wstring& value) {
  const std::wstring_view trimmed = text::Trim(std::wstring_view(value), text::kSpaceAndTab);
  return trimmed.empty() || trimmed == L"?" || trimmed == L"Not found" || trimmed == L"Value is not available";
}

bool Meets(const Requirement& requirement, const std::wstring& value, platform::LocalDate today) {
  if (IsUnknown(value)) return false;
  switch (requirement.rule) {
    case Rule::Present: return true;
    // Exact and case-sensitive, unlike contains.
    case Rule::Equals: return value == requirement.operand;
    case Rule::Contains:
      return text::LowerAscii(value).find(text::LowerAscii(requirement.operand)) != std::wstring::npos;
    // A list that does not parse never meets. Any part found in the value, ignoring the case of
    // A-Z, breaks the rule.
    case Rule::ContainsNone: {
      const auto texts = ParseTexts(requirement.operand);
      const std::wstring lowered = text::LowerAscii(value);
      return texts && std::none_of(texts->begin(), texts->end(), [&](const std::wstring& part) {
               return lowered.find(text::LowerAscii(part)) != std::wstring::npos;
             });
    }
    case Rule::NotOlderThan: {
      const auto date = ParseDate(value);
      const auto age = ParseAge(requirement.operand);
      // A date on the oldest allowed day itself still meets, as the comparison is >=; a value that
      // is not a date never meets.
      return date && age && *date >= OldestAllowed(*age, today);
    }
    case Rule::AtLeastVersion: {
      const auto have = ParseVersion(value);
      const auto want = ParseVersion(requirement.operand);
      return have && want && VersionAtLeast(*have, *want);
    }
    case Rule::AtLeast: {
      const auto have = ParseQuantity(value);
      const auto want = ParseQuantity(requirement.operand);
      // A value without the unit the requirement names, or with one of
      // another kind, cannot be said to meet it.
      if (!have || !want || have->hasUnit != want->hasUnit || have->family != want->family) return false;
      // Example: "16GB" against "16384MB" compares 17179869184 with 17179869184 bytes and meets;
      // "4" against "4GB" already failed on hasUnit.
      return have->value >= want->value;
    }
  }
  return false;
}

// The names a file writes in its rule attribute; report_json writes these same names for each
// rule.
const std::map<std::wstring, Rule>& Rules() {
  static const std::map<std::wstring, Rule> rules = {{L"at-least", Rule::AtLeast},
                                                     {L"at-least-version", Rule::AtLeastVersion},
                                                     {L"equals", Rule::Equals},
                                                     {L"contains", Rule::Contains},
                                                     {L"contains-none", Rule::ContainsNone},
                                                     {L"not-older-than", Rule::NotOlderThan},
                                                     {L"present", Rule::Present}};
  return rules;
}

// The walk of a requirements file: a Requirements element first, then only
// Requirement elements, each with its attributes. The reader does not tell
// an element without an end tag, so nesting is not followed.
class RequirementsWalk {
 public:
  explicit RequirementsWalk(platform::XmlReader& reader) : reader_(reader) {}

  // Read gives kOk for each node, and every node but an element is skipped. The first element must
  // be Requirements, and each later element, at any depth, must be Requirement.
  std::optional<std::vector<Requirement>> Run(RequirementsError& error) {
    XmlNodeType type = XmlNodeType::None;
    HResult hr = platform::kOk;
    bool rootSeen = false;
    while ((hr = reader_.Read(type)) == platform::kOk) {
      if (type != XmlNodeType::Element) continue;
      std::wstring name;
      reader_.GetLocalName(name);
      const unsigned line = reader_.Position().line;
      if (!rootSeen) {
        if (name != L"Requirements") {
          return Fail(error, L"the root element must be <Requirements>, not <" + name + L">", line);
        }
        rootSeen = true;
      } else if (name == L"Requirement") {
        std::optional<Requirement> requirement = ReadRequirement(line, error);
        if (!requirement) return std::nullopt;
        requirements_.push_back(std::move(*requirement));
      } else {
        return Fail(error, L"unknown element <" + name + L">; only <Requirement> elements belong in <Requirements>",
                    line);
      }
    }
    // kFalse marks the end of the input; any other result stops the walk as XML that is not
    // well-formed, and the column is shown only when the reader gives one.
    if (hr != platform::kFalse) {
      const platform::XmlPosition at = reader_.Position();
      return Fail(error,
                  L"the file is not well-formed XML" +
                      (at.column != 0 ? L" (column " + std::to_wstring(at.column) + L")" : std::wstring()),
                  at.line);
    }
    if (!rootSeen) return Fail(error, L"the file holds no <Requirements> element", 0);
    // A root with no Requirement in it gives an empty list, not an error.
    return std::move(requirements_);
  }

 private:
  // Returns nullopt_t so a caller can write return Fail(...) for an optional of any type.
  static std::nullopt_t Fail(RequirementsError& error, std::wstring text, unsigned line) {
    error = RequirementsError{std::move(text), line};
    return std::nullopt;
  }

  std::optional<Requirement> ReadRequirement(unsigned line, RequirementsError& error) {
    // Attributes go into a map so later checks look them up by name; unknown names are checked in
    // sorted order, so the alphabetically first one is reported.
    std::map<std::wstring, std::wstring> attributes;
    for (HResult hr = reader_.MoveToFirstAttribute(); hr == platform::kOk; hr = reader_.MoveToNextAttribute()) {
      std::wstring name;
      std::wstring value;
      reader_.GetLocalName(name);
      reader_.GetValue(value);
      attributes[name] = value;
    }
    for (const auto& [attribute, value] : attributes) {
      if (attribute != L"item" && attribute != L"rule" && attribute != L"value" && attribute != L"severity" &&
          attribute != L"message") {
        Fail(error, L"unknown attribute \"" + attribute + L"\" of <Requirement>", line);
        return std::nullopt;
      }
    }
    Requirement requirement;
    requirement.line = line;
    if (attributes.count(L"item") == 0 || attributes[L"item"].empty()) {
      Fail(error, L"a <Requirement> without its item", line);
      return std::nullopt;
    }
    requirement.item = attributes[L"item"];
    // A missing rule is looked up as empty text, finds nothing and is reported as the unknown rule
    // "".
    const auto rule = Rules().find(attributes.count(L"rule") ? attributes[L"rule"] : L"");
    if (rule == Rules().end()) {
      Fail(error,
           L"unknown rule \"" + attributes[L"rule"] +
               L"\" (rules: at-least, at-least-version, equals, contains, contains-none, not-older-than, present)",
           line);
      return std::nullopt;
    }
    requirement.rule = rule->second;
    const bool hasValue = attributes.count(L"value") != 0;
    // Only present may go without a value; a value given with present is kept as the operand but
    // never compared.
    if (requirement.rule != Rule::Present && !hasValue) {
      Fail(error, L"the rule \"" + rule->first + L"\" needs a value", line);
      return std::nullopt;
    }
    requirement.operand = attributes[L"value"];
    // Each operand the rule must parse is parsed here with the same function Meets uses, so a bad
    // operand fails the file rather than every check.
    if (requirement.rule == Rule::AtLeast && !ParseQuantity(requirement.operand)) {
      Fail(error, L"\"" + requirement.operand + L"\" is not a number with an optional unit", line);
      return std::nullopt;
    }
    if (requirement.rule == Rule::AtLeastVersion && !ParseVersion(requirement.operand)) {
      Fail(error, L"\"" + requirement.operand + L"\" is not a version", line);
      return std::nullopt;
    }
    if (requirement.rule == Rule::ContainsNone && !ParseTexts(requirement.operand)) {
      Fail(error, L"\"" + requirement.operand + L"\" is not a list of texts parted by '|', none of them empty", line);
      return std::nullopt;
    }
    if (requirement.rule == Rule::NotOlderThan && !ParseAge(requirement.operand)) {
      Fail(error, L"\"" + requirement.operand + L"\" is not an age in days, months or years (\"2 years\")", line);
      return std::nullopt;
    }
    const std::wstring severity = attributes.count(L"severity") ? attributes[L"severity"] : L"fail";
    if (severity != L"fail" && severity != L"warn") {
      Fail(error, L"unknown severity \"" + severity + L"\" (fail or warn)", line);
      return std::nullopt;
    }
    requirement.severity = severity == L"warn" ? Severity::Warn : Severity::Fail;
    requirement.message = attributes[L"message"];
    return requirement;
  }

  platform::XmlReader& reader_;
  std::vector<Requirement> requirements_;
};

}  // namespace

std::optional<std::vector<Requirement>> ReadRequirements(platform::XmlFactory& xml, const std::wstring& path,
                                                         RequirementsError& error) {
  std::unique_ptr<platform::XmlStream> stream;
  if (!platform::Succeeded(xml.OpenReadStream(path, stream)) || !stream) {
    error = RequirementsError{L"cannot open the file", 0};
    return std::nullopt;
  }
  std::unique_ptr<platform::XmlReader> reader;
  if (!platform::Succeeded(xml.CreateReader(reader)) || !reader || !platform::Succeeded(reader->ProhibitDtd()) ||
      !platform::Succeeded(reader->SetInput(*stream))) {
    error = RequirementsError{L"no XML reader could be set up", 0};
    return std::nullopt;
  }
  // The reader goes before the stream it reads from.
  std::optional<std::vector<Requirement>> requirements = RequirementsWalk(*reader).Run(error);
  reader.reset();
  return requirements;
}

std::vector<Finding> CheckRequirements(const std::vector<Requirement>& requirements,
                                       const OwningList<SystemInfoResults>& results, platform::LocalDate today) {
  std::vector<Finding> findings;
  for (const Requirement& requirement : requirements) {
    // Every requirement gives exactly one finding, in the order of requirements, starting as not
    // collected with no value.
    Finding finding{requirement, Verdict::NotCollected, L""};
    bool seen = false;
    for (const auto& record : results) {
      // Once the requirement is met, the remaining records are skipped; the break below leaves
      // only the current record.
      if (!record || finding.verdict == Verdict::Met) continue;
      for (const InfoEntry& entry : record->entries) {
        if (!text::MatchesWildcard(requirement.item, entry.display)) continue;
        // The first matching entry makes the finding not met and keeps its value, so a failing
        // line shows what was found; a later entry that meets replaces both.
        if (!seen) {
          seen = true;
          finding.verdict = Verdict::NotMet;
          finding.value = entry.value;
        }
        if (Meets(requirement, entry.value, today)) {
          finding.verdict = Verdict::Met;
          finding.value = entry.value;
          break;
        }
      }
    }
    findings.push_back(std::move(finding));
  }
  return findings;
}

std::wstring FindingStatus(const Finding& finding) {
  if (finding.verdict == Verdict::Met) return L"PASS";
  return finding.requirement.severity == Severity::Fail ? L"FAIL" : L"WARN";
}

std::wstring RuleText(const Requirement& requirement) {
  switch (requirement.rule) {
    case Rule::AtLeast: return L"at least " + requirement.operand + L" needed";
    case Rule::AtLeastVersion: return L"version " + requirement.operand + L" or later needed";
    case Rule::Equals: return L"\"" + requirement.operand + L"\" needed";
    case Rule::Contains: return L"\"" + requirement.operand + L"\" needed in it";
    case Rule::ContainsNone: {
      std::wstring list;
      // Example: "llvmpipe|GDI Generic" gives none of "llvmpipe", "GDI Generic" allowed in it.
      for (const std::wstring& part : ParseTexts(requirement.operand).value_or(std::vector<std::wstring>{})) {
        list += (list.empty() ? L"\"" : L", \"") + part + L"\"";
      }
      return L"none of " + list + L" allowed in it";
    }
    case Rule::NotOlderThan: return L"not older than " + requirement.operand + L" needed";
    case Rule::Present: return L"needed";
  }
  return L"";
}

std::wstring FindingLine(const Finding& finding) {
  // A runtime that is not there is a runtime not installed; other items
  // were not collected on this machine.
  std::wstring value = finding.value;
  if (finding.verdict == Verdict::NotCollected) {
    value = finding.requirement.rule == Rule::Present ? L"not installed" : L"not collected";
  }
  // Example: a warn requirement on "OpenGL version" at least version 4.5, found as "4.1", gives
  // "WARN OpenGL version: 4.1, version 4.5 or later needed".
  std::wstring line = FindingStatus(finding) + L" " + finding.requirement.item + L": " + value + L", " +
                      RuleText(finding.requirement);
  // The remedy is for what is wrong.
  if (finding.verdict != Verdict::Met && !finding.requirement.message.empty()) {
    line += L" (" + finding.requirement.message + L")";
  }
  return line;
}

bool AnyFailed(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings) {
    // A warning never counts here, while a fail requirement whose item was not collected does.
    if (finding.verdict != Verdict::Met && finding.requirement.severity == Severity::Fail) return true;
  }
  return false;
}

}  // namespace report
