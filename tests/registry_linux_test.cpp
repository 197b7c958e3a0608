/*
 * Checks the Linux registry backend that reads a Wine prefix's text hives. ParseRegistryHive turns
 * a hive's text into a tree of keys and typed values. WineRegistry answers the Windows-style calls
 * on top of it: open a key by root, path and view, enumerate its subkeys, query a value against a
 * byte limit, and close the small integer handles it gives out. The helpers here follow the
 * callers' open, query, close order and turn failures into texts and markers that compare
 * directly. Fixtures come from a prefix in the source tree or from temporary prefixes written per
 * test, and a last test has Wine itself write a prefix when wine is installed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "base/utf.h"
#include "platform/linux/registry_hive.h"
#include "platform/linux/registry_linux.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using platform::linux_backend::FileTimeFromUnix;
using platform::linux_backend::ParseRegistryHive;
using platform::linux_backend::RegistryHiveKey;
using platform::linux_backend::RegistryHiveValue;
using platform::linux_backend::WineRegistry;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// Writes each UTF-16 unit low byte first, with no terminator; u"A" gives {0x41, 0x00}.
Bytes Utf16(std::u16string_view text) {
  Bytes bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

// The bytes Windows stores for a string value: UTF-16LE and a NUL unit.
Bytes Utf16z(std::u16string_view text) {
  // u"ok" gives 6F 00 6B 00 00 00, and an empty text gives just {0, 0}, as the empty-string case
  // expects.
  Bytes bytes = Utf16(text);
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// VELOINSPECT_SOURCE_DIR comes from the build, so the fixture prefix is read in place from the
// source tree.
const fs::path kFixturePrefix = fs::path(VELOINSPECT_SOURCE_DIR) / "tests/data/wineprefix";

// A prefix directory of its own, removed with the test.
class TempPrefix {
 public:
  // Overwrites the file in binary mode, so no line endings are translated. The temporary stream is
  // flushed and closed at the end of the statement, so the registry sees the full text on its next
  // read.
  void Write(const char* file, std::string_view text) const {
    std::ofstream(dir_.Path() / file, std::ios::binary) << text;
  }
  const fs::path& dir() const { return dir_.Path(); }

 private:
  fakes::TempDir dir_{"veloinspect-wine"};
};

// One value read the way the callers do: open, query, close.
struct Read {
  // The starting status and type are not results of a query; they remain if the open fails and the
  // query never runs.
  long status = -1;
  std::uint32_t type = 0xFFFFFFFF;
  Bytes data;
};

// The default limit of 520 bytes holds 259 UTF-16 units plus a NUL unit, the exact boundary
// PathsAndBufferLimits tests.
Read ReadValue(Registry& registry, RegistryRoot root, const std::wstring& path, RegistryView view,
               const std::wstring& name, std::size_t maxBytes = 520) {
  Read read;
  RegistryKey key = kNoKey;
  read.status = registry.OpenKey(root, path, view, key);
  // A failed open leaves no handle, so the helper returns without querying or closing.
  if (read.status != kRegSuccess) return read;
  read.status = registry.QueryValue(key, name, maxBytes, read.data, read.type);
  // The close is checked here, so every read also proves its handle closes cleanly.
  EXPECT_EQ(registry.CloseKey(key), kRegSuccess);
  return read;
}

std::wstring ReadText(Registry& registry, RegistryRoot root, const std::wstring& path, RegistryView view,
                      const std::wstring& name) {
  const Read read = ReadValue(registry, root, path, view, name);
  // A failure turns into its status number in angle brackets, so expected lists can mix read texts
  // and failures, as "<2>" in the discovery test does.
  return read.status == kRegSuccess ? text::FromUtf16Le(read.data) : L"<" + std::to_wstring(read.status) + L">";
}

struct Subkey {
  std::wstring name;
  FileTime lastWrite;
  // The defaulted comparison compares name and time, so the enumeration test checks both at once.
  bool operator==(const Subkey&) const = default;
};

// The subkeys of an open key, by index until enumeration stops.
std::vector<Subkey> Enumerate(Registry& registry, RegistryKey key) {
  std::vector<Subkey> subkeys;
  std::wstring name;
  FileTime lastWrite = 0;
  // Each call asks for index i with room for 260 units. Any status other than success ends the
  // list, including the status for no more items.
  for (std::uint32_t i = 0; registry.EnumKey(key, i, 260, name, lastWrite) == kRegSuccess; ++i) {
    subkeys.push_back({name, lastWrite});
  }
  return subkeys;
}

std::vector<std::wstring> SubkeyNames(Registry& registry, RegistryRoot root, const std::wstring& path,
                                      RegistryView view) {
  RegistryKey key = kNoKey;
  // A failed open yields a one-entry marker list that no real listing equals; the last test relies
  // on it.
  if (registry.OpenKey(root, path, view, key) != kRegSuccess) return {L"<cannot open>"};
  std::vector<std::wstring> names;
  for (const Subkey& subkey : Enumerate(registry, key)) names.push_back(subkey.name);
  // The close status is not checked here, unlike in ReadValue.
  registry.CloseKey(key);
  return names;
}

// Walks one name per step. Once a step finds nothing, the result stays empty. An empty path
// returns the root itself.
std::optional<RegistryHiveKey> FindPath(const RegistryHiveKey& root, std::initializer_list<const wchar_t*> path) {
  std::optional<RegistryHiveKey> key = root;
  for (const wchar_t* name : path) {
    if (!key) return std::nullopt;
    key = key->FindSubkey(name);
  }
  return key;
}

std::vector<std::wstring> SubkeyNamesOf(const RegistryHiveKey& key) {
  std::vector<std::wstring> names;
  // Lists subkeys by index, so the result shows the order the parser stored them in.
  for (std::size_t i = 0; i < key.SubkeyCount(); ++i) names.push_back(key.Subkey(i).name);
  return names;
}

TEST(RegistryHive, DecodesEveryValueFormWineWrites) {
  struct Case {
    const char* name;
    std::string line;
    std::wstring valueName;
    std::uint32_t type;
    Bytes data;
  };
  // Expected data is the stored bytes. Hex escapes take one to four digits, and two escaped
  // surrogate units join into one character. An \x with no digit stands for a plain x. Octal takes
  // up to three digits, so \0012 is unit 1 followed by '2'. A byte that is not valid UTF-8 becomes
  // U+FFFD. Dwords are stored little-endian.
  const Case cases[] = {
      {"plain string", R"("Name"="Hello")", L"Name", kRegSz, Utf16z(u"Hello")},
      {"C escapes", R"("E"="a\\b \"q\" \n\r\t\0z\a\e")", L"E", kRegSz, Utf16z(u"a\\b \"q\" \n\r\t\0z\a\x1b"sv)},
      {"hex escapes of one to four digits", R"("X"="Caf\xe9 \x00e9a \x2014\xd83d\xde00 \xz")", L"X", kRegSz,
       Utf16z(u"Caf\u00e9 \u00e9a \u2014\U0001F600 xz")},
      {"octal escapes", R"("O"="\1\0012\101")", L"O", kRegSz, Utf16z(u"\x01\x01" u"2A")},
      {"other escaped characters stand for themselves", R"("Q"="\[\]\q")", L"Q", kRegSz, Utf16z(u"[]q")},
      {"UTF-8 taken as written", "\"U\"=\"Gr\xC3\xBC\xC3\x9F\xF0\x9F\x98\x80 \xFF\"", L"U", kRegSz,
       Utf16z(u"Gr\u00fc\u00df\U0001F600 \uFFFD")},
      {"escapes in the value name", R"("\x00dcber\\sicht \"x\""="")", L"\u00dcber\\sicht \"x\"", kRegSz, Utf16z(u"")},
      {"default value", R"(@="chm.file")", L"", kRegSz, Utf16z(u"chm.file")},
      {"empty string", R"("Empty"="")", L"Empty", kRegSz, Bytes{0, 0}},
      {"dword", "\"D\"=dword:0000000a", L"D", kRegDword, Bytes{0x0a, 0, 0, 0}},
      {"dword in capitals", "\"D\"=dword:DEADBEEF", L"D", kRegDword, Bytes{0xef, 0xbe, 0xad, 0xde}},
      {"empty binary", "\"B\"=hex:", L"B", kRegBinary, Bytes{}},
      {"binary over continuation lines", "\"B\"=hex:01,02,\\\n  03,\\\n  ff", L"B", kRegBinary,
       Bytes{1, 2, 3, 0xff}},
      {"expandable string as hex(2)", "\"P\"=hex(2):25,00,41,00,00,00", L"P", kRegExpandSz, Bytes{0x25, 0, 0x41, 0, 0, 0}},
      {"expandable string as str(2)", R"("P"=str(2):"%SystemRoot%\\x")", L"P", kRegExpandSz, Utf16z(u"%SystemRoot%\\x")},
      {"multi-string as hex(7)", "\"M\"=hex(7):61,00,00,00,62,00,00,00,00,00", L"M", kRegMultiSz,
       Bytes{0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
      {"multi-string as str(7)", R"("M"=str(7):"a\0b\0")", L"M", kRegMultiSz, Utf16z(u"a\0b\0"sv)},
      {"qword", "\"Q\"=hex(b):e5,d4,c3,b2,a1,f0,d9,01", L"Q", kRegQword,
       Bytes{0xe5, 0xd4, 0xc3, 0xb2, 0xa1, 0xf0, 0xd9, 0x01}},
      {"a type of the program's own", "\"T\"=hex(100000):7", L"T", 0x100000, Bytes{7}},
      {"carriage return at the line end", "\"C\"=\"x\"\r", L"C", kRegSz, Utf16z(u"x")},
  };
  for (const Case& c : cases) {
    // Every case gets the version header and a key K ahead of its one line, so the value must land
    // under K.
    const auto hive = ParseRegistryHive("WINE REGISTRY Version 2\n\n[K] 0\n" + c.line + "\n");
    const std::optional<RegistryHiveKey> key = hive->Root().FindSubkey(L"K");
    ASSERT_TRUE(key) << c.name;
    // Exactly one value is expected, so a case that split one line into two values would fail
    // here.
    ASSERT_EQ(key->Values().size(), 1u) << c.name;
    EXPECT_EQ(key->Values()[0].name, c.valueName) << c.name;
    EXPECT_EQ(key->Values()[0].type, c.type) << c.name;
    EXPECT_EQ(key->Values()[0].data, c.data) << c.name;
  }
}

// Every bad line is dropped on its own: the value after it still arrives.
TEST(RegistryHive, SkipsMalformedValueLinesAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string line;
  };
  const Case cases[] = {
      {"unterminated text", R"("bad"="abc)"},
      {"unterminated name", R"("bad=1)"},
      {"no equals sign", R"("bad" "x")"},
      {"unknown form", R"("bad"=qword:1)"},
      {"dword of nine digits", R"("bad"=dword:123456789)"},
      {"dword with trailing junk", R"("bad"=dword:12x)"},
      {"dword without digits", R"("bad"=dword:)"},
      {"bad hex digit", R"("bad"=hex:0g)"},
      {"hex byte of three digits", R"("bad"=hex:123)"},
      {"empty byte between commas", R"("bad"=hex:01,,02)"},
      {"unclosed type", R"("bad"=hex(2:01)"},
      {"type of nine digits", R"("bad"=hex(123456789):01)"},
      {"str form without quotes", R"("bad"=str(2):abc)"},
      {"text after a continuation mark", R"("bad"=hex:01,\ 02)"},
      {"continuation broken by a value line", "\"bad\"=hex:01,\\\n\"other\"=\"x\""},
      {"continued value before", "\"long\"=hex:01,\\\n  02,\\\n\n\"bad\"=hex:0g"},
  };
  for (const Case& c : cases) {
    // These hives have no version header, so parsing must not depend on it. The good "after" line
    // follows each bad one.
    const auto hive = ParseRegistryHive("[K] 0\n" + c.line + "\n\"after\"=\"ok\"\n");
    const std::optional<RegistryHiveKey> key = hive->Root().FindSubkey(L"K");
    ASSERT_TRUE(key) << c.name;
    EXPECT_FALSE(key->FindValue(L"bad")) << c.name;
    const auto after = key->FindValue(L"after");
    ASSERT_TRUE(after) << c.name;
    EXPECT_EQ(after->data, Utf16z(u"ok")) << c.name;
    // A lookup decodes only the data of the name it asks for; it must find
    // what reading every value finds.
    for (const RegistryHiveValue& value : key->Values()) {
      // FindValue must return the same data as the full Values() list for every name that
      // survived.
      const auto found = key->FindValue(value.name);
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(found->data, value.data) << c.name;
    }
  }
}

TEST(RegistryHive, BuildsTheTreeInFileOrderAndMergesKeysOfOneName) {
  // Inside the raw string, a doubled backslash is the hive's escaped path separator. The text
  // holds an orphan value, a key line missing its closing bracket, names that differ only in case,
  // a repeated value name, a run of separators, and the root written as [].
  const std::string hive = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\Machine

#arch=win64
"orphan"="before any key"

[Software\\BRENNICK, INC.\\Velotrace 2023] 1700000000
#time=1d9f0a1b2c3d4e5
"Directory"="C:\\one"

[Software\\Zeta] 1600000000
"A"="1"

[software\\brennick, inc.] 1700000100
"LastInstalledVersion"="Velotrace 2023"

[SOFTWARE\\Brennick, Inc.\\Alpha] 0
"Directory"="C:\\two"
"directory"="C:\\three"

[Software\\Broken
"stray"="belongs to no key"
#time=1

[Software\\\x00dcber] 1

[System\\\\Select\\] 1
"Current"=dword:00000001

[] 2
@="root default"
)";
  const auto parsed = ParseRegistryHive(hive);
  const RegistryHiveKey root = parsed->Root();

  // Top-level keys appear in the order the file first implies them, Software before System.
  EXPECT_EQ(SubkeyNamesOf(root), (std::vector<std::wstring>{L"Software", L"System"}));
  ASSERT_EQ(root.Values().size(), 1u) << "only the root's own default value, not the orphan";
  EXPECT_EQ(root.Values()[0].data, Utf16z(u"root default"));

  const std::optional<RegistryHiveKey> software = root.FindSubkey(L"SOFTWARE");
  ASSERT_TRUE(software);
  // A merged key keeps the spelling it first appeared with, which was all capitals, and later
  // differently cased lines add to it.
  EXPECT_EQ(SubkeyNamesOf(*software), (std::vector<std::wstring>{L"BRENNICK, INC.", L"Zeta", L"\u00dcber"}));
  // A key only implied by a deeper line keeps that line's time until a line
  // of its own names it.
  EXPECT_EQ(software->lastWrite, FileTimeFromUnix(1700000000));

  const std::optional<RegistryHiveKey> maker = software->FindSubkey(L"Brennick, Inc.");
  ASSERT_TRUE(maker);
  // The explicit line for this key sets its own stamp, replacing the time it was given when only
  // implied.
  EXPECT_EQ(maker->lastWrite, FileTimeFromUnix(1700000100));
  ASSERT_EQ(maker->SubkeyCount(), 2u);
  EXPECT_EQ(maker->Subkey(0).name, L"Velotrace 2023");
  // The #time line gives the time in FILETIME units directly, taking precedence over the
  // Unix-seconds stamp on the key line.
  EXPECT_EQ(maker->Subkey(0).lastWrite, 0x1d9f0a1b2c3d4e5u) << "#time wins over the stamp";
  // Value names are looked up without regard to case as well.
  EXPECT_TRUE(maker->FindValue(L"lastinstalledversion"));

  const std::optional<RegistryHiveKey> alpha = maker->FindSubkey(L"ALPHA");
  ASSERT_TRUE(alpha);
  // The "directory" line replaces "Directory": one value remains, with the later data.
  ASSERT_EQ(alpha->Values().size(), 1u) << "a later value of the same name replaces the earlier one";
  EXPECT_EQ(alpha->Values()[0].data, Utf16z(u"C:\\three"));
  // A stamp of 0 still converts through FileTimeFromUnix, so the time is the epoch offset, not
  // zero.
  EXPECT_EQ(alpha->lastWrite, FileTimeFromUnix(0));

  const std::optional<RegistryHiveKey> zeta = software->FindSubkey(L"zeta");
  ASSERT_TRUE(zeta);
  EXPECT_EQ(zeta->Values().size(), 1u) << "values after a broken key line go nowhere";
  EXPECT_EQ(zeta->lastWrite, FileTimeFromUnix(1600000000));
  // The malformed key line creates nothing, and the value lines after it are dropped rather than
  // added to Zeta.
  EXPECT_FALSE(software->FindSubkey(L"Broken"));

  // Only A-Z fold: "Ü" is not "ü".
  EXPECT_TRUE(software->FindSubkey(L"\u00dcBER"));
  EXPECT_FALSE(software->FindSubkey(L"\u00fcber"));

  const std::optional<RegistryHiveKey> select = FindPath(root, {L"System", L"Select"});
  // The doubled separator and the trailing one in the System line still give exactly System, then
  // Select.
  ASSERT_TRUE(select) << "runs of separators count as one";
  EXPECT_EQ(select->SubkeyCount(), 0u);
  EXPECT_TRUE(select->FindValue(L"Current"));
}

TEST(RegistryHive, RefusesKeysDeeperThanTheRegistryAllows) {
  // In the C++ text, "\\\\" is the hive's escaped separator, so depth 3 gives the key line
  // [k\\k\\k].
  auto keyLine = [](std::size_t depth) {
    std::string line = "[";
    for (std::size_t i = 0; i < depth; ++i) line += i == 0 ? "k" : "\\\\k";
    return line + "] 0\n\"v\"=\"x\"\n";
  };
  const auto deepest = ParseRegistryHive(keyLine(linux_backend::kMaxHiveDepth));
  std::optional<RegistryHiveKey> key = deepest->Root();
  // Walking down kMaxHiveDepth levels of "k" must reach the key that holds the value.
  for (std::size_t i = 0; i < linux_backend::kMaxHiveDepth && key; ++i) key = key->FindSubkey(L"k");
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->FindValue(L"v"));

  const auto tooDeep = ParseRegistryHive(keyLine(linux_backend::kMaxHiveDepth + 1));
  // One level too deep and the whole key line is refused, not cut short: not even its first level
  // is created.
  EXPECT_EQ(tooDeep->Root().SubkeyCount(), 0u);
}

TEST(RegistryHive, FileTimeCountsFrom1601) {
  // Unix time 0 maps to the fixed offset between the two epochs, counted in FILETIME units.
  EXPECT_EQ(FileTimeFromUnix(0), 116444736000000000u);
  // A key line Wine wrote: "[...] 1796908159" and "#time=1dd88a7aadc4c18".
  EXPECT_LE(FileTimeFromUnix(1796908159), 0x1dd88a7aadc4c18u);
  // Together these check that a key's exact #time falls within the second its Unix stamp names.
  EXPECT_GT(FileTimeFromUnix(1796908160), 0x1dd88a7aadc4c18u);
}

// The calls installed version discovery makes, against a prefix written the
// way Wine writes it.
TEST(WineRegistry, AnswersDiscoveryFromTheFixturePrefix) {
  WineRegistry registry(kFixturePrefix);
  const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

  // The path is written in capitals, and the fixture is matched without regard to case.
  EXPECT_EQ(ReadText(registry, RegistryRoot::LocalMachine, L"SOFTWARE\\BRENNICK, INC.", RegistryView::Native,
                     L"LastInstalledVersion"),
            L"Velotrace 2023");

  RegistryKey key = kNoKey;
  ASSERT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, uninstall, RegistryView::Native, key), kRegSuccess);
  const std::vector<Subkey> subkeys = Enumerate(registry, key);
  const std::vector<Subkey> want = {
      {L"{3D6E9A40-7C21-4B8F-A5E3-0F19D2C4B871}", FileTimeFromUnix(1700000100) + 5550000},
      {L"Microsoft Visual C++ 2015-2022 Redistributable (x64)", FileTimeFromUnix(1700000200)},
      {L"NoDisplayName", FileTimeFromUnix(1700000250)},
      {L"VeloTrace X9", FileTimeFromUnix(1700000300)},
      {L"Velotrace for SOLIDWORKS 2023", FileTimeFromUnix(1700000400)},
  };
  // Both the names and their last-write times must match, and in this order.
  EXPECT_EQ(subkeys, want);
  std::wstring name;
  FileTime lastWrite = 0;
  // Asking for the index equal to the count gives kRegNoMoreItems, not an error.
  EXPECT_EQ(registry.EnumKey(key, static_cast<std::uint32_t>(want.size()), 260, name, lastWrite), kRegNoMoreItems);
  EXPECT_EQ(registry.CloseKey(key), kRegSuccess);

  std::vector<std::wstring> displayNames;
  for (const Subkey& subkey : subkeys) {
    displayNames.push_back(ReadText(registry, RegistryRoot::LocalMachine, uninstall + L"\\" + subkey.name,
                                    RegistryView::Native, L"DisplayName"));
  }
  // The key without a DisplayName shows as its failure status in the list.
  EXPECT_EQ(displayNames, (std::vector<std::wstring>{L"Velotrace 2023",
                                                     L"Microsoft Visual C++ 2015-2022 Redistributable (x64) - 14.36.32532",
                                                     L"<2>", L"VeloTrace X9 for SOLIDWORKS",
                                                     L"Velotrace for SOLIDWORKS 2023"}));

  // The per-user keys are opened with the lower-cased display name.
  const std::wstring user = L"SOFTWARE\\BRENNICK, INC.\\";
  // The CurrentUser root reads the prefix's user hive, not the machine hive.
  EXPECT_EQ(ReadText(registry, RegistryRoot::CurrentUser, user + L"velotrace 2023", RegistryView::Native, L"Directory"),
            L"C:\\Apps\\Velotrace 2023");
  EXPECT_EQ(ReadText(registry, RegistryRoot::CurrentUser, user + L"velotrace 2023", RegistryView::Native, L"UserDir"),
            L"C:\\users\\vt\\Documents\\Velotrace");
  // A limit of 10 bytes fits "Inch" exactly: four units plus a NUL unit are 5 units, or 10 bytes.
  const Read units = ReadValue(registry, RegistryRoot::CurrentUser, user + L"velotrace 2023", RegistryView::Native,
                               L"Startup-Units", 10);
  EXPECT_EQ(units.status, kRegSuccess);
  EXPECT_EQ(units.data, Utf16z(u"Inch"));
  const Read tooLong = ReadValue(registry, RegistryRoot::CurrentUser, user + L"velotrace x9 for solidworks",
                                 RegistryView::Native, L"Startup-Units", 10);
  // A value over the limit returns kRegMoreData with no partial data, yet it still reports its
  // type.
  EXPECT_EQ(tooLong.status, kRegMoreData);
  EXPECT_TRUE(tooLong.data.empty());
  EXPECT_EQ(tooLong.type, kRegSz);
}

// Names whose units are no characters (a lone surrogate, U+FFFD itself), as
// Wine writes them. Each key listed opens itself, each value named is its
// own: the registry compares units, and so must a name's way through the
// program's wide texts.
TEST(WineRegistry, NamesOfAnyUnitsAreListedAndOpenedAsStored) {
  TempPrefix prefix;
  // The doubled backslashes make hive escapes. The file defines five keys named by units that are
  // not characters, including a surrogate pair in reversed order, plus a key holding values named
  // the same way.
  prefix.Write("system.reg",
               "WINE REGISTRY Version 2\n"
               "[\\xd830]\n\"Which\"=\"lone high\"\n"
               "[\\xd800]\n\"Which\"=\"d800\"\n"
               "[\\xdc00]\n\"Which\"=\"dc00\"\n"
               "[\\xfffd]\n\"Which\"=\"fffd\"\n"
               "[\\xdc00\\xd800]\n\"Which\"=\"reversed pair\"\n"
               "[Values]\n\"\\xd800\"=\"a\"\n\"\\xdc00\"=\"b\"\n\"\\xfffd\"=\"c\"\n\"\\xd830\"=\"d\"\n");
  WineRegistry registry(prefix.dir());
  RegistryKey root = kNoKey;
  ASSERT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, L"", RegistryView::Native, root), kRegSuccess);
  const std::vector<Subkey> subkeys = Enumerate(registry, root);
  // Six keys means none were merged, for example a lone surrogate with U+FFFD, so each name must
  // keep its exact units.
  ASSERT_EQ(subkeys.size(), 6u);
  std::vector<std::wstring> which;
  for (const Subkey& subkey : subkeys) {
    // "Values" has no "Which" value, so only the five odd-named keys are opened.
    if (subkey.name == L"Values") continue;
    RegistryKey key = kNoKey;
    // Opening with the name exactly as enumerated must reach that same key.
    ASSERT_EQ(registry.OpenSubKey(root, subkey.name, RegistryView::Native, key), kRegSuccess);
    std::vector<std::uint8_t> data;
    std::uint32_t type = 0;
    EXPECT_EQ(registry.QueryValue(key, L"Which", 520, data, type), kRegSuccess);
    which.push_back(text::FromUtf16Le(data));
    EXPECT_EQ(registry.CloseKey(key), kRegSuccess);
    // The full path from the root finds the same key.
    EXPECT_EQ(ReadText(registry, RegistryRoot::LocalMachine, subkey.name, RegistryView::Native, L"Which"),
              which.back());
  }
  // The expected order matches the order the keys appear in the file.
  EXPECT_EQ(which, (std::vector<std::wstring>{L"lone high", L"d800", L"dc00", L"fffd", L"reversed pair"}));
  EXPECT_EQ(registry.CloseKey(root), kRegSuccess);

  // Builds a one-unit wide string straight from the code unit, with no conversion that could
  // replace a lone surrogate.
  const auto unit = [](unsigned u) { return std::wstring(1, static_cast<wchar_t>(u)); };
  const std::vector<std::pair<std::wstring, std::wstring>> values = {
      {unit(0xD800), L"a"}, {unit(0xDC00), L"b"}, {unit(0xFFFD), L"c"}, {unit(0xD830), L"d"}};
  for (const auto& [name, want] : values) {
    // The label is converted to UTF-8 only to print it when a check fails.
    EXPECT_EQ(ReadText(registry, RegistryRoot::LocalMachine, L"Values", RegistryView::Native, name), want)
        << text::ToUtf8(want);
  }
}

TEST(WineRegistry, ReturnsTheStoredBytesOfEveryType) {
  WineRegistry registry(kFixturePrefix);
  const std::wstring x9 = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeloTrace X9";
  struct Case {
    const char* name;
    std::wstring valueName;
    std::uint32_t type;
    Bytes data;
  };
  Bytes signature;
  // Bytes 0x20 through 0x4F, 48 bytes in all, match the fixture's binary value.
  for (std::uint8_t b = 0x20; b < 0x50; ++b) signature.push_back(b);
  const Case cases[] = {
      {"escapes", L"Comments", kRegSz, Utf16z(u"Caf\u00e9 \u2014 \"quoted\"\ttab\r\nline 2 \U0001F600\\end")},
      {"str(2)", L"DisplayIcon", kRegExpandSz, Utf16z(u"%ProgramFiles%\\Velotrace X9\\x9.exe,0")},
      {"hex(7) over two lines, stored without its last NUL", L"Features", kRegMultiSz, Utf16(u"core\0render"sv)},
      {"qword", L"InstallDate", kRegQword, Bytes{0xe5, 0xd4, 0xc3, 0xb2, 0xa1, 0xf0, 0xd9, 0x01}},
      {"str(7)", L"Languages", kRegMultiSz, Utf16z(u"en-US\0de-DE\0"sv)},
      {"binary over three lines", L"Signature", kRegBinary, signature},
      {"escaped value name", L"\u00dcbersetzung", kRegSz, Utf16z(u"Deutsch")},
  };
  for (const Case& c : cases) {
    // A limit of 4096 bytes lets every value through, so only content and type are tested here.
    const Read read = ReadValue(registry, RegistryRoot::LocalMachine, x9, RegistryView::Native, c.valueName, 4096);
    EXPECT_EQ(read.status, kRegSuccess) << c.name;
    EXPECT_EQ(read.type, c.type) << c.name;
    EXPECT_EQ(read.data, c.data) << c.name;
  }
  const Read level = ReadValue(registry, RegistryRoot::LocalMachine,
                               L"SYSTEM\\ControlSet001\\Control\\Video\\{5A1B2C3D-0000-1111-2222-333344445555}\\0000",
                               RegistryView::Native, L"Acceleration.Level", 4);
  EXPECT_EQ(level.status, kRegSuccess);
  EXPECT_EQ(level.type, kRegDword);
  EXPECT_EQ(level.data, (Bytes{5, 0, 0, 0}));
  // A missing value in an existing key gives kRegFileNotFound from the query.
  EXPECT_EQ(ReadValue(registry, RegistryRoot::LocalMachine, x9, RegistryView::Native, L"NoSuchValue").status,
            kRegFileNotFound);
}

TEST(WineRegistry, The32BitViewRedirectsOnlyBelowMachineSoftware) {
  WineRegistry registry(kFixturePrefix);
  const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  // In the 32-bit view, the machine's uninstall key lists a different set of entries than in the
  // native view.
  EXPECT_EQ(SubkeyNames(registry, RegistryRoot::LocalMachine, uninstall, RegistryView::Wow64_32),
            (std::vector<std::wstring>{L"Microsoft Visual C++ 2015-2022 Redistributable (x86)",
                                       L"{7A2B5C11-9E3D-4C6A-8B0F-2D4E6F809A1B}"}));

  struct Case {
    const char* name;
    RegistryRoot root;
    std::wstring path;
    std::wstring valueName;
    std::wstring want;
  };
  // In the 32-bit view, the machine's Software branch reads from its Wow6432Node counterpart. An
  // explicit Wow6432Node in the path is used as is. Keys outside Software and the user's hive are
  // unaffected. A link found in the 32-bit branch is followed.
  const Case cases[] = {
      {"machine software", RegistryRoot::LocalMachine, L"software\\brennick, inc.", L"LastInstalledVersion",
       L"Velotrace 2022"},
      {"a path naming Wow6432Node is not redirected twice", RegistryRoot::LocalMachine,
       L"Software\\WOW6432NODE\\BRENNICK, INC.", L"LastInstalledVersion", L"Velotrace 2022"},
      {"outside Software nothing moves", RegistryRoot::LocalMachine,
       L"System\\ControlSet001\\Control\\Video\\{5A1B2C3D-0000-1111-2222-333344445555}\\0000", L"Acceleration.Level",
       L"\x05"},
      {"the user's keys have one view", RegistryRoot::CurrentUser, L"Software\\Brennick, Inc.\\velotrace 2023",
       L"Startup-Units", L"Inch"},
      {"a link in the 32-bit branch is followed", RegistryRoot::LocalMachine,
       L"Software\\Classes\\CLSID\\{8C4D2E61-3B7A-4F0E-9D52-6A1E0B7C3F29}", L"", L"Velotrace 32-bit Viewer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadText(registry, c.root, c.path, RegistryView::Wow64_32, c.valueName), c.want) << c.name;
  }

  // Below a key opened at Software, the view of each further open decides.
  RegistryKey software = kNoKey;
  ASSERT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, L"Software", RegistryView::Wow64_32, software), kRegSuccess);
  for (const auto view : {RegistryView::Native, RegistryView::Wow64_32}) {
    RegistryKey maker = kNoKey;
    // The view passed to OpenSubKey chooses the branch: native reads one version and the 32-bit
    // view the other.
    ASSERT_EQ(registry.OpenSubKey(software, L"BRENNICK, INC.", view, maker), kRegSuccess);
    Bytes data;
    std::uint32_t type = 0;
    EXPECT_EQ(registry.QueryValue(maker, L"LastInstalledVersion", 520, data, type), kRegSuccess);
    EXPECT_EQ(text::FromUtf16Le(data), view == RegistryView::Native ? L"Velotrace 2023" : L"Velotrace 2022");
    // Below Software a key keeps its branch, whatever view opens below it.
    RegistryKey same = kNoKey;
    // An empty subkey name reopens the same key, and the 32-bit view passed here no longer moves
    // it.
    EXPECT_EQ(registry.OpenSubKey(maker, L"", RegistryView::Wow64_32, same), kRegSuccess);
    EXPECT_EQ(registry.QueryValue(same, L"LastInstalledVersion", 520, data, type), kRegSuccess);
    EXPECT_EQ(text::FromUtf16Le(data), view == RegistryView::Native ? L"Velotrace 2023" : L"Velotrace 2022");
    // Each reopened handle is closed before its parent.
    registry.CloseKey(same);
    registry.CloseKey(maker);
  }
  registry.CloseKey(software);
}

TEST(WineRegistry, PathsAndBufferLimits) {
  TempPrefix prefix;
  const std::string name259(259, 'n');
  const std::string text259(259, 't');
  // The file holds a 259-unit key name, a 259-unit value that fits and a 260-unit one that does
  // not, a key named by a surrogate pair, and a link value under Loop.
  prefix.Write("system.reg", "WINE REGISTRY Version 2\n\n[Top\\\\" + name259 + "] 5\n" + "\"Fits\"=\"" + text259 +
                                     "\"\n\"TooLong\"=\"" + text259 + "t\"\n"
                                     "[Top\\\\\\xd83d\\xde00] 6\n"
                                     "[Loop] 7\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,"
                                     "73,00,74,00,72,00,79,00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,"
                                     "4c,00,6f,00,6f,00,70,00\n");
  WineRegistry registry(prefix.dir());

  RegistryKey top = kNoKey;
  ASSERT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, L"Top\\", RegistryView::Native, top), kRegSuccess)
      << "a trailing separator is allowed";
  std::wstring name;
  FileTime lastWrite = 0;
  // The limit counts the terminating unit, so 259 units are too few for a 259-unit name. On
  // failure the name comes back empty.
  EXPECT_EQ(registry.EnumKey(top, 0, 259, name, lastWrite), kRegMoreData);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(registry.EnumKey(top, 0, 260, name, lastWrite), kRegSuccess);
  EXPECT_EQ(name, std::wstring(259, L'n'));
  EXPECT_EQ(lastWrite, FileTimeFromUnix(5));
  // A character beyond the first plane takes two of the system's units.
  EXPECT_EQ(registry.EnumKey(top, 1, 2, name, lastWrite), kRegMoreData);
  EXPECT_EQ(registry.EnumKey(top, 1, 3, name, lastWrite), kRegSuccess);
  EXPECT_EQ(name, L"\U0001F600");
  // Top has only two subkeys, so index 2 is past the end.
  EXPECT_EQ(registry.EnumKey(top, 2, 260, name, lastWrite), kRegNoMoreItems);

  RegistryKey sub = kNoKey;
  // Opening with capital N's finds the 259-unit key, because name matching ignores A-Z case.
  ASSERT_EQ(registry.OpenSubKey(top, std::wstring(259, L'N'), RegistryView::Native, sub), kRegSuccess);
  Bytes data;
  std::uint32_t type = 0;
  // 259 units plus a NUL unit are 520 bytes, which fits the limit exactly.
  EXPECT_EQ(registry.QueryValue(sub, L"fits", 520, data, type), kRegSuccess);
  EXPECT_EQ(data.size(), 520u);
  // One more character needs 261 units, or 522 bytes, so 520 fails with no data and 522 succeeds.
  EXPECT_EQ(registry.QueryValue(sub, L"TooLong", 520, data, type), kRegMoreData);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(registry.QueryValue(sub, L"TooLong", 522, data, type), kRegSuccess);
  EXPECT_EQ(registry.CloseKey(sub), kRegSuccess);
  EXPECT_EQ(registry.CloseKey(top), kRegSuccess);

  struct Case {
    const char* name;
    std::wstring path;
    long want;
  };
  // Separators are allowed in runs and at the end, but not at the start. A link that leads back to
  // its own key fails as not found.
  const Case cases[] = {
      {"empty path opens the root", L"", kRegSuccess},
      {"runs of separators", L"top\\\\" + std::wstring(259, L'n'), kRegSuccess},
      {"leading separator", L"\\Top", kRegFileNotFound},
      {"missing key", L"Top\\Nope", kRegFileNotFound},
      {"a link to itself", L"Loop", kRegFileNotFound},
  };
  for (const Case& c : cases) {
    RegistryKey key = kNoKey;
    EXPECT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, c.path, RegistryView::Native, key), c.want) << c.name;
    // A failed open must leave the handle at kNoKey.
    EXPECT_EQ(key == kNoKey, c.want != kRegSuccess) << c.name;
    if (key != kNoKey) registry.CloseKey(key);
  }
  // The root lists its keys in the order the file first names them.
  EXPECT_EQ(SubkeyNames(registry, RegistryRoot::LocalMachine, L"", RegistryView::Native),
            (std::vector<std::wstring>{L"Top", L"Loop"}));
}

TEST(WineRegistry, HandlesAreSmallNonZeroAndCloseOnce) {
  WineRegistry registry(kFixturePrefix);
  RegistryKey a = kNoKey, b = kNoKey, c = kNoKey;
  ASSERT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, L"Software", RegistryView::Native, a), kRegSuccess);
  ASSERT_EQ(registry.OpenKey(RegistryRoot::CurrentUser, L"Software", RegistryView::Native, b), kRegSuccess);
  EXPECT_NE(a, kNoKey);
  EXPECT_NE(b, kNoKey);
  EXPECT_NE(a, b);
  // The first two handles are at most 2, so they count up from a small start.
  EXPECT_LE(std::max(a, b), 2u);

  EXPECT_EQ(registry.CloseKey(a), kRegSuccess);
  // A second close of the same handle is rejected.
  EXPECT_EQ(registry.CloseKey(a), kRegInvalidHandle);
  std::wstring name;
  FileTime lastWrite = 0;
  Bytes data;
  std::uint32_t type = 0;
  RegistryKey sub = kNoKey;
  // A closed handle, kNoKey and a value never handed out are all rejected by each call.
  for (const RegistryKey bad : {a, kNoKey, RegistryKey{12345}}) {
    EXPECT_EQ(registry.CloseKey(bad), kRegInvalidHandle) << bad;
    EXPECT_EQ(registry.EnumKey(bad, 0, 260, name, lastWrite), kRegInvalidHandle) << bad;
    EXPECT_EQ(registry.QueryValue(bad, L"x", 520, data, type), kRegInvalidHandle) << bad;
    EXPECT_EQ(registry.OpenSubKey(bad, L"", RegistryView::Native, sub), kRegInvalidHandle) << bad;
    // A rejected OpenSubKey leaves the output handle at kNoKey.
    EXPECT_EQ(sub, kNoKey);
  }
  // The closed slot is used again, so handles stay small.
  ASSERT_EQ(registry.OpenKey(RegistryRoot::LocalMachine, L"System", RegistryView::Native, c), kRegSuccess);
  // The new open gets the slot just freed, the same number as the closed handle.
  EXPECT_EQ(c, a);
  EXPECT_EQ(registry.EnumKey(c, 0, 260, name, lastWrite), kRegSuccess);
  EXPECT_EQ(name, L"ControlSet001");
  EXPECT_EQ(registry.CloseKey(b), kRegSuccess);
  EXPECT_EQ(registry.CloseKey(c), kRegSuccess);
}

TEST(WineRegistry, EveryOpenFailsWithoutItsHive) {
  TempPrefix onlyMachine;
  onlyMachine.Write("system.reg", "WINE REGISTRY Version 2\n[Software] 1\n");
  // A directory named user.reg must make only user opens fail, while the machine hive still reads.
  fs::create_directory(onlyMachine.dir() / "user.reg");
  TempPrefix special;
  // A named pipe and a link to /dev/zero stand in for hive files. Reading either as a file could
  // block or never end, so both must be refused as not found.
  ASSERT_EQ(::mkfifo((special.dir() / "system.reg").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", special.dir() / "user.reg");
  TempPrefix empty;
  empty.Write("system.reg", "");
  empty.Write("user.reg", "");
  struct Case {
    const char* name;
    fs::path prefix;
    long machine;
    long user;
  };
  const Case cases[] = {
      {"no prefix at all", fs::path(), kRegFileNotFound, kRegFileNotFound},
      {"a prefix that does not exist", onlyMachine.dir() / "missing", kRegFileNotFound, kRegFileNotFound},
      {"user.reg is a directory", onlyMachine.dir(), kRegSuccess, kRegFileNotFound},
      {"a named pipe and a device", special.dir(), kRegFileNotFound, kRegFileNotFound},
      {"empty files are empty hives", empty.dir(), kRegSuccess, kRegSuccess},
  };
  for (const Case& c : cases) {
    WineRegistry registry(c.prefix);
    for (const auto& [root, want] : {std::pair{RegistryRoot::LocalMachine, c.machine},
                                     std::pair{RegistryRoot::CurrentUser, c.user}}) {
      RegistryKey key = kNoKey;
      EXPECT_EQ(registry.OpenKey(root, L"", RegistryView::Native, key), want) << c.name;
      if (key != kNoKey) registry.CloseKey(key);
    }
  }
}

// The hive is read at the first open of one of its keys, and only then.
TEST(WineRegistry, ReadsEachHiveOnceWhenFirstNeeded) {
  TempPrefix prefix;
  // The registry is built before any hive exists, so nothing may be read at construction.
  WineRegistry registry(prefix.dir());
  prefix.Write("system.reg", "[First] 1\n");
  EXPECT_EQ(SubkeyNames(registry, RegistryRoot::LocalMachine, L"", RegistryView::Native),
            (std::vector<std::wstring>{L"First"}));
  // Rewriting the machine hive after its first read changes nothing, while the user hive, first
  // needed after being written, is read then.
  prefix.Write("system.reg", "[Second] 1\n");
  prefix.Write("user.reg", "[Mine] 1\n");
  EXPECT_EQ(SubkeyNames(registry, RegistryRoot::LocalMachine, L"", RegistryView::Native),
            (std::vector<std::wstring>{L"First"}));
  EXPECT_EQ(SubkeyNames(registry, RegistryRoot::CurrentUser, L"", RegistryView::Native),
            (std::vector<std::wstring>{L"Mine"}));
}

// Sets or removes an environment variable for one scope.
class ScopedEnv {
 public:
  // Saves the previous value before changing it. A nullptr value removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores the saved value, or removes the variable if it had none.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  // No saved value means the variable was unset before this scope.
  std::optional<std::string> old_;
};

TEST(FindWinePrefix, PrefersWineprefixThenHome) {
  struct Case {
    const char* name;
    const char* winePrefix;
    const char* home;
    fs::path want;
  };
  const Case cases[] = {
      {"WINEPREFIX set", "/srv/prefix", "/home/vt", "/srv/prefix"},
      {"empty WINEPREFIX", "", "/home/vt", "/home/vt/.wine"},
      {"only HOME", nullptr, "/home/vt", "/home/vt/.wine"},
      {"neither", nullptr, nullptr, fs::path()},
  };
  for (const Case& c : cases) {
    // The two guards are destroyed at the end of each pass, so every case starts from the
    // environment the test began with.
    ScopedEnv prefix("WINEPREFIX", c.winePrefix);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(linux_backend::FindWinePrefix(), c.want) << c.name;
  }
}

// A .reg file in the UTF-16LE form that Wine's reg.exe imports.
std::string RegFileUtf16(std::u16string_view text) {
  // Starts with the byte-order mark FF FE, then writes each unit low byte first.
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

int RunInPrefix(const fs::path& prefix, const std::string& command) {
  // WINEDEBUG=-all silences Wine's debug output, and the empty override disables mscoree and
  // mshtml, so wineboot does not stop to offer their installers. All output is discarded, and the
  // shell's status is returned, 0 on success.
  const std::string line = "WINEPREFIX='" + prefix.string() +
                           "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + command + " >/dev/null 2>&1";
  return std::system(line.c_str());
}

// Wine itself writes a fresh prefix; the backend reads back what reg.exe put
// into both views and the user's hive.
TEST(WineRegistryOnRealPrefix, ReadsWhatWineWrote) {
  // Skips rather than fails on machines without Wine.
  if (std::system("command -v wine >/dev/null 2>&1 && command -v wineboot >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "wine is not on PATH";
  }
  TempPrefix prefix;
  // Whatever step fails, no server of this prefix outlives the test.
  struct ServerStop {
    const fs::path& dir;
    // The timeout bounds the kill step, so a stuck server cannot hang the test.
    ~ServerStop() { RunInPrefix(dir, "timeout 30 wineserver -k"); }
  } serverStop{prefix.dir()};
  prefix.Write("import.reg", RegFileUtf16(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                          u"[HKEY_LOCAL_MACHINE\\Software\\VeloTest]\r\n"
                                          u"\"Unicode\"=\"Gr\u00fc\u00dfe \u20ac \U0001F600 \\\"q\\\"\"\r\n"
                                          u"\"Level\"=dword:0000000a\r\n"
                                          u"\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                                          u"\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,"
                                          u"14,15,16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,"
                                          u"2c,2d,2e,2f\r\n\r\n"
                                          u"[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\VeloTest]\r\n"
                                          u"\"Name\"=\"32-bit\"\r\n\r\n"
                                          u"[HKEY_CURRENT_USER\\Software\\BRENNICK, INC.\\velotrace 2023]\r\n"
                                          u"\"Directory\"=\"C:\\\\Apps\\\\Velotrace 2023\"\r\n"));
  // wineboot -i creates the prefix and its hives before any reg command runs.
  ASSERT_EQ(RunInPrefix(prefix.dir(), "timeout 120 wineboot -i"), 0);
  EXPECT_EQ(RunInPrefix(prefix.dir(), "timeout 60 wine reg add 'HKLM\\Software\\VeloTest' /v Name /t REG_SZ /d Hello /f"), 0);
  // Wine's Z: drive maps the Unix root, which lets reg.exe reach the import file in the temporary
  // directory.
  EXPECT_EQ(RunInPrefix(prefix.dir(), "timeout 60 wine reg import 'Z:" + prefix.dir().string() + "/import.reg'"), 0);
  // Waits until the server has exited, so the hives it saves are on disk before they are read.
  ASSERT_EQ(RunInPrefix(prefix.dir(), "timeout 60 wineserver -w"), 0);

  std::ifstream in(prefix.dir() / "system.reg", std::ios::binary);
  std::ostringstream system;
  system << in.rdbuf();
  // The parse time is only printed, not checked.
  const auto start = std::chrono::steady_clock::now();
  const auto machine = ParseRegistryHive(system.str());
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  std::cout << "parsed system.reg of " << system.view().size() << " bytes in " << elapsed.count() << " ms\n";
  // A freshly booted prefix has more than one top-level key, so parsing a real hive must give more
  // than a stub tree.
  EXPECT_GT(machine->Root().SubkeyCount(), 1u);

  WineRegistry registry(prefix.dir());
  // The path is written in different case from the one reg.exe was given, so the lookup also tests
  // case folding.
  const std::wstring test = L"SOFTWARE\\velotest";
  const Read name = ReadValue(registry, RegistryRoot::LocalMachine, test, RegistryView::Native, L"Name");
  EXPECT_EQ(name.status, kRegSuccess);
  EXPECT_EQ(name.type, kRegSz);
  EXPECT_EQ(name.data, Utf16z(u"Hello"));
  EXPECT_EQ(ReadText(registry, RegistryRoot::LocalMachine, test, RegistryView::Native, L"Unicode"),
            L"Gr\u00fc\u00dfe \u20ac \U0001F600 \"q\"");
  const Read level = ReadValue(registry, RegistryRoot::LocalMachine, test, RegistryView::Native, L"Level");
  EXPECT_EQ(level.type, kRegDword);
  EXPECT_EQ(level.data, (Bytes{10, 0, 0, 0}));
  const Read multi = ReadValue(registry, RegistryRoot::LocalMachine, test, RegistryView::Native, L"Multi");
  EXPECT_EQ(multi.type, kRegMultiSz);
  EXPECT_EQ(multi.data, (Bytes{0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}));
  const Read blob = ReadValue(registry, RegistryRoot::LocalMachine, test, RegistryView::Native, L"Blob");
  Bytes counting;
  for (std::uint8_t b = 0; b < 48; ++b) counting.push_back(b);
  EXPECT_EQ(blob.type, kRegBinary);
  EXPECT_EQ(blob.data, counting) << "Wine writes these bytes over three lines";

  // The 32-bit view reads the value imported under Wow6432Node, not the native "Hello".
  EXPECT_EQ(ReadText(registry, RegistryRoot::LocalMachine, test, RegistryView::Wow64_32, L"Name"), L"32-bit");
  EXPECT_EQ(ReadText(registry, RegistryRoot::CurrentUser, L"Software\\Brennick, Inc.\\VELOTRACE 2023",
                     RegistryView::Native, L"Directory"),
            L"C:\\Apps\\Velotrace 2023");
  // Wine links the 32-bit branch's classes to Software\Classes\Wow6432Node.
  EXPECT_EQ(SubkeyNames(registry, RegistryRoot::LocalMachine, L"Software\\Classes\\CLSID", RegistryView::Wow64_32),
            SubkeyNames(registry, RegistryRoot::LocalMachine, L"Software\\Classes\\Wow6432Node\\CLSID",
                        RegistryView::Native));
  // The marker check rules out the equality above passing only because both lookups failed.
  EXPECT_NE(SubkeyNames(registry, RegistryRoot::LocalMachine, L"Software\\Classes\\Wow6432Node\\CLSID",
                        RegistryView::Native),
            std::vector<std::wstring>{L"<cannot open>"});
}

}  // namespace
