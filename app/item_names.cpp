#include "app/item_names.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "base/wildcard.h"

namespace app {

namespace {

// The names the probes and product collections give, whatever config.xml
// calls its items.
const wchar_t* const kFixedNames[] = {
    L"# Monitors", L"Monitor", L"Resolution", L"Administrator rights", L"Velotrace Version",
    L"Use Windows temp directory", L"Temp directory", L"Graphics support", L"Hardware Acceleration Disabled",
    L"Front Buffer Disabled", L"Install directory", L"User directory", L"Shared directory", L"Start-up config",
    L"Non-Velotrace App", L"Non-Velotrace C-Hook", L"File Version", L"Function Table"};

// The words every name of a runtime probe holds, as it looks for them.
const std::vector<std::vector<std::wstring>> kRuntimeWords = {{L"microsoft", L"visual", L"c++", L"redistributable"},
                                                              {L"microsoft", L".net", L"framework"}};

// The pattern finds the name, or names one of its numbered values.
bool Matches(const std::wstring& pattern, const std::wstring& name) {
  return text::MatchesWildcard(pattern, name) || text::MatchesWildcard(name + L"(*)", pattern);
}

template <typename List>
bool AnyEntryMatches(const List& items, const std::wstring& pattern) {
  for (const auto& item : items) {
    if (!item) continue;
    for (const InfoEntry& entry : item->entries) {
      if (Matches(pattern, entry.display)) return true;
    }
  }
  return false;
}

}  // namespace

bool CanCollect(const CSysInfo& declared, const std::wstring& pattern) {
  if (AnyEntryMatches(declared.hardwareItems, pattern) || AnyEntryMatches(declared.osItems, pattern) ||
      AnyEntryMatches(declared.addInItems, pattern)) {
    return true;
  }
  if (std::any_of(std::begin(kFixedNames), std::end(kFixedNames),
                  [&](const wchar_t* name) { return Matches(pattern, name); })) {
    return true;
  }
  const std::wstring lowered = text::LowerAscii(pattern);
  return std::any_of(kRuntimeWords.begin(), kRuntimeWords.end(), [&](const std::vector<std::wstring>& words) {
    return std::all_of(words.begin(), words.end(),
                       [&](const std::wstring& word) { return lowered.find(word) != std::wstring::npos; });
  });
}

}  // namespace app
