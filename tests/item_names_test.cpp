/*
 * Checks app::CanCollect against a declared set holding one hardware item and one operating-system
 * item. Each case pairs a requirement pattern with whether it may be collected, and the loop
 * reports any mismatch under the case's name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/item_names.h"

namespace {

// The items of a small config.xml: what the requirements may name.
void Declare(CSysInfo& declared) {
  // Each entry pairs the text the cases name the item by with a second key. No case uses the
  // second keys.
  auto memory = std::make_unique<Hardware>();
  memory->name = L"MEMORY";
  memory->entries.push_back({L"Total physical memory", L"TotalPhysicalMemory"});
  declared.hardwareItems.push_back(std::move(memory));
  auto os = std::make_unique<OperatingSystem>();
  os->name = L"OS";
  os->entries.push_back({L"Hotfix", L"HotFixID"});
  declared.osItems.push_back(std::move(os));
}

TEST(CanCollect, DeclaredItemsProbesAndRuntimesButNotAMisspelling) {
  struct Case {
    const char* name;
    std::wstring pattern;
    bool want;
  };
  const Case cases[] = {
      {"a declared item", L"Total physical memory", true},
      {"... in other letter case", L"total PHYSICAL memory", true},
      {"... by a pattern", L"Total*", true},
      {"a numbered value of a declared item", L"Hotfix(2)", true},
      {"a probe's own name", L"Administrator rights", true},
      {"the monitors' count", L"# Monitors", true},
      {"a product collection's name", L"Velotrace Version", true},
      {"a runtime by its words", L"Microsoft Visual C++ 2015-2022 Redistributable (x64)*", true},
      {"a .NET runtime", L"Microsoft .NET Framework 4.8*", true},
      {"a misspelt item", L"Total physical memroy", false},
      {"an item of another config.xml", L"Video memory", false},
      {"a runtime without its words", L"Visual C++ 2015*", false},
  };
  CSysInfo declared;
  Declare(declared);
  // The case's name goes with each failure, so a wrong verdict names its pattern while the loop
  // still checks the remaining cases.
  for (const Case& c : cases) EXPECT_EQ(app::CanCollect(declared, c.pattern), c.want) << c.name;
}

}  // namespace
