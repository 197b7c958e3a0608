/*
 * Tests reading Windows version information out of PE images. Synthetic images and blocks from the
 * fakes go through FindVersionResource, which locates the version resource, then ParseVersionInfo,
 * which builds the node tree, and are finally queried through the VersionBlock interface, either
 * in memory or via PeVersionResources::Load from a file on disk. Describe flattens every query
 * into one line, so each case states its whole expected result as a single string. The cases cover
 * both image kinds, missing parts, choice among languages, path matching, text length quirks,
 * truncation, damaged headers, nesting depth and paths that are not readable program files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/pe_builder.h"
#include "fakes/temp_dir.h"
#include "platform/linux/pe_version.h"
#include "base/utf.h"
#include "platform/linux/version_info_linux.h"

namespace {

namespace fs = std::filesystem;
using platform::VersionBlock;
using platform::linux_backend::FindSubBlock;
using platform::linux_backend::FindVersionResource;
using text::FromUtf8;
using platform::linux_backend::ParseVersionInfo;
using platform::linux_backend::PeVersionBlock;
using platform::linux_backend::PeVersionResources;
using text::ToUtf8;
using Bytes = std::vector<std::uint8_t>;

// Wraps the parsed root in PeVersionBlock so a bare block is queried exactly like a loaded file; a
// block that fails to parse gives nullptr, which Describe prints as "none".
std::unique_ptr<VersionBlock> ReadBlock(std::span<const std::uint8_t> block) {
  auto root = ParseVersionInfo(block);
  if (!root) return nullptr;
  return std::make_unique<PeVersionBlock>(std::move(*root));
}

// The in-memory road from image bytes to the queries.
std::unique_ptr<VersionBlock> ReadImage(std::span<const std::uint8_t> image) {
  // No span means either no version resource or a damaged image; both end in nullptr.
  const auto block = FindVersionResource(image);
  return block ? ReadBlock(*block) : nullptr;
}

// Masks to 16 bits and prints four zero-padded lower-case hex digits, e.g. 0x409 gives "0409" and
// 0x40C gives "040c"; five characters at most fit the 8-byte buffer.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

// Everything a caller can ask of a block on one line, the strings read from
// the string table `table`.
std::string Describe(const VersionBlock* block, const std::wstring& table = L"040904b0") {
  // A null block prints "none", which keeps "no version information at all" apart from a block
  // whose every part is missing ("fixed - | translations - | ...").
  if (block == nullptr) return "none";
  std::ostringstream out;
  out << "fixed ";
  // Each 32-bit field holds two 16-bit parts, high half first: fileVersionMS 0x000A0000 and
  // fileVersionLS 0x00010002 print as 10.0.1.2.
  if (const auto f = block->QueryFixed()) {
    out << (f->fileVersionMS >> 16) << '.' << (f->fileVersionMS & 0xFFFF) << '.' << (f->fileVersionLS >> 16) << '.'
        << (f->fileVersionLS & 0xFFFF);
  } else {
    out << '-';
  }
  out << " | translations";
  // Each pair prints as hex language and decimal code page, e.g. 0409:1200; a missing table prints
  // a single "-".
  if (const auto t = block->QueryTranslations()) {
    for (const platform::Translation& pair : *t) out << ' ' << Hex4(pair.language) << ':' << pair.codePage;
  } else {
    out << " -";
  }
  // Each name is looked up on its own under the table given by the caller, so one string can be
  // missing while the other reads.
  for (const std::wstring name : {L"CompanyName", L"ProductName"}) {
    const auto text = block->QueryString(L"\\StringFileInfo\\" + table + L"\\" + name);
    out << " | " << text::ToUtf8(name) << '=' << (text ? text::ToUtf8(*text) : "-");
  }
  return out.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// returned path is handed to Load.
fs::path WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

fakes::VersionSpec CompanyOnly() {
  fakes::VersionSpec spec;
  spec.fileVersion = {10, 0, 1, 2};
  spec.strings = {{L"CompanyName", L"Velotrace Ltd."}};
  return spec;
}

// Each case is checked twice, once through ReadImage in memory and once through Load from a file,
// so both roads must give the same line.
TEST(PeVersion, ReadsBothImageKindsFromMemoryAndFromFile) {
  struct Case {
    const char* name;
    bool pe32Plus;
    std::array<std::uint16_t, 4> version;
    std::string want;
  };
  // The last case uses parts at or above 32768 so that a 16-bit part widened as signed would print
  // negative.
  const Case cases[] = {
      {"PE32", false, {10, 0, 1, 2}, "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"PE32+", true, {10, 0, 1, 2}, "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"numbers above 32767 stay unsigned", true, {65535, 32768, 40000, 65535},
       "fixed 65535.32768.40000.65535 | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-"},
  };
  fakes::TempDir dir;
  // One loader serves every case while the file at the same path is rewritten each iteration, so
  // each Load must reflect the current contents.
  PeVersionResources resources;
  for (const Case& c : cases) {
    fakes::VersionSpec spec = CompanyOnly();
    spec.fileVersion = c.version;
    const Bytes image = fakes::BuildPeFile(spec, c.pe32Plus);
    EXPECT_EQ(Describe(ReadImage(image).get()), c.want) << c.name;
    const fs::path file = WriteFile(dir.Path() / "program.exe", image);
    EXPECT_EQ(Describe(resources.Load(text::FromUtf8(file.string())).get()), c.want) << c.name;
  }
}

// Each case changes one part of the baseline; every part it does not touch must still read.
TEST(PeVersion, MissingPartsAreMissingAndTheRestStillReads) {
  struct Case {
    const char* name;
    std::function<void(fakes::VersionSpec&)> change;
    std::string want;
  };
  // In the first case the translation still names 0409 but the strings sit under 040704b0, so
  // lookups under 040904b0 find nothing; the extra check after the loop shows the text is there
  // under its own table.
  const Case cases[] = {
      {"strings only under a language other than the first translation",
       [](fakes::VersionSpec& s) { s.stringTable = L"040704b0"; },
       "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=- | ProductName=-"},
      {"no translation table", [](fakes::VersionSpec& s) { s.translations.reset(); },
       "fixed 10.0.1.2 | translations - | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"a translation table without a pair counts as none", [](fakes::VersionSpec& s) { s.translations.emplace(); },
       "fixed 10.0.1.2 | translations - | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"several translations in their order",
       [](fakes::VersionSpec& s) { s.translations = std::vector<platform::Translation>{{0x0407, 1252}, {0x0409, 1200}}; },
       "fixed 10.0.1.2 | translations 0407:1252 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"fixed part with a wrong signature", [](fakes::VersionSpec& s) { s.signature = 0xFEEF04BC; },
       "fixed - | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"no fixed part", [](fakes::VersionSpec& s) { s.withFixed = false; },
       "fixed - | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-"},
      {"no string information", [](fakes::VersionSpec& s) { s.withStringFileInfo = false; },
       "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=- | ProductName=-"},
  };
  for (const Case& c : cases) {
    fakes::VersionSpec spec = CompanyOnly();
    c.change(spec);
    EXPECT_EQ(Describe(ReadImage(fakes::BuildPeFile(spec)).get()), c.want) << c.name;
  }
  // The same image read with table 040704b0 finds CompanyName, so the "-" above comes from the
  // table name and not from lost strings.
  fakes::VersionSpec german = CompanyOnly();
  german.stringTable = L"040704b0";
  EXPECT_EQ(Describe(ReadImage(fakes::BuildPeFile(german)).get(), L"040704b0"),
            "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-");
}

// Each language gets its own version resource whose CompanyName is that language in hex, so the
// text read back names the chosen resource; the query always uses 040904b0 because every built
// block keeps the default table whatever its resource language.
TEST(PeVersion, TakesTheNeutralThenTheEnglishThenTheFirstLanguage) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> languages;
    std::string want;
  };
  // Neutral 0000 wins over 0409 even when listed last; with neither present the first listed wins,
  // so {040C, 0407} gives "040c".
  const Case cases[] = {
      {"only one", {0x0407}, "0407"},
      {"English among others", {0x0407, 0x0409, 0x040C}, "0409"},
      {"neutral before English", {0x0407, 0x0409, 0x0000}, "0000"},
      {"neither: the first", {0x040C, 0x0407}, "040c"},
  };
  for (const Case& c : cases) {
    fakes::ImageSpec spec;
    for (const std::uint16_t language : c.languages) {
      fakes::VersionSpec version;
      version.strings = {{L"CompanyName", text::FromUtf8(Hex4(language))}};
      spec.resources.push_back({language, fakes::BuildVersionBlock(version)});
    }
    const auto block = ReadImage(fakes::BuildPeImage(spec).bytes);
    ASSERT_NE(block, nullptr) << c.name;
    EXPECT_EQ(block->QueryString(L"\\StringFileInfo\\040904b0\\CompanyName"), text::FromUtf8(c.want)) << c.name;
  }
}

TEST(PeVersion, SubBlockPathsAreMatchedLikeTheSystemDoes) {
  fakes::VersionSpec spec = CompanyOnly();
  spec.strings.push_back({L"\u00C4nderung", L"umlaut"});
  const Bytes block = fakes::BuildVersionBlock(spec);
  // A bare block is enough here, since path matching happens after the resource has been found.
  const auto parsed = ReadBlock(block);
  ASSERT_NE(parsed, nullptr);
  struct Case {
    const wchar_t* path;
    std::optional<std::wstring> want;
  };
  // Case folding of A-Z, an optional leading separator, and repeated or trailing separators all
  // still match; a key must match whole, and a path ending at a table, the binary Translation
  // value or the root gives no string.
  const Case cases[] = {
      {L"\\StringFileInfo\\040904b0\\CompanyName", L"Velotrace Ltd."},
      {L"\\STRINGFILEINFO\\040904B0\\companyname", L"Velotrace Ltd."},
      {L"StringFileInfo\\040904b0\\CompanyName", L"Velotrace Ltd."},
      {L"\\\\StringFileInfo\\\\040904b0\\CompanyName\\", L"Velotrace Ltd."},
      {L"\\StringFileInfo\\040904b0\\\u00C4NDERUNG", L"umlaut"},
      // Only A-Z fold: an upper-case umlaut is another letter than a lower-case one.
      {L"\\StringFileInfo\\040904b0\\\u00E4nderung", std::nullopt},
      {L"\\StringFileInfo\\040904b0\\Company", std::nullopt},
      {L"\\StringFileInfo\\040904b0\\CompanyNames", std::nullopt},
      {L"\\StringFileInfo\\040904b0\\CompanyName\\More", std::nullopt},
      {L"\\StringFileInfo\\040904b0", std::nullopt},
      {L"\\VarFileInfo\\Translation", std::nullopt},
      {L"\\", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed->QueryString(c.path), c.want) << text::ToUtf8(c.path);

  // FindSubBlock on the raw tree: both "\\" and "" give the root itself, and folding applies to
  // every component; the four bytes are the single pair 0409:1200 as two little-endian 16-bit
  // values.
  const auto root = ParseVersionInfo(block);
  ASSERT_TRUE(root);
  EXPECT_EQ(FindSubBlock(*root, L"\\"), &*root);
  EXPECT_EQ(FindSubBlock(*root, L""), &*root);
  const auto* translation = FindSubBlock(*root, L"\\varfileinfo\\TRANSLATION");
  ASSERT_NE(translation, nullptr);
  EXPECT_EQ(translation->value, (Bytes{0x09, 0x04, 0xB0, 0x04}));
}

// Resource compilers disagree on what a text's value length counts; every
// reading must give the text, and the node after it must still be found.
TEST(PeVersion, TextValuesReadWhateverTheirLengthCounts) {
  // Drops the final 16-bit unit, the terminating NUL that Utf16z appends, so the value ends
  // exactly at its last character.
  const Bytes noNul = [] {
    Bytes b = fakes::Utf16z(L"Velotrace");
    b.resize(b.size() - 2);
    return b;
  }();
  struct Case {
    const char* name;
    std::uint16_t type;
    Bytes value;
    std::optional<std::uint16_t> valueLength;
    std::wstring want;
  };
  // Each case sets the node type and a stored valueLength, nullopt keeping the encoder's own; for
  // "Velotrace" 9 counts units without the NUL, 10 units with it, 20 bytes with it.
  const Case cases[] = {
      {"16-bit units with the NUL", 1, fakes::Utf16z(L"Velotrace"), std::nullopt, L"Velotrace"},
      {"16-bit units without the NUL", 1, fakes::Utf16z(L"Velotrace"), 9, L"Velotrace"},
      {"bytes with the NUL", 1, fakes::Utf16z(L"Velotrace"), 20, L"Velotrace"},
      {"no NUL stored at all", 1, noNul, 9, L"Velotrace"},
      {"length far past the node", 1, fakes::Utf16z(L"Velotrace"), 0xFFFF, L"Velotrace"},
      {"typed as binary, counted in bytes", 0, fakes::Utf16z(L"Velotrace"), 20, L"Velotrace"},
      {"typed as binary, counted in 16-bit units", 0, fakes::Utf16z(L"Velotrace"), 10, L"Velotrace"},
      {"empty", 1, fakes::Utf16z(L""), 0, L""},
      {"a surrogate pair and an unpaired one", 1, Bytes{0x3D, 0xD8, 0x00, 0xDE, 0x3D, 0xD8, 0x41, 0x00, 0, 0},
       std::nullopt, L"\U0001F600" + std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"A"},
  };
  for (const Case& c : cases) {
    // The odd node is followed by ProductName, so a length that made the reader skip too much or
    // too little would lose "Inspector"; the second expectation checks that the next node is still
    // found.
    const fakes::VersionNodeSpec odd{L"CompanyName", c.type, c.value, c.valueLength, {}};
    const fakes::VersionNodeSpec table{L"040904b0", 1, {}, std::nullopt, {odd, fakes::TextNode(L"ProductName", L"Inspector")}};
    const fakes::VersionNodeSpec root{L"VS_VERSION_INFO", 0, {}, std::nullopt, {{L"StringFileInfo", 1, {}, std::nullopt, {table}}}};
    const auto block = ReadBlock(fakes::EncodeVersionNode(root));
    ASSERT_NE(block, nullptr) << c.name;
    EXPECT_EQ(block->QueryString(L"\\StringFileInfo\\040904b0\\CompanyName"), c.want) << c.name;
    EXPECT_EQ(block->QueryString(L"\\StringFileInfo\\040904b0\\ProductName"), L"Inspector") << c.name;
  }
}

// A string is found by its key's units, as the system compares them: keys
// that are no characters stay apart and each finds its own text.
TEST(PeVersion, KeysOfAnyUnitsFindTheirOwnText) {
  // Lone high and low surrogates and U+FFFD as keys: a lookup that converted keys through a
  // replacing decoder would collapse all three onto U+FFFD and find one text for all.
  const std::wstring high(1, static_cast<wchar_t>(0xD800));
  const std::wstring low(1, static_cast<wchar_t>(0xDC00));
  const std::wstring replacement(1, static_cast<wchar_t>(0xFFFD));
  const fakes::VersionNodeSpec table{L"040904b0", 1, {}, std::nullopt,
                                     {fakes::TextNode(high, L"high"), fakes::TextNode(low, L"low"),
                                      fakes::TextNode(replacement, L"replacement")}};
  const fakes::VersionNodeSpec root{L"VS_VERSION_INFO", 0, {}, std::nullopt, {{L"StringFileInfo", 1, {}, std::nullopt, {table}}}};
  const auto block = ReadBlock(fakes::EncodeVersionNode(root));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->QueryString(L"\\StringFileInfo\\040904b0\\" + high), L"high");
  EXPECT_EQ(block->QueryString(L"\\StringFileInfo\\040904b0\\" + low), L"low");
  EXPECT_EQ(block->QueryString(L"\\StringFileInfo\\040904b0\\" + replacement), L"replacement");
}

// The version block lies at the end of the image: a file cut anywhere before
// its end has no version information, a file cut after it reads whole.
TEST(PeVersion, AFileCutShortReadsWholeOrNotAtAll) {
  // For both image kinds every prefix length from 0 to the full size is read; blockEnd is the
  // offset where the version block's bytes end, so shorter prefixes must give "none" and longer
  // ones the full line.
  for (const bool pe32Plus : {false, true}) {
    const fakes::PeImage image = fakes::BuildPeImage({pe32Plus, 16, {{0x0409, fakes::BuildVersionBlock(CompanyOnly())}}});
    const std::string full = Describe(ReadImage(image.bytes).get());
    ASSERT_NE(full, "none");
    const std::size_t blockEnd = image.firstBlock + fakes::BuildVersionBlock(CompanyOnly()).size();
    for (std::size_t length = 0; length <= image.bytes.size(); ++length) {
      const std::span<const std::uint8_t> prefix(image.bytes.data(), length);
      ASSERT_EQ(Describe(ReadImage(prefix).get()), length >= blockEnd ? full : "none") << "length " << length;
    }
  }
  // A bare block cut by even one byte fails to parse at all instead of giving a partial tree.
  const Bytes block = fakes::BuildVersionBlock(CompanyOnly());
  for (std::size_t length = 0; length < block.size(); ++length) {
    EXPECT_FALSE(ParseVersionInfo(std::span(block.data(), length))) << "block length " << length;
  }
}

TEST(PeVersion, DamagedImagesHaveNoVersionInformation) {
  using Image = fakes::PeImage;
  // The resource section's header is taken as the second 40-byte entry of the section table;
  // offsets 16 and 20 within it are its raw data size and raw data pointer.
  const auto rsrcSection = [](const Image& i) { return i.sectionTable + 40; };
  struct Case {
    const char* name;
    std::function<void(Image&)> damage;
  };
  // Each case overwrites a single field of a valid image, across the DOS and PE headers, the
  // optional header and its directory, the section table, the three-level resource tree, its data
  // entry and the block's own length, and each must end in "none".
  const Case cases[] = {
      {"no MZ", [](Image& i) { i.bytes[0] = 'X'; }},
      {"PE header offset past the end", [](Image& i) { fakes::PutLe32(i.bytes, 0x3C, static_cast<std::uint32_t>(i.bytes.size())); }},
      {"PE header offset at the top of 32 bits", [](Image& i) { fakes::PutLe32(i.bytes, 0x3C, 0xFFFFFFFF); }},
      {"no PE signature", [](Image& i) { i.bytes[i.peHeader + 2] = 'X'; }},
      {"ROM image magic", [](Image& i) { fakes::PutLe16(i.bytes, i.optionalHeader, 0x107); }},
      {"optional header too short for the resource entry", [](Image& i) { fakes::PutLe16(i.bytes, i.peHeader + 20, 110); }},
      {"optional header longer than the file", [](Image& i) { fakes::PutLe16(i.bytes, i.peHeader + 20, 0xFFFF); }},
      {"two directory entries only", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceDirectoryEntry - 20, 2); }},
      {"no resource directory", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceDirectoryEntry, 0); }},
      {"resource RVA outside every section", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceDirectoryEntry, 0x9000); }},
      {"resource RVA at the top of 32 bits", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceDirectoryEntry, 0xFFFFFFF8); }},
      {"section table past the end", [](Image& i) { fakes::PutLe16(i.bytes, i.peHeader + 6, 0xFFFF); }},
      {"section raw pointer past the end",
       [&](Image& i) { fakes::PutLe32(i.bytes, rsrcSection(i) + 20, static_cast<std::uint32_t>(i.bytes.size())); }},
      {"section raw pointer that wraps around", [&](Image& i) { fakes::PutLe32(i.bytes, rsrcSection(i) + 20, 0xFFFFFF00); }},
      {"section raw size too small for the data", [&](Image& i) { fakes::PutLe32(i.bytes, rsrcSection(i) + 16, 0x40); }},
      {"not a version resource", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceSection + 16, 24); }},
      {"version type filed under a name", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceSection + 16, 0x80000010); }},
      {"version resource named other than 1", [](Image& i) { fakes::PutLe32(i.bytes, i.typeDirectory + 16, 102); }},
      {"root entry count past the section", [](Image& i) { fakes::PutLe16(i.bytes, i.resourceSection + 14, 0xFFFF); }},
      {"type entry that is a data entry", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceSection + 20, 24); }},
      {"type directory pointing back at the root", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceSection + 20, 0x80000000); }},
      {"name directory pointing back at itself", [](Image& i) { fakes::PutLe32(i.bytes, i.typeDirectory + 20, 0x80000018); }},
      {"language entry that is a directory", [](Image& i) { fakes::PutLe32(i.bytes, i.languageDirectory + 20, 0x80000000); }},
      {"subdirectory offset past the section", [](Image& i) { fakes::PutLe32(i.bytes, i.resourceSection + 20, 0xFFFFFFFF); }},
      {"data entry RVA outside every section", [](Image& i) { fakes::PutLe32(i.bytes, i.dataEntries, 0x8000); }},
      {"data straddling the section's end",
       [](Image& i) { fakes::PutLe32(i.bytes, i.dataEntries, static_cast<std::uint32_t>(i.resourceRva + i.bytes.size() - i.resourceSection - 8)); }},
      {"data size at the top of 32 bits", [](Image& i) { fakes::PutLe32(i.bytes, i.dataEntries + 4, 0xFFFFFFFF); }},
      {"zero data size", [](Image& i) { fakes::PutLe32(i.bytes, i.dataEntries + 4, 0); }},
      {"block length past the data", [](Image& i) { fakes::PutLe16(i.bytes, i.firstBlock, 0xFFFF); }},
      {"block length zero", [](Image& i) { fakes::PutLe16(i.bytes, i.firstBlock, 0); }},
      {"block length shorter than a node header", [](Image& i) { fakes::PutLe16(i.bytes, i.firstBlock, 4); }},
      {"block key without its NUL", [](Image& i) { fakes::PutLe16(i.bytes, i.firstBlock, 16); }},
  };
  // The valid image is first asserted to read, so each "none" below comes from the damage; every
  // case works on a fresh copy, for both image kinds.
  for (const bool pe32Plus : {false, true}) {
    const Image valid = fakes::BuildPeImage({pe32Plus, 16, {{0x0409, fakes::BuildVersionBlock(CompanyOnly())}}});
    ASSERT_NE(ReadImage(valid.bytes), nullptr);
    for (const Case& c : cases) {
      Image damaged = valid;
      c.damage(damaged);
      EXPECT_EQ(Describe(ReadImage(damaged.bytes).get()), "none") << c.name << (pe32Plus ? " (PE32+)" : " (PE32)");
    }
  }
}

TEST(PeVersion, ADamagedNodeEndsOnlyItsOwnList) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string want;
  };
  fakes::VersionSpec spec = CompanyOnly();
  spec.strings.push_back({L"ProductName", L"Inspector"});
  const Bytes valid = fakes::BuildVersionBlock(spec);
  // The offsets follow from the layout: the root's header, key and fixed
  // part take 92 bytes, StringFileInfo's 36, the table's 24.
  constexpr std::size_t kStringFileInfo = 92;
  constexpr std::size_t kCompanyName = kStringFileInfo + 36 + 24;
  // A zero length at StringFileInfo ends the root's child list there, losing the VarFileInfo after
  // it while the fixed part still reads; a bad string length ends only its table's list, losing
  // ProductName too but keeping the translations.
  const Case cases[] = {
      {"an untouched block", [](Bytes&) {},
       "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=Inspector"},
      {"first child of zero length: no children", [&](Bytes& b) { fakes::PutLe16(b, kStringFileInfo, 0); },
       "fixed 10.0.1.2 | translations - | CompanyName=- | ProductName=-"},
      {"a string running past its table", [&](Bytes& b) { fakes::PutLe16(b, kCompanyName, 0x4000); },
       "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=- | ProductName=-"},
      {"a string of zero length", [&](Bytes& b) { fakes::PutLe16(b, kCompanyName, 0); },
       "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=- | ProductName=-"},
  };
  for (const Case& c : cases) {
    Bytes block = valid;
    c.damage(block);
    EXPECT_EQ(Describe(ReadBlock(block).get()), c.want) << c.name;
  }
}

// Builds 2001 nested nodes named "n"; the whole block must fit in 0xFFFF bytes because a node's
// length is 16 bits.
TEST(PeVersion, NestingIsCutAtADepthNoRealBlockReaches) {
  fakes::VersionNodeSpec node{L"n", 0, {}, std::nullopt, {}};
  for (int depth = 0; depth < 2000; ++depth) {
    fakes::VersionNodeSpec parent{L"n", 0, {}, std::nullopt, {}};
    parent.children.push_back(std::move(node));
    node = std::move(parent);
  }
  const Bytes block = fakes::EncodeVersionNode(node);
  ASSERT_LE(block.size(), 0xFFFFu);
  const auto root = ParseVersionInfo(block);
  ASSERT_TRUE(root);
  // A path three levels down resolves but one 100 levels down does not, so the nesting is cut
  // somewhere in between while parsing itself still succeeds.
  EXPECT_NE(FindSubBlock(*root, L"\\n\\n\\n"), nullptr);
  std::wstring deep;
  for (int depth = 0; depth < 100; ++depth) deep += L"\\n";
  EXPECT_EQ(FindSubBlock(*root, deep), nullptr);
}

// Each test gets its own temporary directory and loader; Wide turns a path into the wide form Load
// takes, through UTF-8.
class PeVersionFiles : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const Bytes& bytes) { return WriteFile(dir_.Path() / name, bytes); }
  std::unique_ptr<VersionBlock> Load(const std::wstring& path) { return resources_.Load(path); }
  std::wstring Wide(const fs::path& path) { return text::FromUtf8(path.string()); }

  fakes::TempDir dir_;
  PeVersionResources resources_;
};

TEST_F(PeVersionFiles, WhatIsNotAReadableProgramFileHasNoVersionInformation) {
  const fs::path good = Write("good.dll", fakes::BuildPeFile(CompanyOnly()));
  // The good file loads first, so each later nullptr comes from the path's kind and not from the
  // directory or the loader.
  ASSERT_NE(Load(Wide(good)), nullptr);

  const fs::path fifo = dir_.Path() / "pipe.dll";
  // A pipe without a writer: opening it for reading in the usual blocking way would not return, so
  // the test only finishes if Load turns it away.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = dir_.Path() / "zero.dll";
  fs::create_symlink("/dev/zero", device);
  // A valid image made larger than any program file, without using the disk.
  const fs::path huge = Write("huge.dll", fakes::BuildPeFile(CompanyOnly()));
  // Sparse extension to 512 MiB plus one byte.
  ASSERT_EQ(::truncate(huge.c_str(), (off_t{512} << 20) + 1), 0);
  const fs::path empty = Write("empty.dll", {});
  const fs::path noResource = Write("plain.exe", fakes::BuildPeImage({true, 24, {{0x0409, Bytes(16, 0)}}}).bytes);

  struct Case {
    const char* name;
    std::wstring path;
  };
  // The last case puts a NUL and ".txt" after the good file's path; cutting at the NUL would load
  // good.dll, so nullptr shows the full wide path is honoured.
  const Case cases[] = {
      {"missing file", Wide(dir_.Path() / "missing.dll")},
      {"directory", Wide(dir_.Path())},
      {"named pipe without a writer", Wide(fifo)},
      {"device", Wide(device)},
      {"file over the size limit", Wide(huge)},
      {"empty file", Wide(empty)},
      {"image without a version resource", Wide(noResource)},
      {"bare name missing from the current directory", L"no-such-library.dll"},
      {"name cut short by a NUL", Wide(good) + std::wstring(1, L'\0') + L".txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.path), nullptr) << c.name;
}

TEST_F(PeVersionFiles, BareNameIsLookedForInTheCurrentDirectory) {
  // The current directory is restored right after the Load, before any expectation, so later tests
  // in the process see the original directory.
  Write("velo.dll", fakes::BuildPeFile(CompanyOnly()));
  const fs::path before = fs::current_path();
  fs::current_path(dir_.Path());
  const auto block = Load(L"velo.dll");
  fs::current_path(before);
  EXPECT_EQ(Describe(block.get()), "fixed 10.0.1.2 | translations 0409:1200 | CompanyName=Velotrace Ltd. | ProductName=-");
}

// A library built by another toolchain: the file version in the fixed part
// and the FileVersion text must tell the same version.
TEST(PeVersionRealFile, WineKernel32ReadsConsistently) {
  // Skipped where the library is not installed.
  const fs::path kernel32 = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernel32.dll";
  if (!fs::exists(kernel32)) GTEST_SKIP() << kernel32 << " is not installed";
  PeVersionResources resources;
  const auto block = resources.Load(text::FromUtf8(kernel32.string()));
  ASSERT_NE(block, nullptr);
  const auto fixed = block->QueryFixed();
  ASSERT_TRUE(fixed);
  EXPECT_NE(fixed->fileVersionMS, 0u);
  const auto translations = block->QueryTranslations();
  ASSERT_TRUE(translations);
  ASSERT_FALSE(translations->empty());
  // Table name from the first translation, e.g. language 0409 and code page 1200 give "0409" +
  // "04b0" = "040904b0".
  const std::wstring table = text::FromUtf8(Hex4(translations->front().language) + Hex4(translations->front().codePage));
  const auto fileVersion = block->QueryString(L"\\StringFileInfo\\" + table + L"\\FileVersion");
  ASSERT_TRUE(fileVersion);
  // Formatted the same way as Describe, and must equal the FileVersion text exactly.
  const std::string fromFixed = std::to_string(fixed->fileVersionMS >> 16) + "." + std::to_string(fixed->fileVersionMS & 0xFFFF) +
                                "." + std::to_string(fixed->fileVersionLS >> 16) + "." +
                                std::to_string(fixed->fileVersionLS & 0xFFFF);
  EXPECT_EQ(text::ToUtf8(*fileVersion), fromFixed);
  const auto company = block->QueryString(L"\\StringFileInfo\\" + table + L"\\CompanyName");
  ASSERT_TRUE(company);
  EXPECT_FALSE(company->empty());
}

}  // namespace
