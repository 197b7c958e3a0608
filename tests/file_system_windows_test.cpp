/*
 * Tests the Windows file system backend against real files made under a temporary folder. The
 * fixture fills an apps folder with libraries of mixed case, a text file, a file whose extension
 * only starts with ".dll" and a folder named like a library. Find is checked per wildcard after
 * its results are turned into sorted names, with "/" marking folders. OpenText is fed each shared
 * text-file case and must refuse paths that are not readable files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "platform/windows/file_system_windows.h"
#include "text_file_cases.h"

namespace {

namespace fs = std::filesystem;
using platform::windows_backend::Win32FileSystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps the bytes as given, with no newline translation, which the shared text cases
  // rely on.
  std::ofstream(path, std::ios::binary) << bytes;
}

class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Plugin.DLL", "other.dll", "readme.txt", "notes.dllold"}) WriteFile(Apps() / name, "MZ");
    // A folder with a library's name, so "*.dll" must return it flagged as a directory.
    fs::create_directories(Apps() / "x.dll");
  }
  fs::path Apps() const { return dir_.Path() / "Velotrace 2023" / "apps"; }
  // The trailing backslash lets Folder() plus a wildcard form the pattern and Folder() plus a name
  // form the expected full path.
  std::wstring Folder() const { return Apps().wstring() + L"\\"; }

  fakes::TempDir dir_{"veloinspect-files"};
  Win32FileSystem files_;
};

TEST_F(Win32FileSystemTest, FindListsMatchingEntries) {
  struct Case {
    const char* name;
    std::wstring wildcard;
    std::vector<std::wstring> want;  // sorted; "/" after a directory
  };
  const Case cases[] = {
      // The short name of notes.dllold ends in ".DLL"; it must not count.
      {"libraries, a folder among them", L"*.dll", {L"Plugin.DLL", L"other.dll", L"x.dll/"}},
      {"everything but dot and dot-dot", L"*", {L"Plugin.DLL", L"notes.dllold", L"other.dll", L"readme.txt", L"x.dll/"}},
      {"dot and dot-dot never match", L".*", {}},
      {"case of the pattern", L"PLUGIN.dll", {L"Plugin.DLL"}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> got;
    for (const auto& file : files_.Find(Folder() + c.wildcard)) {
      // Each result's path must be the searched folder joined with its bare name.
      EXPECT_EQ(file.path, Folder() + file.name) << c.name;
      got.push_back(file.name + (file.directory ? L"/" : L""));
    }
    // Find's order is not asserted, so results are sorted to compare with the sorted want lists.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want) << c.name;
  }
  // A pattern in a missing folder yields an empty list rather than an error.
  EXPECT_TRUE(files_.Find(dir_.Path().wstring() + L"\\missing\\*").empty());
}

TEST_F(Win32FileSystemTest, OpenTextReadsLinesByTheSharedRules) {
  const fs::path config = dir_.Path() / "config" / "veloxm.config";
  for (const auto& c : cases::TextFileCases()) {
    // The same file is rewritten for each case and opened afresh.
    WriteFile(config, c.bytes);
    const auto file = files_.OpenText(config.wstring());
    ASSERT_NE(file, nullptr) << c.name;
    std::vector<std::string> lines;
    std::string line;
    while (file->ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST_F(Win32FileSystemTest, OpenTextRefusesWhatIsNoReadableFile) {
  EXPECT_EQ(files_.OpenText(dir_.Path().wstring() + L"\\missing.config"), nullptr);
  EXPECT_EQ(files_.OpenText(Apps().wstring()), nullptr);
  // A device opens like a file but is none: reading the console would wait
  // for the user.
  EXPECT_EQ(files_.OpenText(L"NUL"), nullptr);
  EXPECT_EQ(files_.OpenText(L"CONIN$"), nullptr);
  // The length of 13 keeps the embedded null, so a call that cut the path at the null would open
  // readme.txt and fail this check.
  EXPECT_EQ(files_.OpenText(Folder() + std::wstring(L"readme.txt\0.x", 13)), nullptr);
}

}  // namespace
