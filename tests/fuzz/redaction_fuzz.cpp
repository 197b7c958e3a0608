// Fuzzes what --redact does to the values of a report: the input's lines are
// values of items that show serial numbers, user names, addresses and
// nothing in particular. A value shown by an identifying item becomes a
// placeholder, the same for the same value; no text makes the scan fail or
// loop.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/utf.h"
#include "report/redaction.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsPlaceholder(const std::wstring& value) {
  return value.size() >= 3 && value.front() == L'<' && value.back() == L'>';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring input = text::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  CSysInfo model;
  auto item = std::make_unique<Hardware>();
  item->name = L"PC";
  item->query = L"SELECT * FROM Win32_ComputerSystem";
  item->entries = {{L"Name", L"Name"}, {L"Serial", L"SerialNumber"}, {L"User", L"UserName"},
                   {L"Address", L"IPAddress"}, {L"Other", L"Model"}};
  model.hardwareItems.push_back(std::move(item));
  const wchar_t* displays[] = {L"Name", L"Serial", L"User", L"Address", L"Other"};
  std::size_t start = 0;
  for (std::size_t n = 0; start <= input.size(); ++n) {
    std::size_t end = input.find(L'\n', start);
    if (end == std::wstring::npos) end = input.size();
    model.AddResult(displays[n % 5], input.substr(start, end - start), CategoryHardware);
    start = end + 1;
  }
  report::Redactor redactor(model, {L"ws-01"});
  std::map<std::wstring, std::wstring> serials;
  std::vector<std::wstring> before;
  for (const auto& result : model.results) before.push_back(result->entries[0].value);
  redactor.Results(model.results);
  for (std::size_t i = 0; i < model.results.size(); ++i) {
    const InfoEntry& entry = model.results[i]->entries[0];
    const std::wstring_view trimmed = text::Trim(std::wstring_view(before[i]), text::kSpaceAndTab);
    if (entry.display == L"Serial" && !trimmed.empty() && trimmed != L"?") {
      Check(IsPlaceholder(entry.value));
      const auto [known, added] = serials.emplace(before[i], entry.value);
      Check(added || known->second == entry.value);
    }
    redactor.Text(entry.value);
  }
  return 0;
}
