/*
 * Tests the system-information model and the text helpers around it: CSysInfo's result records,
 * the emptying of product results between runs, the order in which the lists destroy their
 * records, and the ASCII lowering, hex, number and UTF-16 conversions. Most tests are tables of
 * input and expected output, checked in a loop that names the failing case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "model/sys_info.h"
#include "base/text.h"
#include "base/utf.h"

namespace {

TEST(AddResult, AppendsOneRecordWithOneEntryInOrder) {
  CSysInfo info;
  info.AddResult(L"Processor", L"Some CPU", CategoryHardware);
  info.AddResult(L"", L"", CategoryOperatingSystem);
  ASSERT_EQ(info.results.size(), 2u);
  EXPECT_EQ(info.results[0]->category, CategoryHardware);
  EXPECT_EQ(info.results[0]->entries, (InfoEntryList{{L"Processor", L"Some CPU"}}));
  // Two empty texts still make a record with one entry.
  EXPECT_EQ(info.results[1]->category, CategoryOperatingSystem);
  EXPECT_EQ(info.results[1]->entries, (InfoEntryList{{L"", L""}}));
}

// A start-up collection and three version choices: every run's product
// records stay, but only the last run's still have entries.
TEST(EmptyProductResults, KeepsRecordsAndEmptiesOnlyProductCategories) {
  CSysInfo info;
  // A declared product item with one entry, which EmptyProductResults must empty as well.
  auto product = std::make_unique<VelotraceSettings>();
  product->name = L"VERSION";
  product->entries.push_back({L"declared", L"key"});
  info.productItems.push_back(std::move(product));
  info.AddResult(L"Processor", L"x", CategoryHardware);
  info.AddResult(L"OS", L"y", CategoryOperatingSystem);

  // Run 0 is the start-up collection. Runs 1 to 3 first empty the product results, then each adds
  // one product record and one add-in record. That gives 2 + 4 × 2 = 10 records, and only run 3's
  // two keep entries, both valued "3".
  for (int run = 0; run < 4; ++run) {
    if (run > 0) info.EmptyProductResults();
    info.AddResult(L"Version", std::to_wstring(run), CategoryProduct);
    info.AddResult(L"module.dll", std::to_wstring(run), CategoryAddIn);
  }

  ASSERT_EQ(info.results.size(), 10u);
  EXPECT_TRUE(info.productItems[0]->entries.empty());
  int withEntries = 0;
  for (const auto& result : info.results) {
    if (result->category == CategoryProduct || result->category == CategoryAddIn) {
      if (!result->entries.empty()) {
        ++withEntries;
        EXPECT_EQ(result->entries[0].value, L"3");
      }
    } else {
      EXPECT_EQ(result->entries.size(), 1u) << "hardware and OS results are never emptied";
    }
  }
  EXPECT_EQ(withEntries, 2);
}

// The holder deletes its records through their virtual destructors, list by
// list in reverse order of declaration, and skips empty slots.
std::vector<std::string>* g_destroyed = nullptr;

// Tracked writes its label when destroyed, which shows the order of deletion. Its destructor is
// marked override, which compiles only when the base's destructor is virtual.
template <typename Base>
struct Tracked : Base {
  explicit Tracked(std::string n) : label(std::move(n)) {}
  ~Tracked() override { g_destroyed->push_back(label); }
  std::string label;
};

TEST(CSysInfo, DestroysListsInReverseOrderThroughVirtualDestructors) {
  std::vector<std::string> destroyed;
  g_destroyed = &destroyed;
  {
    CSysInfo info;
    info.hardwareItems.push_back(std::make_unique<Tracked<Hardware>>("hardware"));
    // A null slot must be skipped without a crash and leaves no label.
    info.hardwareItems.push_back(nullptr);
    info.osItems.push_back(std::make_unique<Tracked<OperatingSystem>>("os"));
    info.productItems.push_back(std::make_unique<Tracked<VelotraceSettings>>("product"));
    info.addInItems.push_back(std::make_unique<Tracked<VTfSWSettings>>("addin"));
    info.results.push_back(std::make_unique<Tracked<SystemInfoResults>>("result"));
  }
  // Cleared so that no later destructor writes into the vector after it is gone.
  g_destroyed = nullptr;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"result", "addin", "product", "os", "hardware"}));
}

TEST(Text, LowerAsciiChangesOnlyAToZ) {
  EXPECT_EQ(text::LowerAscii(L"Velotrace 2024 SP1 \u00C4\u0130Z"), L"velotrace 2024 sp1 \u00C4\u0130z");
}

TEST(Text, Hex8IsEightLowerCaseDigits) {
  EXPECT_EQ(text::Hex8(0), L"00000000");
  // Letters come out in lower case, padded with zeros to eight digits.
  EXPECT_EQ(text::Hex8(0xC00CEE3Bu), L"c00cee3b");
  EXPECT_EQ(text::Hex8(0x1Fu), L"0000001f");
}

TEST(Text, NumbersAreWrittenAndReadAsPrintfAndStrtodDoInTheCLocale) {
  // Rounds to six decimals: -0.0000004 keeps its minus sign as -0.000000, 2.0000006 rounds up, and
  // 1e20 prints in full with no exponent.
  EXPECT_EQ(text::FixedSix(1.5), L"1.500000");
  EXPECT_EQ(text::FixedSix(-0.0000004), L"-0.000000");
  EXPECT_EQ(text::FixedSix(2.0000006), L"2.000001");
  EXPECT_EQ(text::FixedSix(1e20), L"100000000000000000000.000000");

  struct Case {
    std::wstring text;
    std::optional<double> want;
  };
  // The longest leading number is read, as strtod reads it. Leading blanks and a sign are allowed
  // and trailing text is ignored. "1,5" gives 1 because the C locale's decimal point is a dot, and
  // "1e" gives 1 once the bare exponent is dropped. No digits, or an overflow such as 1e999, gives
  // nullopt.
  const std::vector<Case> cases = {
      {L"1610612736", 1610612736.0}, {L" \t+1.5GB", 1.5},   {L"-2e3 bytes", -2000.0}, {L"1,5", 1.0},
      {L".25", 0.25},                {L"7.", 7.0},           {L"1e", 1.0},            {L"abc", std::nullopt},
      {L"", std::nullopt},           {L"1e999", std::nullopt}, {L"-", std::nullopt},
  };
  for (const Case& c : cases) {
    // The message narrows each wide unit by itself, which is enough for these ASCII patterns.
    EXPECT_EQ(text::LeadingReal(c.text), c.want) << std::string(c.text.begin(), c.text.end());
  }
}

// A wide text of the given code units, surrogates among them: a wide literal
// cannot name a surrogate.
std::wstring Units(std::initializer_list<unsigned> units) {
  std::wstring out;
  // Each code unit becomes one wchar_t as it stands, with no check that it pairs.
  for (const unsigned unit : units) out.push_back(static_cast<wchar_t>(unit));
  return out;
}

TEST(Text, FromUtf16LeReadsUnitsUpToTheFirstNul) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::wstring want;
  };
  // Bytes are read as little-endian pairs, low byte first, so {0, 0x4E} is the unit 0x4E00. A NUL
  // byte ends nothing; only a whole zero unit does.
  const Case cases[] = {
      {"terminated text", {'O', 0, 'k', 0, 0, 0}, L"Ok"},
      {"no terminator", {'O', 0, 'k', 0}, L"Ok"},
      {"stops at the first NUL unit", {'a', 0, 0, 0, 'b', 0, 0, 0}, L"a"},
      {"a NUL byte inside a unit is no end", {0, 0x4E, 'x', 0}, L"\u4E00x"},
      {"odd trailing byte ignored", {'a', 0, 'b'}, L"a"},
      {"empty", {}, L""},
      {"surrogate pair is one character", {0x3D, 0xD8, 0x00, 0xDE, '!', 0}, L"\U0001F600!"},
      {"lone high surrogate", {0x3D, 0xD8, 'x', 0}, Units({0xD83D, 'x'})},
      {"high surrogate at the end", {'x', 0, 0x3D, 0xD8}, Units({'x', 0xD83D})},
      {"lone low surrogate", {0x00, 0xDE, 0x3D, 0xD8, 0x00, 0xDE}, Units({0xDE00}) + L"\U0001F600"},
      {"high surrogate before the terminator", {0x3D, 0xD8, 0, 0, 0x00, 0xDE}, Units({0xD83D})},
  };
  for (const Case& c : cases) EXPECT_EQ(text::FromUtf16Le(c.bytes), c.want) << c.name;
}

// Names read from the registry or a resource are handed back to find what
// they name: whatever their units, the way back gives the same units, and
// different units stay different texts. People see a character that is not
// there, in UTF-8 as in the report.
TEST(Text, Utf16UnitsSurviveTheWideTextWhateverTheyAre) {
  // Lone high and low surrogates, U+FFFD itself, a reversed pair, a pair followed by a second low
  // surrogate, and the highest valid pair.
  const std::u16string cases[] = {
      {char16_t(0xD830)},
      {char16_t(0xD800)},
      {char16_t(0xDC00)},
      {char16_t(0xFFFD)},
      {char16_t(0xDC00), char16_t(0xD800)},
      {u'a', char16_t(0xD83D), char16_t(0xDE00), char16_t(0xDE00), u'z'},
      {char16_t(0xDBFF), char16_t(0xDFFF)},
  };
  std::set<std::wstring> seen;
  for (const std::u16string& units : cases) {
    // Each case must come back as the same units and give a wide text distinct from every earlier
    // case's. A lone surrogate must not collapse into U+FFFD, which is also among the cases.
    const std::wstring wide = text::FromUtf16(units);
    EXPECT_EQ(text::ToUtf16(wide), units) << text::ToUtf8(wide);
    EXPECT_TRUE(seen.insert(wide).second) << text::ToUtf8(wide);
  }
  // In UTF-8 a lone surrogate is written as the replacement character U+FFFD, whose bytes are EF
  // BF BD.
  EXPECT_EQ(text::ToUtf8(text::FromUtf16(u"a\xD830z")), "a\xEF\xBF\xBDz");
}

}  // namespace
