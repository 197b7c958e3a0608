// The Linux backends of the hardware and graphics interfaces, against the
// machine: CPUID, /proc/meminfo, an Xvfb server of the test's own, Mesa
// through EGL and the OpenCL loader with PoCL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_system.h"
#include "fakes/temp_dir.h"
#include "platform/linux/display_linux.h"
#include "platform/linux/drm_monitors.h"
#include "platform/linux/edid.h"
#include "fakes/make_edid.h"
#include "platform/linux/meminfo.h"
#include "platform/linux/memory_linux.h"
#include "platform/linux/opencl_linux.h"
#include "platform/linux/opengl_linux.h"
#include "platform/linux/security_linux.h"
#include "platform/x86_cpu.h"
#include "xvfb_server.h"

// The drivers these tests load (Mesa, the OpenCL loader and its ICDs,
// libXrandr) keep allocations for the life of the process, some in libraries
// already unloaded when the leak check runs: their leaks are not ours to find
// here. Memory errors are still caught.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::linux_backend;
using fakes::MakeEdid;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The words after "flags" in /proc/cpuinfo, as the kernel reports them.
std::set<std::string> CpuinfoFlags() {
  std::istringstream lines(ReadFile("/proc/cpuinfo"));
  std::string line;
  while (std::getline(lines, line)) {
    // A prefix test: rfind starting at 0 only matches a line that begins with "flags". Each
    // processor repeats the line, and only the first one is read.
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    // The words after the colon become the set. On a line with no colon, find gives npos, npos + 1
    // wraps to 0, and the whole line is split.
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  }
  // An empty set here (no flags line, or /proc/cpuinfo unreadable, since ReadFile then gives an
  // empty string) makes the calling test stop at its ASSERT_FALSE.
  return {};
}

#if defined(__x86_64__) || defined(__i386__)
// Takes the leaf-1 ECX bits and XCR0 from CPUID and compares them with the flag words the kernel
// prints in /proc/cpuinfo, so the two views must agree bit for bit on the listed features.
TEST(CpuidCpu, AgreesWithTheKernelsFlags) {
  const std::optional<CpuFeatureBits> bits = CpuidCpu().FeatureBits();
  ASSERT_TRUE(bits.has_value());
  const std::set<std::string> flags = CpuinfoFlags();
  ASSERT_FALSE(flags.empty());
  struct Case {
    const char* name;
    std::uint32_t bit;
  };
  // The kernel does not list osxsave; it sets that bit exactly when it uses
  // XSAVE itself, which it lists as xsave.
  const Case cases[] = {{"sse4_2", 1u << 20}, {"fma", 1u << 12}, {"xsave", 1u << 27}, {"avx", 1u << 28}};
  for (const Case& c : cases) {
    // For each bit, set in ECX must match listed by the kernel. A bit set while the kernel omits
    // the flag fails just as the reverse does.
    EXPECT_EQ((bits->leaf1Ecx & c.bit) != 0, flags.count(c.name) == 1) << c.name;
  }
  // XCR0 is asked exactly when OSXSAVE allows it; x87 state is always on,
  // and the kernel shows AVX only when it saves the SSE and AVX state.
  ASSERT_EQ(bits->xcr0.has_value(), (bits->leaf1Ecx & (1u << 27)) != 0);
  if (bits->xcr0) {
    EXPECT_EQ(*bits->xcr0 & 1, 1u);
    if (flags.count("avx") == 1) {
      // Mask 6 covers two XCR0 bits (SSE and AVX state). Both must be on whenever the kernel
      // advertises avx.
      EXPECT_EQ(*bits->xcr0 & 6, 6u);
    }
  }
}
#endif

TEST(ParseMemoryLoad, ComputesTheShareInUse) {
  struct Case {
    const char* name;
    std::string meminfo;
    std::uint32_t want;
  };
  // Worked numbers: 1000 kB total with 250 available is (1000-250)/1000 = 75%. Total 3 with 1
  // available is 2/3, floored to 66. The old-kernel sum 100+50+150 = 300 gives 70. Overflowing,
  // missing, zero, negative or unparsable input gives 0, the same answer as a failed read.
  const Case cases[] = {
      {"available memory", "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 250 kB\nBuffers: 10 kB\n", 75},
      {"rounded down", "MemTotal: 3 kB\nMemAvailable: 1 kB\n", 66},
      {"old kernel: free, buffers and cache; SwapCached is another line",
       "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nSwapCached: 999 kB\nCached: 150 kB\n", 70},
      {"available wins over the old sum", "MemTotal: 1000 kB\nMemFree: 900 kB\nMemAvailable: 500 kB\n"
                                          "Buffers: 0 kB\nCached: 0 kB\n", 50},
      {"no line feed at the end, tabs", "MemTotal:\t2000 kB\nMemAvailable:\t  500 kB", 75},
      {"nothing in use", "MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", 0},
      {"all in use", "MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 100},
      {"available above the total", "MemTotal: 1000 kB\nMemAvailable: 1200 kB\n", 0},
      {"large but multipliable", "MemTotal: 100000000000000000 kB\nMemAvailable: 25000000000000000 kB\n", 75},
      {"too large to multiply", "MemTotal: 1000000000000000000 kB\nMemAvailable: 1 kB\n", 0},
      {"old kernel without Cached", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\n", 0},
      {"no total", "MemAvailable: 10 kB\n", 0},
      {"total of 0", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", 0},
      {"value not a number", "MemTotal: 1000 kB\nMemAvailable: lots kB\n", 0},
      {"negative value", "MemTotal: 1000 kB\nMemAvailable: -5 kB\n", 0},
      {"unknown unit", "MemTotal: 1 MB\nMemAvailable: 100 kB\n", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMemoryLoad(c.meminfo), c.want) << c.name;
}

class ProcMemoryTest : public ::testing::Test {
 protected:
  fakes::TempDir dir_{"veloinspect-meminfo"};
  // Binds to the path dir_ owns. dir_ is declared first, so it is built before this reference and
  // outlives it.
  const fs::path& root_ = dir_.Path();
};

TEST_F(ProcMemoryTest, ReadsTheFileUnderTheRoot) {
  // With nothing under the root, the load is 0 rather than an error. The same object type then
  // reads the written file: 4000 kB total with 1000 available gives 75.
  EXPECT_EQ(ProcMemory(root_).MemoryLoad(), 0u) << "no proc directory";
  fs::create_directories(root_ / "proc");
  std::ofstream(root_ / "proc" / "meminfo") << "MemTotal: 4000 kB\nMemFree: 1000 kB\nMemAvailable: 1000 kB\n";
  EXPECT_EQ(ProcMemory(root_).MemoryLoad(), 75u);
}

// 0 is also the answer of a failed read; a running machine always has more
// than one percent of its memory in use.
TEST(ProcMemory, MachineLoadIsAPercentage) {
  ASSERT_TRUE(fs::exists("/proc/meminfo"));
  const std::uint32_t load = ProcMemory().MemoryLoad();
  EXPECT_GT(load, 0u);
  EXPECT_LE(load, 100u);
}

TEST(LinuxSecurity, AdministratorMeansEffectiveUserRoot) {
  // The status file's Uid line holds the real, effective, saved and file
  // system user ids.
  std::istringstream lines(ReadFile("/proc/self/status"));
  std::string line;
  std::optional<long> effective;
  while (std::getline(lines, line)) {
    // Only a line matching "Uid:" followed by two numbers fills both fields. The second number,
    // the effective id, is the one kept.
    long real = -1;
    long id = -1;
    if (std::sscanf(line.c_str(), "Uid: %ld %ld", &real, &id) == 2) effective = id;
  }
  ASSERT_TRUE(effective.has_value());
  EXPECT_EQ(LinuxSecurity().IsUserAdministrator(), *effective == 0);
}

TEST(MonitorNameFromEdid, ReadsTheProductNameDescriptor) {
  // A serial descriptor (0xFF) comes before the name descriptor (0xFC), so the reader has to skip
  // descriptors that are not names.
  const std::vector<std::uint8_t> named = MakeEdid({{0xFF, "CFV9N99T0WXL\n"}, {0xFC, "DELL U2719D\n"}});
  std::vector<std::uint8_t> badHeader = named;
  // An EDID header starts with 0x00, so writing 0x01 adds one to the byte sum. Taking one off byte
  // 127 keeps the checksum valid, so only the header is wrong.
  badHeader[0] = 0x01;
  badHeader[127] = static_cast<std::uint8_t>(badHeader[127] - 1);
  std::vector<std::uint8_t> badChecksum = named;
  // Here the header is intact but the block no longer sums to a multiple of 256.
  ++badChecksum[127];
  std::vector<std::uint8_t> withExtension = named;
  // Grows the block to 256 bytes, with an extension block of 0xAB. The name must still come from
  // the first 128 bytes.
  withExtension.resize(256, 0xAB);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> edid;
    std::wstring want;
  };
  const Case cases[] = {
      {"name after a serial number", named, L"DELL U2719D"},
      {"thirteen characters, no line feed", MakeEdid({{0xFC, "ABCDEFGHIJKLM"}}), L"ABCDEFGHIJKLM"},
      {"first of two names", MakeEdid({{0xFC, "First\n"}, {0xFC, "Second\n"}}), L"First"},
      {"inner spaces kept, padding dropped", MakeEdid({{0xFC, "HP Z27  \n"}}), L"HP Z27"},
      {"extension block after the base block", withExtension, L"DELL U2719D"},
      {"no product name, only a timing with the tag byte", MakeEdid({{0xFF, "SERIAL\n"}, {0xFD, ""}}), L""},
      {"name of spaces", MakeEdid({{0xFC, "\n"}}), L""},
      // As real monitors write their names: the text ends at the first byte
      // that is no printable ASCII.
      {"0x00 padding", MakeEdid({{0xFC, std::string("CTX S500\0\0\0\0\0", 13)}}), L"CTX S500"},
      {"0xFF padding", MakeEdid({{0xFC, std::string("NEC\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 13)}}), L"NEC"},
      {"CR before the line feed", MakeEdid({{0xFC, "HP 24es\r\n"}}), L"HP 24es"},
      {"control character", MakeEdid({{0xFC, "AB\x01" "C\n"}}), L"AB"},
      {"byte above ASCII", MakeEdid({{0xFC, "Caf\xE9\n"}}), L"Caf"},
      {"nothing before the control character", MakeEdid({{0xFC, "\x01" "ABC\n"}}), L""},
      {"a blank name gives way to the next", MakeEdid({{0xFC, "\n"}, {0xFC, "LG ULTRAWIDE\n"}}), L"LG ULTRAWIDE"},
      {"so does a padded one", MakeEdid({{0xFC, std::string(13, '\0')}, {0xFC, "BenQ GW2480\n"}}), L"BenQ GW2480"},
      {"bad header", badHeader, L""},
      {"bad checksum", badChecksum, L""},
      {"short buffer", std::vector<std::uint8_t>(named.begin(), named.end() - 1), L""},
      {"empty", {}, L""},
  };
  // A blank or padded name does not end the search; the next name descriptor is used instead. Any
  // failed check yields an empty name, not an error.
  for (const Case& c : cases) EXPECT_EQ(MonitorNameFromEdid(c.edid), c.want) << c.name;
}

// A display adapter's DRM connectors as the kernel lays them out in sysfs:
// a folder per connector of each card, its "status" and the EDID bytes the
// monitor sent (an empty file where none did).
class DrmTree {
 public:
  // Creates the parent folders first, so any sysfs path can be written in any order.
  void Write(const std::string& path, const std::string& bytes) const {
    const std::filesystem::path file = dir_.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void Connector(const std::string& name, const char* status, const std::vector<std::uint8_t>& edid) const {
    // The connector folder sits under the fixed adapter's card0. Callers pass names that already
    // carry the "card0-" prefix, as sysfs does.
    const std::string folder = kAdapter + "drm/card0/" + name + "/";
    Write(folder + "status", std::string(status) + "\n");
    Write(folder + "edid", std::string(edid.begin(), edid.end()));
  }
  const std::filesystem::path& Root() const { return dir_.Path(); }

  // Declared before dir_, so it is ready when the helpers build paths. Tests reuse it to write the
  // adapter's own files.
  const std::string kAdapter = "sys/bus/pci/devices/0000:01:00.0/";

 private:
  fakes::TempDir dir_{"veloinspect-drm"};
};

// The maker's letters and the product code, as Windows forms a monitor's
// hardware id; nothing of a block that is no EDID.
TEST(MonitorHardwareId, MakerLettersAndProductCode) {
  std::vector<std::uint8_t> edid = MakeEdid({{0xFC, "DELL U2719D\n"}});
  EXPECT_EQ(MonitorHardwareId(edid), "DEL1234");
  // 0x4C2D read as three 5-bit letters after a leading zero gives 19, 1, 13, that is S, A, M.
  // Bytes 10 and 11 read little-endian give the product code 0x710E.
  edid[8] = 0x4C;  // "SAM": 10011 00001 01101
  edid[9] = 0x2D;
  edid[10] = 0x0E;
  edid[11] = 0x71;
  // Moves the checksum byte by old sum minus new sum of bytes 8 to 11: (0x10+0xAC+0x34+0x12) -
  // (0x4C+0x2D+0x0E+0x71) = 258 - 248 = 10. The block's total therefore stays what it was before
  // the edit.
  edid[127] = static_cast<std::uint8_t>(edid[127] + (0x10 + 0xAC + 0x34 + 0x12) - (0x4C + 0x2D + 0x0E + 0x71));
  EXPECT_EQ(MonitorHardwareId(edid), "SAM710E");
  // The last five bits of 0x4C20 are 00000, which is no letter. No checksum correction follows
  // this change.
  edid[9] = 0x20;  // a letter 0
  EXPECT_EQ(MonitorHardwareId(edid), "") << "the checksum no longer holds";
  // 127 bytes is one short of a block, so no id comes back.
  EXPECT_EQ(MonitorHardwareId(std::vector<std::uint8_t>(127, 0)), "");
}

TEST(DrmMonitorNames, TheConnectedConnectorsInTheirOrderWithTheirEdidNames) {
  DrmTree tree;
  // With no DRM at all the answer is nullopt, not an empty list. An empty list means connectors
  // exist but none has a monitor.
  EXPECT_EQ(platform::linux_backend::DrmMonitorNames(tree.Root()), std::nullopt) << "no DRM at all";
  tree.Write(tree.kAdapter + "class", "0x030000\n");
  tree.Write(tree.kAdapter + "drm/card0/dev", "226:0\n");
  tree.Connector("card0-HDMI-A-1", "disconnected", {});
  EXPECT_EQ(platform::linux_backend::DrmMonitorNames(tree.Root()), std::vector<std::wstring>{})
      << "connectors, but no monitor";
  tree.Connector("card0-DP-10", "connected", MakeEdid({{0xFC, "BenQ GW2480\n"}}));
  tree.Connector("card0-DP-2", "connected", MakeEdid({{0xFF, "CFV9N99T0WXL\n"}, {0xFC, "DELL U2719D\n"}}));
  // Connected with an empty edid file, so this monitor keeps its place in the list with an empty
  // name.
  tree.Connector("card0-DP-3", "connected", {});
  // A second PCI device whose class is not the display adapter's. Its connected connector under
  // card9 must not appear in the result.
  tree.Write("sys/bus/pci/devices/0000:00:17.0/class", "0x010601\n");
  tree.Write("sys/bus/pci/devices/0000:00:17.0/drm/card9/card9-DP-1/status", "connected\n");
  EXPECT_EQ(platform::linux_backend::DrmMonitorNames(tree.Root()),
            (std::vector<std::wstring>{L"DELL U2719D", L"", L"BenQ GW2480"}))
      << "DP-2 before DP-10; a monitor without EDID keeps its place; a device that is no display adapter has none";
}

TEST(KernelNamedDisplay, NamesFromTheKernelSizesFromTheDesktop) {
  DrmTree tree;
  fakes::FakeDisplay desktop;
  desktop.sizes = {{2560, 1440}};
  desktop.names = {L""};
  platform::linux_backend::KernelNamedDisplay display(tree.Root(), desktop);
  // Without a DRM tree the names fall back to those of the desktop. Sizes come from the desktop in
  // every case.
  EXPECT_EQ(display.MonitorNames(), std::vector<std::wstring>{L""}) << "without DRM the desktop's";
  tree.Write(tree.kAdapter + "class", "0x030000\n");
  tree.Connector("card0-DP-1", "connected", MakeEdid({{0xFC, "LG ULTRAWIDE\n"}}));
  EXPECT_EQ(display.MonitorNames(), std::vector<std::wstring>{L"LG ULTRAWIDE"});
  EXPECT_EQ(display.MonitorSizes(), desktop.sizes);
}

// Sets or removes an environment variable for one test.
class ScopedEnv {
 public:
  // The old value is saved before anything changes. A null value unsets the variable rather than
  // setting it empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  // Puts back the saved value, or unsets a variable that did not exist. Copying is deleted so this
  // restore happens exactly once.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Collects what is written to file descriptor 2 while it lives, where both
// Xlib and libxcb would report a failed connection.
class StderrCapture {
 public:
  // stderr is flushed before dup2, so text already buffered goes to the real stream and not into
  // the capture.
  StderrCapture() : file_(std::tmpfile()), saved_(dup(2)) {
    std::fflush(stderr);
    dup2(fileno(file_), 2);
  }
  ~StderrCapture() {
    // Flushes again before putting back the saved descriptor, so late writes still land in the
    // capture file, which is then closed.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::fclose(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Flushes, rewinds and reads the whole file from its start. A second call therefore returns
  // everything captured so far, not only the new text.
  std::string Text() {
    std::fflush(stderr);
    std::rewind(file_);
    std::string text;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

TEST(XrandrDisplay, NoDisplayGivesEmptyListsSilently) {
  struct Case {
    const char* name;
    const char* display;
  };
  // ":9876" is a well-formed display name with no server behind it, so the connect attempt itself
  // fails.
  const Case cases[] = {{"unset", nullptr}, {"empty", ""}, {"no server there", ":9876"}};
  for (const Case& c : cases) {
    const ScopedEnv env("DISPLAY", c.display);
    StderrCapture capture;
    XrandrDisplay display;
    EXPECT_TRUE(display.MonitorSizes().empty()) << c.name;
    EXPECT_TRUE(display.MonitorNames().empty()) << c.name;
    // Nothing may reach standard error in any of the three cases, not even the connection failure
    // Xlib or libxcb would print.
    EXPECT_EQ(capture.Text(), "") << c.name;
  }
}

class XrandrDisplayOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing Xvfb skips the test. A server that is installed but not running fails it, with the
    // server's reason.
    if (!server_.Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Running()) << server_.Failure();
    env_.emplace("DISPLAY", server_.Name().c_str());
  }

  // Members are destroyed in reverse order: display_ goes first, then the DISPLAY value is
  // restored, then the server stops.
  testing_support::XvfbServer server_;
  std::optional<ScopedEnv> env_;
  XrandrDisplay display_;
};

TEST_F(XrandrDisplayOnXvfb, OneScreenSizedMonitorWithoutName) {
  // A bare Xvfb screen is 1024 by 768. Its single output carries no EDID, so one size comes back
  // with one empty name.
  EXPECT_EQ(display_.MonitorSizes(), (std::vector<MonitorSize>{{1024, 768}}));
  EXPECT_EQ(display_.MonitorNames(), std::vector<std::wstring>{L""});
}

TEST_F(XrandrDisplayOnXvfb, NameComesFromTheOutputsEdid) {
  ASSERT_TRUE(server_.SetEdid(MakeEdid({{0xFF, "CFV9N99T0WXL\n"}, {0xFC, "DELL U2719D\n"}})));
  EXPECT_EQ(display_.MonitorNames(), std::vector<std::wstring>{L"DELL U2719D"});
  ASSERT_TRUE(server_.SetEdid(MakeEdid({{0xFF, "CFV9N99T0WXL\n"}})));
  EXPECT_EQ(display_.MonitorNames(), std::vector<std::wstring>{L""}) << "an EDID without a name";
}

TEST_F(XrandrDisplayOnXvfb, SecondMonitorAddsASize) {
  ASSERT_TRUE(server_.AddMonitor(1024, 0, 640, 480));
  std::vector<MonitorSize> sizes = display_.MonitorSizes();
  // Sorted by width because the test does not rely on the order in which monitors are listed.
  std::sort(sizes.begin(), sizes.end(), [](const MonitorSize& a, const MonitorSize& b) { return a.width < b.width; });
  EXPECT_EQ(sizes, (std::vector<MonitorSize>{{640, 480}, {1024, 768}}));
  // Sizes count monitors but names count outputs, so the two lists can differ in length.
  EXPECT_EQ(display_.MonitorNames().size(), 1u) << "the added monitor has no output";
}

// Without RandR there are no monitors to ask for (Xlib would complain on
// standard error); the screen stands in for the one monitor instead.
TEST(XrandrDisplay, ServerWithoutRandrGivesTheScreen) {
  const testing_support::XvfbServer server({"-extension", "RANDR"});
  if (!server.Installed()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(server.Running()) << server.Failure();
  const ScopedEnv env("DISPLAY", server.Name().c_str());
  StderrCapture capture;
  XrandrDisplay display;
  // With RandR disabled, the screen's size stands in for the single monitor while the name list
  // stays empty.
  EXPECT_EQ(display.MonitorSizes(), (std::vector<MonitorSize>{{1024, 768}}));
  EXPECT_TRUE(display.MonitorNames().empty());
  EXPECT_EQ(capture.Text(), "");
}

TEST(EglOpenGL, AnswersTheDriversStrings) {
  struct Case {
    const char* name;
    std::uint32_t enumerant;
    std::uint32_t error;
    std::size_t shortestText;
  };
  constexpr std::uint32_t kInvalidEnum = 0x0500;
  // Enumerants the driver does not know answer without a transport failure but with an error code
  // and no text. Known strings have a minimum length; the extension list must be long and hold at
  // least one GL_ARB_ name.
  const Case cases[] = {
      {"vendor", 7936, 0, 1},       {"renderer", 7937, 0, 1},          {"version", 7938, 0, 3},
      {"extensions", 7939, 0, 500}, {"zero", 0, kInvalidEnum, 0},      {"unknown", 12345, kInvalidEnum, 0},
  };
  EglOpenGL opengl;
  for (const Case& c : cases) {
    const GlAnswer answer = opengl.GetString(0, c.enumerant);
    ASSERT_EQ(answer.failure, GlFailure::None) << c.name;
    EXPECT_EQ(answer.error, c.error) << c.name;
    if (c.error != 0) {
      EXPECT_FALSE(answer.text.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(answer.text.has_value()) << c.name;
    EXPECT_GE(answer.text->size(), c.shortestText) << c.name;
    if (c.enumerant == 7938) {
      // The version string must begin with a digit.
      EXPECT_TRUE(std::iswdigit((*answer.text)[0])) << c.name;
    }
    if (c.enumerant == 7939) {
      EXPECT_NE(answer.text->find(L"GL_ARB_"), std::wstring::npos) << c.name;
    }
  }
}

// The driver asked is the one of the user's display: on a workstation with
// the proprietary NVIDIA driver only the X11 or Wayland platform reaches
// it, while Mesa's surfaceless platform always finds Mesa.
TEST(EglOpenGL, AsksTheDriverOfTheUsersDisplay) {
  const testing_support::XvfbServer server;
  if (!server.Installed()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(server.Running()) << server.Failure();
  struct Case {
    const char* name;
    const char* display;
    const char* wayland;
    std::string platform;
  };
  const Case cases[] = {
      {"an X display", server.Name().c_str(), nullptr, "x11"},
      {"no display", nullptr, nullptr, "surfaceless"},
      {"an empty DISPLAY is none", "", "", "surfaceless"},
      {"a Wayland socket that is not there falls back to X", server.Name().c_str(), "no-such-wayland-socket", "x11"},
  };
  // Where a Wayland compositor would keep its socket.
  const ScopedEnv runtime("XDG_RUNTIME_DIR", testing::TempDir().c_str());
  for (const Case& c : cases) {
    const ScopedEnv display("DISPLAY", c.display);
    const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    EglOpenGL opengl;
    const GlAnswer renderer = opengl.GetString(0, 7937);
    ASSERT_EQ(renderer.failure, GlFailure::None) << c.name;
    ASSERT_TRUE(renderer.text.has_value()) << c.name;
    // The test checks which EGL platform the object settled on, not only that it got a renderer
    // string.
    EXPECT_EQ(opengl.Platform(), c.platform) << c.name;
  }
}

constexpr std::uint32_t kPlatformName = 0x0902;
constexpr std::uint64_t kDeviceTypeAll = 0xFFFFFFFF;
constexpr std::uint32_t kDeviceType = 0x1000;
constexpr std::uint32_t kDeviceVersion = 0x102F;
constexpr std::int32_t kNoPlatform = -1001;

std::string InfoText(OpenCL& opencl, bool device, ClId id, std::uint32_t name) {
  // Zero-filled, so a successful answer is read as a string up to its first NUL. A failing status
  // becomes "error N", which never equals a real name and shows in the test output.
  std::array<char, 256> buffer{};
  const std::int32_t status = device ? opencl.GetDeviceInfo(id, name, buffer.size(), buffer.data(), nullptr)
                                     : opencl.GetPlatformInfo(id, name, buffer.size(), buffer.data(), nullptr);
  return status == 0 ? std::string(buffer.data()) : "error " + std::to_string(status);
}

TEST(DlopenOpenCL, FindsPoclsCpuDevice) {
  DlopenOpenCL opencl;
  ASSERT_TRUE(opencl.Load());
  std::uint32_t count = 0;
  // The usual two-step OpenCL pattern: ask for the count with a null array, then fill an array of
  // that size.
  ASSERT_EQ(opencl.GetPlatformIDs(0, nullptr, &count), 0);
  ASSERT_GE(count, 1u);
  std::vector<ClId> platforms(count);
  ASSERT_EQ(opencl.GetPlatformIDs(count, platforms.data(), nullptr), 0);
  const auto pocl = std::find_if(platforms.begin(), platforms.end(), [&](ClId platform) {
    return InfoText(opencl, false, platform, kPlatformName) == "Portable Computing Language";
  });
  ASSERT_NE(pocl, platforms.end());
  ClId device = nullptr;
  ASSERT_EQ(opencl.GetDeviceIDs(*pocl, kDeviceTypeAll, 1, &device, nullptr), 0);
  std::uint64_t type = 0;
  ASSERT_EQ(opencl.GetDeviceInfo(device, kDeviceType, sizeof type, &type, nullptr), 0);
  // 2 is the CPU device type bit, the device the test's name expects PoCL to offer.
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(InfoText(opencl, true, device, kDeviceVersion).rfind("OpenCL ", 0), 0u);
}

// Debian 12's ocl-icd tells its own version through its extension; a
// runtime that cannot be loaded tells none.
TEST(DlopenOpenCL, TheLoaderTellsItsOwnVersion) {
  DlopenOpenCL opencl;
  const std::optional<platform::RuntimeVersion> version = opencl.LoadedVersion();
  ASSERT_TRUE(version);
  EXPECT_EQ(*version, (platform::RuntimeVersion{2, 3, 1, 0}));
  EXPECT_FALSE(DlopenOpenCL("libveloinspect-no-such-opencl.so.1").LoadedVersion());
  EXPECT_FALSE(DlopenOpenCL("libm.so.6").LoadedVersion());
}

TEST(ParseRuntimeVersion, UpToFourDottedParts) {
  using platform::RuntimeVersion;
  struct Case {
    std::string text;
    std::optional<RuntimeVersion> want;
  };
  // Parsing stops at the first character that is not a digit or a dot, and anything past four
  // parts is dropped. The cases show a part of 40000 accepted and 70000 refused.
  const Case cases[] = {
      {"2.3.1", RuntimeVersion{2, 3, 1, 0}},
      {"3.0.40000.2", RuntimeVersion{3, 0, 40000, 2}},
      {"2.3.1-beta", RuntimeVersion{2, 3, 1, 0}},
      {"2.3.", RuntimeVersion{2, 3, 0, 0}},
      {"1.2.3.4.5", RuntimeVersion{1, 2, 3, 4}},
      {"70000.1", std::nullopt},
      {"v2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::linux_backend::ParseRuntimeVersion(c.text), c.want) << c.text;
}

TEST(DlopenOpenCL, LibraryMissingOrIncompleteAnswersErrors) {
  struct Case {
    const char* name;
    const char* library;
  };
  const Case cases[] = {{"missing", "libveloinspect-no-such-opencl.so.1"}, {"without the functions", "libm.so.6"}};
  for (const Case& c : cases) {
    DlopenOpenCL opencl(c.library);
    // Starts at 7 to show that a failing call leaves the count untouched.
    std::uint32_t count = 7;
    // Asked before Load, the call still answers kNoPlatform rather than failing some other way.
    // Every entry point gives the same code when the library or its functions are absent.
    EXPECT_EQ(opencl.GetPlatformIDs(0, nullptr, &count), kNoPlatform) << c.name;
    EXPECT_EQ(count, 7u) << c.name;
    EXPECT_FALSE(opencl.Load()) << c.name;
    EXPECT_EQ(opencl.GetPlatformInfo(nullptr, kPlatformName, 0, nullptr, nullptr), kNoPlatform) << c.name;
    EXPECT_EQ(opencl.GetDeviceIDs(nullptr, kDeviceTypeAll, 0, nullptr, nullptr), kNoPlatform) << c.name;
    EXPECT_EQ(opencl.GetDeviceInfo(nullptr, kDeviceType, 0, nullptr, nullptr), kNoPlatform) << c.name;
  }
}

// The loader reads OCL_ICD_VENDORS once, when it is first asked, so this
// runs in a process of its own that CTest starts with the variable set.
TEST(DlopenOpenCLWithoutVendors, LoaderWithoutPlatforms) {
  const char* vendors = std::getenv("OCL_ICD_VENDORS");
  // Without that exact value set from process start, the loader may already have found vendors, so
  // the test skips.
  if (vendors == nullptr || std::string(vendors) != "/nonexistent") {
    GTEST_SKIP() << "needs OCL_ICD_VENDORS=/nonexistent from the start of the process";
  }
  DlopenOpenCL opencl;
  // The loader itself loads, yet with no vendor files it reports no platform.
  EXPECT_TRUE(opencl.Load());
  std::uint32_t count = 0;
  EXPECT_EQ(opencl.GetPlatformIDs(0, nullptr, &count), kNoPlatform);
}

}  // namespace
