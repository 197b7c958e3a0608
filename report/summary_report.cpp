/*
 * Builds the summary report's text from the collected results, turns it into Latin-1 bytes with
 * CRLF line ends, and writes it through the platform's output files. WriteSummaryReport runs the
 * steps in order: it makes the file name from the selected item, reads today's date once, then
 * calls SummaryReportText, EncodeReportText and WriteReportFile. WriteReportFile returns a
 * ReportOutcome holding the status text, the full path and any failure reason. Each section is a
 * heading framed by rules, followed by either its entries or the no-data line; SectionHasData
 * picks which.
 */
#include "report/summary_report.h"

#include <array>
#include <cstdint>
#include <memory>

#include "model/edition.h"

namespace report {

namespace {

// Used both when the name is refused and when Create gives back no file.
constexpr std::wstring_view kCreateFailed = L"Error creating summary report file";
// One message for whatever stops the report once the file exists: a failed
// write or a failed close.
constexpr std::wstring_view kWriteFailed = L"Disk full while accessing %1.";
constexpr std::wstring_view kReportCreated = L"Summary report created";
constexpr std::wstring_view kNoData = L"\tNo data exists for report\n";

// Indexed by the month minus one, so a month of 1 gives January.
constexpr std::array<std::wstring_view, 12> kMonths = {
    L"January", L"February", L"March",     L"April",   L"May",      L"June",
    L"July",    L"August",   L"September", L"October", L"November", L"December"};

// Writes a blank line, a rule of ruleLength '=' signs, the heading, the same rule again, then a
// blank line. The caller gives the rule's length; it is not taken from the heading.
void AppendHead(std::wstring& out, std::size_t ruleLength, std::wstring_view heading) {
  const std::wstring rule(ruleLength, L'=');
  out += L'\n';
  out += rule;
  out += L'\n';
  out += heading;
  out += L'\n';
  out += rule;
  out += L"\n\n";
}

// Lists every entry of every record in the category, in list order. Two records of one category
// therefore print as one run of tab-indented "display - value" lines. Null records are skipped.
void AppendEntries(std::wstring& out, const OwningList<SystemInfoResults>& results, InfoCategory category) {
  for (const auto& record : results) {
    if (!record || record->category != category) continue;
    for (const InfoEntry& entry : record->entries) {
      out += L'\t';
      out += entry.display;
      out += L" - ";
      out += entry.value;
      out += L'\n';
    }
  }
}

// The caller decides hasData. A section that has data but no entries prints nothing under its
// heading.
void AppendBody(std::wstring& out, const OwningList<SystemInfoResults>& results, InfoCategory category,
                bool hasData) {
  if (hasData) {
    AppendEntries(out, results, category);
  } else {
    out += kNoData;
  }
}

// The report belongs in the working directory. A selected item's text with a
// path separator would send it elsewhere, and a colon would name a drive or
// a hidden stream of another file on Windows; such a name is treated like
// any other name that cannot be created.
bool IsBareFileName(const std::wstring& name) {
  // The explicit length of 4 keeps the NUL in the set. A view built from the literal alone would
  // stop at the NUL and check only three characters.
  return name.find_first_of(std::wstring_view(L"\\/:\0", 4)) == std::wstring::npos;
}

// Puts the full path in place of the first %1.
std::wstring WriteFailedMessage(const std::wstring& fullPath) {
  std::wstring message(kWriteFailed);
  message.replace(message.find(L"%1"), 2, fullPath);
  return message;
}

}  // namespace

bool SectionHasData(const OwningList<SystemInfoResults>& results, bool systemInfoCollected, InfoCategory category) {
  // The two machine sections follow only the collection flag, whatever the list holds.
  if (category == CategoryHardware || category == CategoryOperatingSystem) return systemInfoCollected;
  for (const auto& record : results) {
    // A record counts even when its entries are empty.
    if (record && record->category == category) return true;
  }
  return false;
}

std::wstring ReportFileName(const std::optional<std::wstring>& selectedItem) {
  if (!selectedItem) return L"Velotrace Inspector summary.txt";
  return L"Velotrace Inspector summary for " + *selectedItem + L".txt";
}

std::wstring FormatReportDate(platform::LocalDate date) {
  std::wstring out =
      date.month >= 1 && date.month <= 12 ? std::wstring(kMonths[static_cast<std::size_t>(date.month - 1)]) : L"?";
  out += L' ';
  // Days 0 to 9 get a leading zero, so 5 prints as "05". A negative day is printed without
  // padding.
  if (date.day >= 0 && date.day < 10) out += L'0';
  out += std::to_wstring(date.day);
  out += L", ";
  out += std::to_wstring(date.year);
  return out;
}

std::wstring SummaryReportText(const OwningList<SystemInfoResults>& results, bool systemInfoCollected,
                               const std::optional<std::wstring>& selectedItem, platform::LocalDate date) {
  // Each rule is as long as its longest heading: "Velotrace profile" has 17 characters and
  // "Velotrace for SOLIDWORKS profile" has 32.
  constexpr std::size_t kRule = 17;
  constexpr std::size_t kLongRule = 32;
  std::wstring out = L"Velotrace Inspector Summary Report\n";
  out += FormatReportDate(date);
  out += L"\n\n";

  AppendHead(out, kRule, L"Hardware profile");
  AppendBody(out, results, CategoryHardware, SectionHasData(results, systemInfoCollected, CategoryHardware));
  AppendHead(out, kRule, L"OS profile");
  AppendBody(out, results, CategoryOperatingSystem,
             SectionHasData(results, systemInfoCollected, CategoryOperatingSystem));
  AppendHead(out, kRule, L"Velotrace profile");
  AppendBody(out, results, CategoryProduct, SectionHasData(results, systemInfoCollected, CategoryProduct));
  // With no selected item, the add-in section is left out.
  if (selectedItem && IsAddInEdition(*selectedItem)) {
    AppendHead(out, kLongRule, L"Velotrace for SOLIDWORKS profile");
    AppendBody(out, results, CategoryAddIn, SectionHasData(results, systemInfoCollected, CategoryAddIn));
  }
  return out;
}

std::string EncodeReportText(std::wstring_view text) {
  std::string out;
  // Reserves one extra byte per eight characters for the carriage returns that line feeds gain.
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint32_t>(text[i]);
    if (code > 0xFF) {
      // A UTF-16 surrogate pair is one character, and one '?', as on a
      // build whose wide characters hold it whole.
      const bool highSurrogate = code >= 0xD800 && code <= 0xDBFF;
      if (highSurrogate && i + 1 < text.size()) {
        const auto next = static_cast<std::uint32_t>(text[i + 1]);
        // A high surrogate with no low one after it gives a single '?', and so does a lone low
        // surrogate.
        if (next >= 0xDC00 && next <= 0xDFFF) ++i;
      }
      out += '?';
      continue;
    }
    // Example: "a\nb" becomes the bytes a, CR, LF, b.
    if (code == L'\n') out += '\r';
    out += static_cast<char>(static_cast<unsigned char>(code));
  }
  return out;
}

ReportOutcome WriteReportFile(platform::OutputFiles& files, const std::wstring& name, const std::string& bytes) {
  // The path is resolved before the name is checked, so every failed outcome can still say where
  // the file would have gone.
  const std::wstring path = files.FullPath(name);
  if (!IsBareFileName(name)) {
    return ReportOutcome{false, std::wstring(kCreateFailed), path,
                         L"the version's name holds a character that cannot stand in a file name"};
  }
  const std::unique_ptr<platform::OutputFile> file = files.Create(name);
  if (!file) return ReportOutcome{false, std::wstring(kCreateFailed), path, files.FailureReason()};

  // The file is closed even after a failed write.
  const bool written = file->Write(bytes);
  // A failed write is the reason even when the close fails as well.
  std::wstring reason = written ? L"" : file->FailureReason();
  const bool closed = file->Close();
  // The close's reason is taken only when the write succeeded, so it never replaces a failed
  // write's reason.
  if (written && !closed) reason = file->FailureReason();
  if (!written || !closed) return ReportOutcome{false, WriteFailedMessage(path), path, reason};
  return ReportOutcome{true, std::wstring(kReportCreated), path, L""};
}

ReportOutcome WriteSummaryReport(const OwningList<SystemInfoResults>& results, bool systemInfoCollected,
                                 const std::optional<std::wstring>& selectedItem, platform::Clock& clock,
                                 platform::OutputFiles& files) {
  const std::wstring name = ReportFileName(selectedItem);
  // The date is read once and is used only for the report's date line.
  const platform::LocalDate today = clock.Today();
  return WriteReportFile(files, name,
                         EncodeReportText(SummaryReportText(results, systemInfoCollected, selectedItem, today)));
}

}  // namespace report
