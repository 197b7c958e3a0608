/*
 * Tests the Linux side that answers WMI classes from a machine's files: the small parsers for
 * /proc, sysfs, udev records and firmware tables, the instance sources that MakeLinuxSources
 * builds over a root directory, and the WqlEngine that answers statements from them. Tree writes a
 * machine's files below a fresh directory, and FakeCalls answers the system calls (uname, statvfs,
 * clock, cpuid, monitor size, card memory) from fields each test sets. InstancesOf joins the two:
 * it builds the sources, takes one class's instances and checks every value against the generated
 * Win32 schema before a test reads single properties with Get. Some tests read the captured
 * virtual machine under tests/data/sysroot; others read the running machine at "/", where only
 * types and consistency can be checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fakes/make_edid.h"
#include "fakes/temp_dir.h"
#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/registry_linux.h"
#include "platform/linux/wmi/cpu_packages.h"
#include "platform/linux/wmi/cim_datetime.h"
#include "platform/linux/wmi/disk_drive_class.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/machine_kind.h"
#include "platform/linux/wmi/mounted_volumes.h"
#include "platform/linux/wmi/operating_system_class.h"
#include "platform/linux/wmi/page_file_class.h"
#include "platform/linux/wmi/printer_class.h"
#include "platform/linux/wmi/process_class.h"
#include "platform/linux/wmi/pci_ids.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/smbios_memory.h"
#include "platform/linux/wmi/smbios_processor.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/linux/wmi/time_zone_class.h"
#include "platform/linux/wmi/udev_db.h"
#include "platform/linux/wmi/video_controller_class.h"
#include "platform/linux/wmi/win32_schema.h"
#include "platform/linux/wmi/wql_engine.h"
#include "fakes/wmi_value_printer.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::linux_backend::wmi;
using platform::WmiValue;

// The captured files of one virtual machine. The path starts from VELOINSPECT_SOURCE_DIR, which
// the build supplies, so it does not depend on the directory the tests run in.
const fs::path kSysroot = fs::path(VELOINSPECT_SOURCE_DIR) / "tests/data/sysroot";

// value() throws when the sample cannot be read, so a missing file ends the test with an exception
// instead of giving the parser an empty text.
std::string ReadSample(const std::string& relative) { return ReadFileText(kSysroot / relative).value(); }

WmiValue Str(const std::wstring& text) { return WmiValue::String(text); }
WmiValue Int(std::int64_t number) { return WmiValue::Integer(number); }
const WmiValue kNull = WmiValue::Null();

// An absent property reads as Null, so "not produced" and "produced as NULL" compare the same way
// in every assertion.
WmiValue Get(const Instance& instance, const std::wstring& name) {
  const auto found = instance.find(name);
  return found == instance.end() ? WmiValue::Null() : found->second;
}

// What WMI makes of each CIM type: 64-bit integers, datetimes and
// references arrive as text, smaller integers as numbers.
WmiValue::Type ShapeOf(CimType type) {
  switch (type) {
    case CimType::String:
    case CimType::DateTime:
    case CimType::Reference:
    case CimType::UInt64:
    case CimType::SInt64:
      return WmiValue::Type::String;
    case CimType::Boolean:
      return WmiValue::Type::Boolean;
    case CimType::Real32:
    case CimType::Real64:
      return WmiValue::Type::Real;
    default:
      return WmiValue::Type::Integer;
  }
}

// Every value of every instance belongs to a declared property and has the
// shape of its type; numbers fit their type, texts of 64-bit integers are
// numbers and datetimes have the CIM form.
void ExpectWellTyped(const std::wstring& className, const std::vector<Instance>& instances) {
  // The class's declared properties by name; emplace returning false means the schema lists a name
  // twice.
  std::map<std::wstring, CimType> declared;
  for (const PropertySpec& property : Win32Class(className).properties) {
    EXPECT_TRUE(declared.emplace(std::wstring(property.name), property.type).second) << "declared twice";
  }
  for (const Instance& instance : instances) {
    for (const auto& [name, value] : instance) {
      const std::string where = text::ToUtf8(className + L"." + name);
      const auto found = declared.find(name);
      // An assertion rather than an expectation: a value under an undeclared name has no type left
      // to check.
      ASSERT_NE(found, declared.end()) << where;
      EXPECT_EQ(value.type, ShapeOf(found->second)) << where;
      if (found->second == CimType::UInt64) {
        // 64-bit integers travel as text, so their text must parse back as an unsigned number.
        EXPECT_TRUE(ParseNumber(text::ToUtf8(value.text))) << where;
      } else if (found->second == CimType::DateTime) {
        // The CIM datetime form is 14 digits of date and time, a point, 6 digits of microseconds,
        // a sign and 3 digits of minutes: 14 + 1 + 6 + 1 + 3 = 25 characters, with the point at
        // index 14.
        EXPECT_EQ(value.text.size(), 25u) << where;
        EXPECT_EQ(value.text[14], L'.') << where;
      } else if (found->second == CimType::UInt16) {
        // Smaller unsigned types arrive as numbers, so they are checked against the range of their
        // width.
        EXPECT_TRUE(value.integer >= 0 && value.integer <= 0xFFFF) << where;
      } else if (found->second == CimType::UInt32) {
        EXPECT_TRUE(value.integer >= 0 && value.integer <= 0xFFFFFFFFll) << where;
      }
    }
  }
}

// SystemCalls answered from public fields: a test sets only what it needs, and an unset optional
// or a missing map key reads as the call failing.
class FakeCalls final : public SystemCalls {
 public:
  std::optional<KernelNames> names;
  // Keyed by the exact path asked, so keys must be built the way the sources build them; the root
  // mount is Root() / "", with its trailing separator.
  std::map<fs::path, VolumeSpace> spaces;  // by the path asked for
  std::int64_t now = 0;
  int offsetMinutes = 0;

  std::optional<KernelNames> Uname() const override { return names; }
  // Mutable because StatVfs is const. It records every call in order, so tests can tell which
  // volumes were asked and how often.
  mutable std::vector<fs::path> asked;  // every StatVfs, in order

  std::optional<VolumeSpace> StatVfs(const fs::path& path) const override {
    asked.push_back(path);
    const auto found = spaces.find(path);
    if (found == spaces.end()) return std::nullopt;
    return found->second;
  }
  std::optional<ScreenSize> primaryMonitor;
  std::map<std::string, std::uint64_t> nvidiaMemory;  // by PCI address

  std::int64_t Now() const override { return now; }
  std::optional<int> UtcOffsetMinutes(std::int64_t) const override { return offsetMinutes; }
  // Keyed by the (leaf, subleaf) pair; a pair not in the map answers nullopt, like a leaf the
  // processor does not have.
  std::map<std::pair<std::uint32_t, std::uint32_t>, CpuidRegisters> cpuid;  // by leaf and subleaf

  std::optional<ScreenSize> PrimaryMonitorSize() const override { return primaryMonitor; }
  std::optional<CpuidRegisters> Cpuid(std::uint32_t leaf, std::uint32_t subleaf) const override {
    const auto found = cpuid.find({leaf, subleaf});
    if (found == cpuid.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::uint64_t> NvidiaMemoryBytes(const std::string& address) const override {
    const auto found = nvidiaMemory.find(address);
    if (found == nvidiaMemory.end()) return std::nullopt;
    return found->second;
  }
};

// A machine's files below a fresh directory.
class Tree {
 public:
  const fs::path& Root() const { return dir_.Path(); }
  // Parent directories are created first. Binary mode keeps NUL and high bytes as given, which the
  // firmware, VPD and cmdline samples rely on.
  void Write(const std::string& path, const std::string& text) const {
    fs::create_directories((Root() / path).parent_path());
    std::ofstream(Root() / path, std::ios::binary) << text;
  }
  // The target is stored as written, so a relative target resolves from the link's own directory,
  // as sysfs links do.
  void Link(const std::string& path, const std::string& target) const {
    fs::create_directories((Root() / path).parent_path());
    fs::create_symlink(target, Root() / path);
  }

 private:
  // Each Tree has its own fresh directory, so tests never see each other's files.
  fakes::TempDir dir_{"veloinspect-sysroot"};
};

// The instances of one class of the machine below the root, checked for
// their types on the way.
std::vector<Instance> InstancesOf(const std::wstring& className, const fs::path& root,
                                  std::shared_ptr<const SystemCalls> calls) {
  // A fresh set of sources is built on every call, so nothing one query read is kept for the next;
  // the Workstation tests rely on this when they change files between queries.
  const InstanceSources sources = MakeLinuxSources(root, std::move(calls));
  const auto source = sources.find(className);
  if (source == sources.end()) {
    // A class with no source is recorded as a failure and gives no instances, so the caller's own
    // size assertion fails as well.
    ADD_FAILURE() << "no source of " << text::ToUtf8(className);
    return {};
  }
  std::vector<Instance> instances = source->second->Instances();
  ExpectWellTyped(className, instances);
  return instances;
}

}  // namespace

namespace {

// /proc/cpuinfo of one Intel package with two cores and hyper-threading,
// blanks around the model name as some firmware leaves them.
std::string IntelCpuInfo(int processors, double mhz) {
  // Physical id alternates with n and core id follows n / 2. With 8 processors, packages 0 and 1
  // each get cores 0 and 1 with two threads each (processors 0 and 4 share package 0, core 0).
  // With 4, each package has two cores of one thread. "cpu MHz" is written by std::to_string, so
  // 2100 becomes "2100.000000".
  std::string text;
  for (int n = 0; n < processors; ++n) {
    text += "processor\t: " + std::to_string(n) +
            "\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 106\n"
            "model name\t:   Intel(R) Xeon(R) Silver 4310 CPU @ 2.10GHz  \nstepping\t: 6\n"
            "cpu MHz\t\t: " +
            std::to_string(mhz) + "\nphysical id\t: " + std::to_string(n % 2) +
            "\ncore id\t\t: " + std::to_string(n / 2 % 2) +
            "\nflags\t\t: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush dts acpi "
            "mmx fxsr sse sse2 ss ht tm pbe syscall nx pdpe1gb rdtscp lm constant_tsc pni fma avx avx2\n\n";
  }
  return text;
}

// Two ARM processor blocks with no model name, vendor or MHz line; only the implementer and part
// numbers identify the core, and the last block has no closing blank line.
const char kArmCpuInfo[] =
    "processor\t: 0\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd evtstrm aes pmull sha1 sha2 crc32 atomics cpuid\n"
    "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x3\nCPU part\t: 0xd0c\nCPU revision\t: 1\n\n"
    "processor\t: 1\nBogoMIPS\t: 50.00\nFeatures\t: fp asimd evtstrm aes pmull sha1 sha2 crc32 atomics cpuid\n"
    "CPU implementer\t: 0x41\nCPU architecture: 8\nCPU variant\t: 0x3\nCPU part\t: 0xd0c\nCPU revision\t: 1\n";

TEST(ParseCpuInfo, ReadsTheProcessorsOfX86AndArm) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t count;
    std::uint32_t lastProcessor;
    std::string vendor;
    std::string model;
    std::optional<double> mhz;
    std::optional<std::uint32_t> family, modelNumber, stepping, physicalId, coreId, implementer, part;
  };
  // In the fourth case, the vendor line before any processor line is dropped, "x1" is no model
  // number, and "unknown" and "-5" parse to nothing. In the fifth, "processor : zero" opens no
  // entry, so the vendor line after it has nowhere to go.
  const Case cases[] = {
      {"this virtual machine", ReadSample("proc/cpuinfo"), 2, 1, "AuthenticAMD", "AMD EPYC", 2596.148, 25, 17, 1, 0, 0,
       std::nullopt, std::nullopt},
      {"intel, name trimmed", IntelCpuInfo(4, 2100), 4, 3, "GenuineIntel", "Intel(R) Xeon(R) Silver 4310 CPU @ 2.10GHz",
       2100, 6, 106, 6, 0, 0, std::nullopt, std::nullopt},
      {"arm", kArmCpuInfo, 2, 1, "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, 0x41, 0xd0c},
      {"lines before the first processor and without a colon are dropped",
       "vendor_id : Nobody\nno colon here\nprocessor : 7\nmodel : x1\nstepping : unknown\ncpu MHz : -5\n", 1, 7, "", "",
       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a processor line without a number starts nothing", "processor : zero\nvendor_id : X\n", 0, 0, "", "",
       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The first entry's fields are compared, plus the number of the last entry; every field a file
    // lacks or cannot parse is nullopt.
    const std::vector<CpuInfoEntry> entries = ParseCpuInfo(c.text);
    ASSERT_EQ(entries.size(), c.count) << c.name;
    if (entries.empty()) continue;
    const CpuInfoEntry& first = entries.front();
    EXPECT_EQ(first.vendorId, c.vendor) << c.name;
    EXPECT_EQ(first.modelName, c.model) << c.name;
    EXPECT_EQ(first.mhz, c.mhz) << c.name;
    EXPECT_EQ(first.family, c.family) << c.name;
    EXPECT_EQ(first.model, c.modelNumber) << c.name;
    EXPECT_EQ(first.stepping, c.stepping) << c.name;
    EXPECT_EQ(first.physicalId, c.physicalId) << c.name;
    EXPECT_EQ(first.coreId, c.coreId) << c.name;
    EXPECT_EQ(first.implementer, c.implementer) << c.name;
    EXPECT_EQ(first.part, c.part) << c.name;
    EXPECT_EQ(entries.back().processor, c.lastProcessor) << c.name;
  }
  // The sample's second processor carries the hypervisor flag. HasFlag matches whole words only,
  // so "hypervisorx" does not count.
  EXPECT_TRUE(HasFlag(ParseCpuInfo(ReadSample("proc/cpuinfo"))[1].flags, "hypervisor"));
  EXPECT_FALSE(HasFlag("fpu vme hypervisorx", "hypervisor"));
}

TEST(ParseMemInfo, TakesKilobyteFiguresOnly) {
  const MemInfo vm = ParseMemInfo(ReadSample("proc/meminfo"));
  EXPECT_EQ(vm.totalKb, 24683716u);
  EXPECT_EQ(vm.freeKb, 20787244u);
  EXPECT_EQ(vm.availableKb, 23635352u);
  EXPECT_EQ(vm.swapTotalKb, 0u);
  EXPECT_EQ(vm.swapFreeKb, 0u);

  // Each line breaks the "number kB" form in a different way: another unit, no number, a letter in
  // the number, an extra word. Only SwapFree, whose carriage return is stripped, gives a value,
  // and the HugePages line is not one of the fields read.
  const MemInfo odd = ParseMemInfo(
      "MemTotal: 1024 MB\nMemFree:\nMemAvailable: 12x kB\nSwapTotal:  8 kB extra\nSwapFree: 4 kB\r\nHugePages_Total: "
      "5\n");
  EXPECT_EQ(odd.totalKb, std::nullopt) << "another unit";
  EXPECT_EQ(odd.freeKb, std::nullopt) << "no number";
  EXPECT_EQ(odd.availableKb, std::nullopt) << "not a number";
  EXPECT_EQ(odd.swapTotalKb, std::nullopt) << "trailing field";
  EXPECT_EQ(odd.swapFreeKb, 4u) << "carriage return";
}

TEST(ParseOsRelease, UnquotesAsTheShellDoesAndFormsTheCaption) {
  struct Case {
    const char* name;
    std::string text;
    std::map<std::string, std::string> want;
    std::string caption;
  };
  // The caption is PRETTY_NAME when it is not empty, else NAME followed by VERSION, else NAME
  // alone, else "Linux". Inside double quotes, \" and \$ lose their backslash while \n keeps it;
  // single quotes take everything as written; a later assignment replaces an earlier one; a name
  // with a hyphen or an empty name is dropped; an unclosed quote takes the rest of the line.
  const Case cases[] = {
      {"this virtual machine",
       ReadSample("etc/os-release"),
       {{"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
        {"NAME", "Debian GNU/Linux"},
        {"VERSION_ID", "12"},
        {"VERSION", "12 (bookworm)"},
        {"VERSION_CODENAME", "bookworm"},
        {"ID", "debian"},
        {"HOME_URL", "https://www.debian.org/"},
        {"SUPPORT_URL", "https://www.debian.org/support"},
        {"BUG_REPORT_URL", "https://bugs.debian.org/"}},
       "Debian GNU/Linux 12 (bookworm)"},
      {"name and version without a pretty name, escapes and single quotes",
       "# a comment\nNAME=\"Fedora \\\"Linux\\\" \\$HOME \\n\"\nVERSION='39 (Work\"station)'\n",
       {{"NAME", "Fedora \"Linux\" $HOME \\n"}, {"VERSION", "39 (Work\"station)"}},
       "Fedora \"Linux\" $HOME \\n 39 (Work\"station)"},
      {"name alone, unquoted, assigned twice",
       "NAME=Alpine\nNAME=Alpine Linux\nID=alpine\n",
       {{"NAME", "Alpine Linux"}, {"ID", "alpine"}},
       "Alpine Linux"},
      {"unclosed quote, bad names, empty pretty name, nothing else",
       "PRETTY_NAME=\"\"\nBAD-NAME=x\n=y\nno assignment\nID=\"open\n",
       {{"PRETTY_NAME", ""}, {"ID", "open"}},
       "Linux"},
  };
  for (const Case& c : cases) {
    const std::map<std::string, std::string> values = ParseOsRelease(c.text);
    EXPECT_EQ(values, c.want) << c.name;
    EXPECT_EQ(OsCaption(values), c.caption) << c.name;
  }
}

TEST(ParseMounts, DecodesEscapesAndSkipsShortLines) {
  const std::vector<MountEntry> vm = ParseMounts(ReadSample("proc/self/mounts"));
  // The sample holds 20 mounts; the sixth is the root file system on /dev/vda.
  ASSERT_EQ(vm.size(), 20u);
  EXPECT_EQ(vm[5], (MountEntry{"/dev/vda", "/", "ext4"}));

  // \040, \011 and \134 are octal escapes for a blank, a tab and a backslash. "\0" with too few
  // digits and "\777", which exceeds a byte, stay as written; "short line" has fewer than three
  // fields and is skipped, as is the empty line.
  const std::vector<MountEntry> escaped = ParseMounts(
      "/dev/sdb1 /media/MY\\040STICK\\011tab\\134back vfat rw 0 0\n"
      "//nas/a\\040b /mnt/x\\0 cifs rw 0 0\n"
      "short line\n\n"
      "dev /mnt/\\777 ext4\n");
  const std::vector<MountEntry> want = {{"/dev/sdb1", "/media/MY STICK\ttab\\back", "vfat"},
                                        {"//nas/a b", "/mnt/x\\0", "cifs"},
                                        {"dev", "/mnt/\\777", "ext4"}};
  EXPECT_EQ(escaped, want);
  // OsName joins the caption, "/" and the device mounted at / with bars. When / is mounted twice
  // the later mount counts, and when it is not mounted at all the device part stays empty.
  EXPECT_EQ(OsName("Debian GNU/Linux 12 (bookworm)", vm), "Debian GNU/Linux 12 (bookworm)|/|/dev/vda");
  EXPECT_EQ(OsName("Distro", {{"/dev/sda1", "/", "ext4"}, {"/dev/sda2", "/", "btrfs"}}), "Distro|/|/dev/sda2")
      << "the last mount of / is the one seen";
  EXPECT_EQ(OsName("Distro", {}), "Distro|/|");
}

// What Windows' drivers call the cards, from what the id list knows of them.
TEST(WindowsAdapterName, MarketingNameElseTheListsNameElseTheIds) {
  struct Case {
    const char* name;
    std::uint16_t vendor;
    std::uint16_t device;
    PciNames names;
    std::string want;
  };
  // For vendor ids 10de, 1002 and 8086, a single name in the device's brackets becomes the whole
  // name behind the vendor's short prefix. Several names joined by '/', a device without brackets,
  // or another vendor id give the list's vendor and device words. A device the list lacks gives
  // "Device" and its id in lower-case hex after the vendor, and nothing known gives both ids.
  const Case cases[] = {
      {"nvidia workstation card", 0x10de, 0x24b0, {"NVIDIA Corporation", "GA104GL [RTX A4000]"}, "NVIDIA RTX A4000"},
      {"amd workstation card", 0x1002, 0x73a3, {"Advanced Micro Devices, Inc. [AMD/ATI]", "Navi 21 GL-XL [Radeon PRO W6800]"},
       "AMD Radeon PRO W6800"},
      {"intel integrated", 0x8086, 0x4680, {"Intel Corporation", "AlderLake-S GT1 [UHD Graphics 770]"},
       "Intel(R) UHD Graphics 770"},
      {"a bracket naming several cards is no one name", 0x1002, 0x67df,
       {"Advanced Micro Devices, Inc. [AMD/ATI]", "Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]"},
       "Advanced Micro Devices, Inc. [AMD/ATI] Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]"},
      {"no marketing name", 0x10de, 0x1eb8, {"NVIDIA Corporation", "TU104GL"}, "NVIDIA Corporation TU104GL"},
      {"another vendor keeps the list's words", 0x102b, 0x0536,
       {"Matrox Electronics Systems Ltd.", "Integrated Matrox G200eW3 Graphics Controller"},
       "Matrox Electronics Systems Ltd. Integrated Matrox G200eW3 Graphics Controller"},
      {"a card newer than the list", 0x10de, 0x27b2, {"NVIDIA Corporation", std::nullopt},
       "NVIDIA Corporation Device 27b2"},
      {"nothing known", 0x1ed5, 0x0100, {std::nullopt, std::nullopt}, "Device 1ed5:0100"},
  };
  for (const Case& c : cases) {
    PciIdentity id;
    id.vendor = c.vendor;
    id.device = c.device;
    EXPECT_EQ(WindowsAdapterName(id, c.names), c.want) << c.name;
  }
}

// The real library's calls, made on a library that answers as one machine
// with an RTX A4000 does.
TEST(NvidiaManagementLibrary, GivesTheCardsMemoryByItsAddress) {
  // The library at FAKE_NVML answers for one card at 0000:01:00.0. The second identical call
  // checks the library can be asked again after the first answer.
  const LinuxSystemCalls calls(nullptr, {}, FAKE_NVML);
  EXPECT_EQ(calls.NvidiaMemoryBytes("0000:01:00.0"), std::optional<std::uint64_t>(17171480576ull));
  EXPECT_EQ(calls.NvidiaMemoryBytes("0000:01:00.0"), std::optional<std::uint64_t>(17171480576ull)) << "asked again";
  EXPECT_EQ(calls.NvidiaMemoryBytes("0000:02:00.0"), std::nullopt) << "no card there";
  // A library file that does not exist and an empty library path both give no figure rather than
  // an error.
  EXPECT_EQ(LinuxSystemCalls(nullptr, {}, "/nonexistent/libnvidia-ml.so.1").NvidiaMemoryBytes("0000:01:00.0"),
            std::nullopt);
  EXPECT_EQ(LinuxSystemCalls(nullptr, {}, "").NvidiaMemoryBytes("0000:01:00.0"), std::nullopt)
      << "a captured machine's library is not this one's";
}

TEST(UdevRecord, PropertiesOnlyAndTextsAsAProgramShowsThem) {
  // Only E: lines are properties; S:, I: and G: lines are skipped, as are E: lines with an empty
  // name or without '='.
  const UdevProperties record = ParseUdevRecord(
      "S:disk/by-id/ata-X\nI:1\nE:ID_MODEL=WDC_WD40EFRX-68N32N0\n"
      "E:ID_MODEL_ENC=WDC\\x20WD40EFRX-68N32N0\\x20\\x20\\x20\n"
      "E:ID_SERIAL_SHORT=WD-WCC7K1234567\nE:=no name\nE:NO_EQUALS\nE:EMPTY=\nE:ID_VENDOR=ATA_inc\r\nG:systemd\n");
  // UdevText prefers the _ENC form, decodes its \x20 escapes and drops the trailing blanks. For
  // ID_VENDOR, which has no _ENC form, it falls back to the plain value, its carriage return
  // removed and '_' read as a blank.
  EXPECT_EQ(UdevText(record, "ID_MODEL"), std::optional<std::string>("WDC WD40EFRX-68N32N0")) << "the _ENC form";
  EXPECT_EQ(UdevValue(record, "ID_SERIAL_SHORT"), std::optional<std::string>("WD-WCC7K1234567"));
  EXPECT_EQ(UdevText(record, "ID_VENDOR"), std::optional<std::string>("ATA inc")) << "blanks stood for by _";
  // EMPTY= is stored (it is one of the five properties), but UdevValue treats an empty value as
  // absent.
  EXPECT_EQ(UdevValue(record, "EMPTY"), std::nullopt);
  EXPECT_EQ(UdevValue(record, "NO_EQUALS"), std::nullopt);
  EXPECT_EQ(record.size(), 5u) << "S:, I:, G: lines and lines without a name are no properties";
  EXPECT_TRUE(ReadUdevRecord("/nonexistent", "b8:0").empty());
  // The device name must be a single path component, so a name that climbs out with ".." reads
  // nothing.
  EXPECT_TRUE(ReadUdevRecord(kSysroot, "../../etc/passwd").empty()) << "a name is one path component";
}

// What scripts/capture-machine writes of the file systems' figures.
TEST(CapturedSpaces, ReadsTheLinesTheCaptureWrites) {
  // Each line holds the size, the available bytes and the mount point, escaped as in the mount
  // table. "12 /short" lacks a field, "x 1" is no number, "7 8" has no path, and
  // 18446744073709551616 is 2^64, one past the largest 64-bit value, so three entries remain.
  const std::map<std::string, VolumeSpace> spaces = ParseCapturedSpaces(
      "270553174016 82275725312 /\n0 0 /proc\n1000 500 /media/user/MY\\040STICK\n"
      "12 /short\nx 1 /nonumber\n7 8\n18446744073709551616 1 /overflow\n");
  ASSERT_EQ(spaces.size(), 3u);
  EXPECT_EQ(spaces.at("/").sizeBytes, 270553174016u);
  EXPECT_EQ(spaces.at("/").availableBytes, 82275725312u);
  EXPECT_EQ(spaces.at("/media/user/MY STICK").sizeBytes, 1000u) << "escaped as in the mount table";
  EXPECT_EQ(spaces.count("/proc"), 1u);
}

// A captured machine's names and volume figures are its own, not those of
// the machine that replays it.
TEST(CapturedMachine, KernelNamesAndVolumeFiguresComeFromTheCapture) {
  Tree tree;
  tree.Write("proc/sys/kernel/ostype", "Linux\n");
  tree.Write("proc/sys/kernel/hostname", "cad-ws-042\n");
  tree.Write("proc/sys/kernel/osrelease", "6.5.6-300.fc39.x86_64\n");
  tree.Write("capture/volume-space", "1000 400 /\n2000 100 /home\n");
  // The fourth argument is a captured machine's root. uname's fields then come from its
  // proc/sys/kernel files and the volume figures from capture/volume-space, not from the machine
  // running the test.
  const LinuxSystemCalls calls(nullptr, {}, "", tree.Root());
  const std::optional<KernelNames> names = calls.Uname();
  ASSERT_TRUE(names);
  EXPECT_EQ(names->nodename, "cad-ws-042");
  EXPECT_EQ(names->release, "6.5.6-300.fc39.x86_64");
  // UnderRoot places the mount point "/" below the root; that is the path the capture's lines are
  // matched against.
  const std::optional<VolumeSpace> root = calls.StatVfs(UnderRoot(tree.Root(), "/"));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->sizeBytes, 1000u) << "the capture's figure, not the folder's own file system";
  EXPECT_EQ(calls.StatVfs(UnderRoot(tree.Root(), "/home"))->availableBytes, 100u);
  EXPECT_FALSE(calls.StatVfs(UnderRoot(tree.Root(), "/data"))) << "not captured: unknown";
}

TEST(LookUpPciIds, FindsTheDeviceUnderItsVendorOnly) {
  // Vendor lines start in the first column with four hex digits, device lines with one tab and
  // subsystem lines with two; "C 03" begins a class section. Lines end in either CR LF or LF.
  const std::string ids =
      "# pci.ids\r\n"
      "10de  NVIDIA Corporation\n"
      "\t1f08  TU106 [GeForce RTX 2060 Rev. A]\n"
      "\t2504  GA106 [GeForce RTX 3060 Lite Hash Rate]\n"
      "\t\t1462 397d  RTX 3060 Ventus 2X\n"
      "1462  Micro-Star International Co., Ltd. [MSI]\n"
      "\t1f08  Not this one\r\n"
      "\t7777  An MSI device\r\n"
      "8086  Intel Corporation\n"
      "C 03  Display controller\n"
      "\t00  VGA compatible controller\n";
  struct Case {
    const char* name;
    std::uint16_t vendor;
    std::uint16_t device;
    std::optional<std::string> vendorName;
    std::optional<std::string> deviceName;
  };
  // The device search stays inside its vendor's block. 1462 under 10de is a subsystem line, not a
  // device; 1f08 under vendor 1462 gives 1462's own text; and 7777 asked under 10de is not found,
  // because it sits under the next vendor.
  const Case cases[] = {
      {"known device", 0x10de, 0x2504, "NVIDIA Corporation", "GA106 [GeForce RTX 3060 Lite Hash Rate]"},
      {"subsystem ids are not devices", 0x10de, 0x1462, "NVIDIA Corporation", std::nullopt},
      {"same device id under the next vendor", 0x1462, 0x1f08, "Micro-Star International Co., Ltd. [MSI]",
       "Not this one"},
      {"carriage returns removed", 0x1462, 0x7777, "Micro-Star International Co., Ltd. [MSI]", "An MSI device"},
      {"device of a vendor listed later is not the earlier vendor's", 0x10de, 0x7777, "NVIDIA Corporation",
       std::nullopt},
      {"vendor without the device", 0x8086, 0x0000, "Intel Corporation", std::nullopt},
      {"classes are no vendors", 0x0003, 0x0000, std::nullopt, std::nullopt},
      {"unknown vendor", 0x1af4, 0x1042, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const PciNames names = LookUpPciIds(ids, c.vendor, c.device);
    EXPECT_EQ(names.vendor, c.vendorName) << c.name;
    EXPECT_EQ(names.device, c.deviceName) << c.name;
  }
}

// A memory device structure of SMBIOS 3.3 (length 0x5C) with its strings.
std::string MemoryDeviceBytes(std::uint16_t size, std::uint32_t extendedSize, std::uint16_t speed,
                              std::uint32_t extendedSpeed, std::uint8_t length = 0x5C) {
  // The structure is built at the full 3.3 length (0x5C) and cut to length once the fields are
  // set. A shorter length therefore drops every field at or beyond it, as an older structure would
  // lack them.
  std::string raw(0x5C, '\0');
  // Writes value little-endian, one byte at a time, in 2 or 4 bytes from offset at.
  const auto word = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) raw[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  };
  // Type 17 and the length form the header. The other offsets hold the fields the test reads back:
  // the widths 72 and 64, the size, the form factor, the string indexes 1 to 5, the memory type,
  // the speed, the extended size, the configured speed of 2666 and the extended speed.
  raw[0] = 17;
  raw[1] = static_cast<char>(length);
  word(0x08, 72, 2);
  word(0x0A, 64, 2);
  word(0x0C, size, 2);
  raw[0x0E] = 0x09;  // DIMM
  raw[0x10] = 1;
  raw[0x11] = 2;
  raw[0x12] = 0x1A;  // DDR4
  word(0x15, speed, 2);
  raw[0x17] = 3;
  raw[0x18] = 4;
  raw[0x1A] = 5;
  word(0x1C, extendedSize, 4);
  word(0x20, 2666, 2);
  word(0x54, extendedSpeed, 4);
  raw.resize(length);
  // Five NUL-terminated strings. sizeof counts the literal's own closing NUL, so the set ends in
  // the double NUL the structure's string area needs. The part number keeps its trailing blanks.
  static const char kStrings[] =
      "DIMM_A1\0BANK 0\0Samsung\0"
      "0x1234ABCD\0M393A2K43DB3-CWE    \0";
  raw.append(kStrings, sizeof kStrings);
  return raw;
}

TEST(ParseMemoryDevice, ReadsSizesSpeedsAndStrings) {
  struct Case {
    const char* name;
    std::string raw;
    bool valid;
    bool installed;
    std::optional<std::uint64_t> capacity;
    std::optional<std::uint32_t> speed;
    std::optional<std::uint32_t> configuredSpeed;
  };
  // The size is in MB unless it is 0x7FFF, which sends the reader to the extended size (65536 MB =
  // 64 GiB), or has bit 15 set, which means KB (0x8200 gives 512 KB); 0xFFFF is unknown and 0 is
  // an empty slot. A speed of 0xFFFF defers to the extended speed, and 0 is unknown. Length 0x15
  // cuts off the speed at 0x15 and the configured speed; length 0x1C cuts off the 4-byte extended
  // size at 0x1C.
  const Case cases[] = {
      {"16 GB in megabytes", MemoryDeviceBytes(16384, 0, 3200, 0), true, true, 16ull << 30, 3200, 2666},
      {"64 GB in the extended size, speed in the extended speed", MemoryDeviceBytes(0x7FFF, 65536, 0xFFFF, 5600), true,
       true, 64ull << 30, 5600, 2666},
      {"512 KB in kilobytes", MemoryDeviceBytes(0x8200, 0, 0, 0), true, true, 512ull << 10, std::nullopt, 2666},
      {"unknown size", MemoryDeviceBytes(0xFFFF, 0, 2400, 0), true, true, std::nullopt, 2400, 2666},
      {"empty slot", MemoryDeviceBytes(0, 0, 0, 0), true, false, std::nullopt, std::nullopt, 2666},
      {"SMBIOS 2.1 length has no speed", MemoryDeviceBytes(8192, 0, 3200, 0, 0x15), true, true, 8ull << 30,
       std::nullopt, std::nullopt},
      {"extended size beyond the structure", MemoryDeviceBytes(0x7FFF, 65536, 0, 0, 0x1C), true, true, std::nullopt,
       std::nullopt, std::nullopt},
      {"another type", std::string("\x10\x17") + std::string(0x15, '\0'), false, false, std::nullopt, std::nullopt,
       std::nullopt},
      {"too short for its length", MemoryDeviceBytes(8192, 0, 0, 0).substr(0, 0x20), false, false, std::nullopt,
       std::nullopt, std::nullopt},
      {"length below the oldest structure", std::string("\x11\x10") + std::string(0x20, '\0'), false, false,
       std::nullopt, std::nullopt, std::nullopt},
      {"empty", "", false, false, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<MemoryDevice> device = ParseMemoryDevice(c.raw);
    ASSERT_EQ(device.has_value(), c.valid) << c.name;
    if (!device) continue;
    EXPECT_EQ(device->installed, c.installed) << c.name;
    EXPECT_EQ(device->capacityBytes, c.capacity) << c.name;
    EXPECT_EQ(device->speed, c.speed) << c.name;
    EXPECT_EQ(device->configuredSpeed, c.configuredSpeed) << c.name;
  }
  const MemoryDevice dimm = *ParseMemoryDevice(MemoryDeviceBytes(16384, 0, 3200, 0));
  EXPECT_EQ(dimm.deviceLocator, "DIMM_A1");
  EXPECT_EQ(dimm.bankLocator, "BANK 0");
  EXPECT_EQ(dimm.manufacturer, "Samsung");
  EXPECT_EQ(dimm.serialNumber, "0x1234ABCD");
  EXPECT_EQ(dimm.partNumber, "M393A2K43DB3-CWE    ");
  // The structure's form-factor byte 0x09 is reported as 8.
  EXPECT_EQ(dimm.formFactor, 8) << "DIMM in WMI's numbering";
  EXPECT_EQ(dimm.memoryType, 0x1A);
  EXPECT_EQ(dimm.dataWidth, 64);
  EXPECT_EQ(dimm.totalWidth, 72);

  // A string index past the strings, and strings cut off: "Sam" has lost
  // its end and does not count.
  std::string cut = MemoryDeviceBytes(16384, 0, 3200, 0).substr(0, 0x5C + 18);
  cut[0x1A] = 9;
  const MemoryDevice partial = *ParseMemoryDevice(cut);
  EXPECT_EQ(partial.bankLocator, "BANK 0");
  EXPECT_EQ(partial.manufacturer, std::nullopt);
  EXPECT_EQ(partial.partNumber, std::nullopt);
}

TEST(CimDateTime, FormsLocalTimesAndDatesAndRefusesWhatTheTextCannotHold) {
  struct Case {
    const char* name;
    std::optional<std::string> got;
    std::optional<std::string> want;
  };
  // 1796907498 is 12:58:18 UTC, and +60 minutes moves the clock an hour and writes +060. 951782400
  // + 3600 is 01:00 UTC, which five hours west is 20:00 the day before. -11644473600 is the first
  // second accepted and one less is refused. An offset of 1000 needs four digits where the form
  // has three. ParseDmiDate reads a two-digit year as 19yy.
  const Case cases[] = {
      {"boot time of this machine in UTC", FormatCimDateTime(1796907498, 0), "20261210125818.000000+000"},
      {"an hour east", FormatCimDateTime(1796907498, 60), "20261210135818.000000+060"},
      {"west, across midnight", FormatCimDateTime(951782400 + 3600, -300), "20000228200000.000000-300"},
      {"leap day", FormatCimDateTime(951782400, 0), "20000229000000.000000+000"},
      {"first moment of 1601", FormatCimDateTime(-11644473600, 0), "16010101000000.000000+000"},
      {"before 1601", FormatCimDateTime(-11644473601, 0), std::nullopt},
      {"after 9999", FormatCimDateTime(253402300800, 0), std::nullopt},
      {"offset too wide", FormatCimDateTime(0, 1000), std::nullopt},
      {"far beyond any year", FormatCimDateTime(INT64_MAX, 0), std::nullopt},
      {"firmware date", ParseDmiDate("07/25/2019"), "20190725000000.000000+000"},
      {"two-digit year of the 1900s", ParseDmiDate("12/31/99"), "19991231000000.000000+000"},
      {"no such day", ParseDmiDate("02/30/2020"), std::nullopt},
      {"three-digit year", ParseDmiDate("01/01/202"), std::nullopt},
      {"not a date", ParseDmiDate("2019-07-25"), std::nullopt},
      {"signs are no digits", ParseDmiDate("+1/01/2020"), std::nullopt},
      {"driver date", FormatCimDate(2023, 8, 19, "-000"), "20230819000000.000000-000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(WindowsDiskGeometry, WholeCylindersOfTheLogicalSectorSize) {
  struct Case {
    const char* name;
    std::uint64_t bytes;
    std::uint32_t bytesPerSector;
    std::uint64_t cylinders;
    std::uint64_t size;
  };
  // A cylinder is 255 × 63 sectors. With 512-byte sectors that is 8225280 bytes, and 2000398934016
  // bytes hold 243201 whole cylinders, or 2000396321280 bytes. With 4096-byte sectors a cylinder
  // is 65802240 bytes, and 30400 fit. A sector size of 0 counts as 512, and one byte short of a
  // cylinder gives none.
  const Case cases[] = {
      {"2 TB of 512-byte sectors", 2000398934016, 512, 243201, 2000396321280},
      {"the same of 4096-byte sectors", 2000398934016, 4096, 30400, 2000388096000},
      {"an unknown sector size counts as 512", 1000204886016, 0, 121601, 1000202273280},
      {"less than a cylinder", 8225279, 512, 0, 0},
      {"exactly one cylinder", 8225280, 512, 1, 8225280},
  };
  for (const Case& c : cases) {
    const DiskGeometry geometry = WindowsDiskGeometry(c.bytes, c.bytesPerSector);
    EXPECT_EQ(geometry.cylinders, c.cylinders) << c.name;
    EXPECT_EQ(geometry.size, c.size) << c.name;
    // Sectors and tracks follow from the cylinders alone: 255 tracks of 63 sectors each.
    EXPECT_EQ(geometry.sectors, geometry.cylinders * 255 * 63) << c.name;
    EXPECT_EQ(geometry.tracks, geometry.cylinders * 255) << c.name;
  }
}

TEST(SysfsTexts, SmallParsersKeepOnlyWellFormedValues) {
  struct Case {
    const char* name;
    std::optional<std::string> got;
    std::optional<std::string> want;
  };
  // These adapters turn each parser's optional result into optional text, so every case fits one
  // table of text comparisons.
  const auto number = [](std::optional<std::uint64_t> n) {
    return n ? std::optional<std::string>(std::to_string(*n)) : std::nullopt;
  };
  const auto list = [](const std::vector<std::uint32_t>& cpus) {
    std::string text;
    // Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping
    // copies when a literal is added to a temporary string.
    for (const std::uint32_t cpu : cpus) {
      if (!text.empty()) text += ' ';
      text += std::to_string(cpu);
    }
    return std::optional<std::string>(text);
  };
  const auto mode = [](std::optional<DisplayMode> m) {
    return m ? std::optional<std::string>(std::to_string(m->width) + "x" + std::to_string(m->height)) : std::nullopt;
  };
  // "0x1af4" is 6900; "32M" is 32 × 1024 = 32768 KB. A GHz clock is multiplied by 1000 (2.10 gives
  // 2100) and may follow '@' or end the name, but a number joined to letters is refused. CPU lists
  // must rise, so "3-1" and "4,2" give nothing. Masks are 32-bit hex words, the most significant
  // first, so "00000001,00000000" is CPU 32. A trailing 'i' on a mode is dropped, and a VPD serial
  // is cut at its declared length or at the end of the page.
  const Case cases[] = {
      {"number", number(ParseNumber("4096")), "4096"},
      {"hex number", number(ParseNumber("0x1af4")), "6900"},
      {"bare 0x", number(ParseNumber("0x")), std::nullopt},
      {"negative", number(ParseNumber("-1")), std::nullopt},
      {"overflow", number(ParseNumber("18446744073709551616")), std::nullopt},
      {"cache kilobytes", number(ParseCacheSizeKb("1024K")), "1024"},
      {"cache megabytes", number(ParseCacheSizeKb("32M\n")), "32768"},
      {"cache without unit", number(ParseCacheSizeKb("512")), std::nullopt},
      {"cache overflow", number(ParseCacheSizeKb("18446744073709551615G")), std::nullopt},
      {"clock in the name", number(ParseNameClockMhz("Intel(R) Xeon(R) Silver 4310 CPU @ 2.10GHz")), "2100"},
      {"clock in MHz", number(ParseNameClockMhz("Pentium(R) 4 CPU @ 2800MHz ")), "2800"},
      {"no clock in the name", number(ParseNameClockMhz("AMD Ryzen 9 7950X 16-Core Processor")), std::nullopt},
      {"two points", number(ParseNameClockMhz("CPU @ 2.1.0GHz")), std::nullopt},
      {"no unit", number(ParseNameClockMhz("CPU @ 2.10")), std::nullopt},
      {"clock ending the name without @", number(ParseNameClockMhz("Intel(R) Xeon(TM) CPU 2.60GHz")), "2600"},
      {"... with a space before the unit", number(ParseNameClockMhz("Mobile Intel(R) Celeron(R) CPU 800 MHz\n")),
       "800"},
      {"a model's number is no clock", number(ParseNameClockMhz("Athlon X2.6GHz")), std::nullopt},
      {"a unit alone is no clock", number(ParseNameClockMhz("Processor GHz")), std::nullopt},
      {"CPU list", list(ParseCpuList("0-3,8,10-11\n")), "0 1 2 3 8 10 11"},
      {"one CPU", list(ParseCpuList("5")), "5"},
      {"backwards range", list(ParseCpuList("3-1")), ""},
      {"out of order", list(ParseCpuList("4,2")), ""},
      {"more CPUs than any machine", list(ParseCpuList("0-4294967295")), ""},
      {"CPU mask in words", list(ParseCpuMask("00000000,0000f00f\n")), "0 1 2 3 12 13 14 15"},
      {"CPU mask's second word", list(ParseCpuMask("00000001,00000000")), "32"},
      {"short CPU mask", list(ParseCpuMask("3f")), "0 1 2 3 4 5"},
      {"no mask", list(ParseCpuMask("0-3")), ""},
      {"first mode", mode(ParseFirstMode("2560x1440\n1920x1080\n")), "2560x1440"},
      {"interlaced mode", mode(ParseFirstMode("1920x1080i\n")), "1920x1080"},
      {"no modes", mode(ParseFirstMode("")), std::nullopt},
      {"zero width", mode(ParseFirstMode("0x768\n")), std::nullopt},
      {"nvidia build date",
       ParseNvidiaDriverDate("NVRM version: NVIDIA UNIX x86_64 Kernel Module  535.104.05  Sat Aug 19 01:15:15 UTC "
                             "2023\nGCC version:  gcc version 12.2.0 (Debian 12.2.0-14)\n"),
       "20230819000000.000000-000"},
      {"nvidia line without a date", ParseNvidiaDriverDate("NVRM version: NVIDIA 535\n"), std::nullopt},
      {"nvidia bad month", ParseNvidiaDriverDate("NVRM a b c Sat Fooday 19 01:15:15 UTC 2023\n"), std::nullopt},
      {"udev label", DecodeUdevLabel("MY\\x20STICK\\x2fx\\x2"), "MY STICK/x\\x2"},
      {"vpd serial", ParseVpdSerial(std::string("\0\x80\0\x0c  S4X9NF0M\0\0", 16)), "S4X9NF0M"},
      {"vpd length beyond the page", ParseVpdSerial(std::string("\0\x80\x01\0ABC", 7)), "ABC"},
      {"vpd of another page",
       ParseVpdSerial(std::string("\0\x83\0\x04"
                                  "ABCD",
                                  8)),
       std::nullopt},
      {"boot time", number(ParseBootTime(ReadSample("proc/stat"))), "1796907498"},
      {"no boot time", number(ParseBootTime("cpu 1 2 3\nbtime\nbtime x\n")), std::nullopt},
      {"kernel build number", KernelBuildNumber("6.1.76-1-amd64"), "6.1.76"},
      {"kernel build number of a bare release", KernelBuildNumber("6.18.44."), "6.18.44"},
      {"release without numbers", KernelBuildNumber("custom"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(MachineWords, MatchWindowsWhereWindowsRuns) {
  struct Case {
    const char* machine;
    std::optional<std::wstring> systemType;
    std::optional<std::uint16_t> architecture;
    std::optional<std::uint16_t> bits;
    std::optional<std::wstring> osArchitecture;
  };
  // Only x86_64, i686 and aarch64 get a system type; riscv64 has a width but no architecture
  // number; an unknown string such as "i986", or an empty one, gives nothing at all.
  const Case cases[] = {
      {"x86_64", L"x64-based PC", 9, 64, L"64-bit"},
      {"i686", L"X86-based PC", 0, 32, L"32-bit"},
      {"aarch64", L"ARM64-based PC", 12, 64, L"ARM 64-bit Processor"},
      {"armv7l", std::nullopt, 5, 32, L"32-bit"},
      {"ppc64le", std::nullopt, 3, 64, L"64-bit"},
      {"riscv64", std::nullopt, std::nullopt, 64, L"64-bit"},
      {"i986", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const MachineKind kind = DescribeMachine(c.machine);
    EXPECT_EQ(kind.systemType, c.systemType) << c.machine;
    EXPECT_EQ(kind.architecture, c.architecture) << c.machine;
    EXPECT_EQ(kind.bits, c.bits) << c.machine;
    EXPECT_EQ(kind.osArchitecture, c.osArchitecture) << c.machine;
  }
}

TEST(DiskWords, InterfaceFromTheDevicePathAndKernelOrder) {
  struct Case {
    const char* path;
    std::wstring want;
  };
  // The interface follows components of the device path: ata with a number gives IDE, usb with a
  // number gives USB, fw with a number gives 1394, and anything else gives SCSI. The sixth path
  // names usbfoo and a bare ata, so it falls through to SCSI, as does the empty path.
  const Case cases[] = {
      {"../devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", L"IDE"},
      {"../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", L"USB"},
      {"../devices/pci0000:00/0000:00:1d.0/0000:02:00.0/nvme/nvme0/nvme0n1", L"SCSI"},
      {"../devices/pci0000:00/0000:00:02.0/virtio1/block/vda", L"SCSI"},
      {"../devices/pci0000:00/0000:00:1e.0/fw1/fw1.0/host7/target7:0:0/7:0:0:0/block/sdc", L"1394"},
      {"../devices/platform/usbfoo/ata/datastore/block/sdd", L"SCSI"},
      {"", L"SCSI"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiskInterfaceType(c.path), c.want) << c.path;
  std::vector<std::string> names = {"sdaa", "nvme10n1", "sdz", "vda", "nvme2n1", "sda"};
  // KernelNameLess puts shorter names first and orders names of equal length by text, so sdz comes
  // before sdaa and nvme2n1 before nvme10n1.
  std::sort(names.begin(), names.end(), KernelNameLess);
  EXPECT_EQ(names, (std::vector<std::string>{"sda", "sdz", "vda", "sdaa", "nvme2n1", "nvme10n1"}));
}

TEST(DriveTypes, LocalNetworkOpticalOrNone) {
  EXPECT_EQ(DriveTypeOf("ext4"), DriveType::Local);
  EXPECT_EQ(DriveTypeOf("fuseblk"), DriveType::Local);
  EXPECT_EQ(DriveTypeOf("nfs4"), DriveType::Network);
  EXPECT_EQ(DriveTypeOf("virtiofs"), DriveType::Network);
  EXPECT_EQ(DriveTypeOf("iso9660"), DriveType::Optical);
  // Pseudo and layered file systems have no drive type. The match is case-sensitive ("Ext4"), and
  // an empty type gives none.
  for (const char* type : {"proc", "sysfs", "tmpfs", "overlay", "squashfs", "cgroup2", "Ext4", ""}) {
    EXPECT_EQ(DriveTypeOf(type), std::nullopt) << type;
  }
  // The arguments are vendor, device, subsystem vendor, subsystem device and revision. The
  // subsystem id is written with the subsystem device first and its vendor after: SUBSYS_397D1462.
  EXPECT_EQ(FormatPnpDeviceId({0x10de, 0x2504, 0x1462, 0x397d, 0xa1}, "0000:01:00.0"),
            "PCI\\VEN_10DE&DEV_2504&SUBSYS_397D1462&REV_A1\\0000:01:00.0");
}

}  // namespace

namespace {

// Calls for the captured machine: uname with the host name "vm", the root's figures keyed by
// kSysroot / "" as the sources ask for them, and a clock 2502 seconds after the sample's boot
// time.
std::shared_ptr<FakeCalls> VmCalls() {
  auto calls = std::make_shared<FakeCalls>();
  calls->names = KernelNames{"Linux", "vm", "6.18.44-fc-v1523", "x86_64"};
  // 536870912 sectors of 512 bytes make 274877906944 bytes.
  calls->spaces[kSysroot / ""] = {536870912ull * 512, 400000000000ull};
  calls->now = 1796910000;
  return calls;
}

// The captured files of this virtual machine: an AMD processor with two
// cores, no firmware tables, no display device and one virtio disk.
TEST(LinuxClassesOnThisVm, ProcessorAndComputerSystem) {
  const std::vector<Instance> processors = InstancesOf(L"Win32_Processor", kSysroot, VmCalls());
  ASSERT_EQ(processors.size(), 1u);
  const Instance& cpu = processors[0];
  EXPECT_EQ(Get(cpu, L"DeviceID"), Str(L"CPU0"));
  EXPECT_EQ(Get(cpu, L"Name"), Str(L"AMD EPYC"));
  EXPECT_EQ(Get(cpu, L"Manufacturer"), Str(L"AuthenticAMD"));
  EXPECT_EQ(Get(cpu, L"Caption"), Str(L"AMD64 Family 25 Model 17 Stepping 1"));
  EXPECT_EQ(Get(cpu, L"ProcessorId"), Str(L"178BFBFF00A10F11"));
  EXPECT_EQ(Get(cpu, L"NumberOfCores"), Int(2));
  EXPECT_EQ(Get(cpu, L"NumberOfLogicalProcessors"), Int(2));
  // The sample's 2596.148 MHz is truncated to 2596.
  EXPECT_EQ(Get(cpu, L"MaxClockSpeed"), Int(2596)) << "no cpufreq: cpu MHz";
  EXPECT_EQ(Get(cpu, L"CurrentClockSpeed"), Int(2596));
  EXPECT_EQ(Get(cpu, L"AddressWidth"), Int(64));
  EXPECT_EQ(Get(cpu, L"DataWidth"), Int(64));
  EXPECT_EQ(Get(cpu, L"Architecture"), Int(9));
  EXPECT_EQ(Get(cpu, L"L2CacheSize"), Int(2048)) << "one 1024K cache per core";
  EXPECT_EQ(Get(cpu, L"L3CacheSize"), Int(32768)) << "one 32M cache shared by both";

  const std::vector<Instance> systems = InstancesOf(L"Win32_ComputerSystem", kSysroot, VmCalls());
  ASSERT_EQ(systems.size(), 1u);
  const Instance& pc = systems[0];
  EXPECT_EQ(Get(pc, L"Name"), Str(L"vm"));
  EXPECT_EQ(Get(pc, L"Manufacturer"), kNull) << "no firmware tables";
  EXPECT_EQ(Get(pc, L"Model"), kNull);
  EXPECT_EQ(Get(pc, L"SystemType"), Str(L"x64-based PC"));
  EXPECT_EQ(Get(pc, L"NumberOfProcessors"), Int(1));
  EXPECT_EQ(Get(pc, L"NumberOfLogicalProcessors"), Int(2));
  // 24683716 kB × 1024 = 25276125184 bytes; it is text because the property is a 64-bit integer.
  EXPECT_EQ(Get(pc, L"TotalPhysicalMemory"), Str(L"25276125184"));
  EXPECT_EQ(Get(pc, L"HypervisorPresent"), WmiValue::Boolean(true));
}

TEST(LinuxClassesOnThisVm, OperatingSystemInKilobytesAndLocalTime) {
  auto calls = VmCalls();
  // One hour east of UTC, so the times below are local and carry +060.
  calls->offsetMinutes = 60;
  const std::vector<Instance> systems = InstancesOf(L"Win32_OperatingSystem", kSysroot, calls);
  ASSERT_EQ(systems.size(), 1u);
  const Instance& os = systems[0];
  EXPECT_EQ(Get(os, L"Caption"), Str(L"Debian GNU/Linux 12 (bookworm)"));
  EXPECT_EQ(Get(os, L"Name"), Str(L"Debian GNU/Linux 12 (bookworm)|/|/dev/vda"));
  EXPECT_EQ(Get(os, L"Version"), Str(L"6.18.44-fc-v1523"));
  EXPECT_EQ(Get(os, L"BuildNumber"), Str(L"6.18.44"));
  EXPECT_EQ(Get(os, L"OSArchitecture"), Str(L"64-bit"));
  EXPECT_EQ(Get(os, L"OSType"), Int(36));
  EXPECT_EQ(Get(os, L"Manufacturer"), kNull) << "Debian names no vendor";
  EXPECT_EQ(Get(os, L"CSName"), Str(L"vm"));
  EXPECT_EQ(Get(os, L"TotalVisibleMemorySize"), Str(L"24683716"));
  EXPECT_EQ(Get(os, L"FreePhysicalMemory"), Str(L"23635352")) << "MemAvailable, not MemFree";
  // Virtual memory is memory plus swap: 24683716 + 0 here. Free virtual memory is the available
  // memory plus the free swap.
  EXPECT_EQ(Get(os, L"TotalVirtualMemorySize"), Str(L"24683716"));
  EXPECT_EQ(Get(os, L"FreeVirtualMemory"), Str(L"23635352"));
  EXPECT_EQ(Get(os, L"SizeStoredInPagingFiles"), Str(L"0"));
  // Boot at 12:58:18 UTC shows as 13:58:18 local; the clock is 2502 seconds later, which gives
  // 14:40:00.
  EXPECT_EQ(Get(os, L"LastBootUpTime"), Str(L"20261210135818.000000+060"));
  EXPECT_EQ(Get(os, L"LocalDateTime"), Str(L"20261210144000.000000+060"));
  EXPECT_EQ(Get(os, L"NumberOfProcesses"), Int(2));
}

TEST(LinuxClassesOnThisVm, DisksAndVolumesWithoutModelOrLabel) {
  const std::vector<Instance> disks = InstancesOf(L"Win32_DiskDrive", kSysroot, VmCalls());
  ASSERT_EQ(disks.size(), 1u) << "loop and zram are no disks";
  const Instance& vda = disks[0];
  EXPECT_EQ(Get(vda, L"DeviceID"), Str(L"\\\\.\\PHYSICALDRIVE0"));
  EXPECT_EQ(Get(vda, L"Index"), Int(0));
  EXPECT_EQ(Get(vda, L"Model"), kNull);
  EXPECT_EQ(Get(vda, L"Caption"), kNull);
  // 274877906944 bytes hold 33418 whole cylinders of 8225280 bytes: 274872407040.
  EXPECT_EQ(Get(vda, L"Size"), Str(L"274872407040")) << "whole cylinders of 255 x 63 sectors, as Windows counts";
  EXPECT_EQ(Get(vda, L"BytesPerSector"), Int(512));
  EXPECT_EQ(Get(vda, L"InterfaceType"), Str(L"SCSI"));
  EXPECT_EQ(Get(vda, L"MediaType"), Str(L"Fixed hard disk media"));
  EXPECT_EQ(Get(vda, L"Partitions"), Int(0));
  EXPECT_EQ(Get(vda, L"SerialNumber"), Str(L"overlayblk"));

  const std::vector<Instance> logical = InstancesOf(L"Win32_LogicalDisk", kSysroot, VmCalls());
  ASSERT_EQ(logical.size(), 1u) << "proc, sysfs, tmpfs, devpts and cgroups hold no drive";
  EXPECT_EQ(Get(logical[0], L"DeviceID"), Str(L"/"));
  EXPECT_EQ(Get(logical[0], L"FileSystem"), Str(L"ext4"));
  EXPECT_EQ(Get(logical[0], L"DriveType"), Int(3));
  // The logical disk's size is the statvfs figure VmCalls gives, not the disk's size rounded to
  // cylinders.
  EXPECT_EQ(Get(logical[0], L"Size"), Str(L"274877906944"));
  EXPECT_EQ(Get(logical[0], L"FreeSpace"), Str(L"400000000000"));
  EXPECT_EQ(Get(logical[0], L"VolumeName"), kNull);
  EXPECT_EQ(Get(logical[0], L"ProviderName"), kNull);

  const std::vector<Instance> volumes = InstancesOf(L"Win32_Volume", kSysroot, VmCalls());
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(Get(volumes[0], L"Name"), Str(L"/"));
  EXPECT_EQ(Get(volumes[0], L"DeviceID"), Str(L"/dev/vda"));
  EXPECT_EQ(Get(volumes[0], L"DriveLetter"), kNull);
  EXPECT_EQ(Get(volumes[0], L"Capacity"), Str(L"274877906944"));
}

TEST(LinuxClassesOnThisVm, NoDisplayNoFirmwareTablesNoInstances) {
  // These classes have sources, but with no display device and no firmware tables they yield no
  // instances.
  for (const wchar_t* name : {L"Win32_VideoController", L"Win32_PhysicalMemory", L"Win32_BIOS", L"Win32_BaseBoard"}) {
    EXPECT_TRUE(InstancesOf(name, kSysroot, VmCalls()).empty()) << text::ToUtf8(name);
  }
}

// A two-socket Intel workstation: two cores with two threads in each
// package, cpufreq on the first processor only, two display devices, firmware
// tables, SATA, USB and NVMe disks and a mount table with every kind of drive.
class Workstation : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("proc/cpuinfo", IntelCpuInfo(8, 2100));
    for (int n = 0; n < 8; ++n) {
      // The same topology as IntelCpuInfo: package n % 2, core n / 2 % 2. The siblings are the two
      // threads of a core; cpu 2 (package 0, core 1) lists "2,6", and each package's four CPUs
      // share its L3.
      const int package = n % 2;
      const int core = n / 2 % 2;
      const std::string siblings = std::to_string(package + 2 * core) + "," + std::to_string(package + 2 * core + 4);
      const std::string packageCpus = package == 0 ? "0,2,4,6" : "1,3,5,7";
      const std::string cpu = "sys/devices/system/cpu/cpu" + std::to_string(n);
      tree_.Write(cpu + "/topology/physical_package_id", std::to_string(package) + "\n");
      tree_.Write(cpu + "/topology/core_id", std::to_string(core) + "\n");
      tree_.Write(cpu + "/topology/thread_siblings_list", siblings + "\n");
      // Four caches per CPU. L1 and L2 are shared by a core's thread pair, so each core's 1280K
      // counts once; the 30M L3 counts once per package.
      const struct {
        const char* level;
        const char* type;
        const char* size;
        std::string shared;
      } caches[] = {{"1", "Data", "48K", siblings},
                    {"1", "Instruction", "32K", siblings},
                    {"2", "Unified", "1280K", siblings},
                    {"3", "Unified", "30M", packageCpus}};
      for (int i = 0; i < 4; ++i) {
        const std::string index = cpu + "/cache/index" + std::to_string(i);
        tree_.Write(index + "/level", std::string(caches[i].level) + "\n");
        tree_.Write(index + "/type", std::string(caches[i].type) + "\n");
        tree_.Write(index + "/size", std::string(caches[i].size) + "\n");
        tree_.Write(index + "/shared_cpu_list", caches[i].shared + "\n");
      }
    }
    // Only cpu0 has cpufreq: a maximum of 3900000 kHz and a current 1200123 kHz, which gives 1200
    // MHz.
    tree_.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3900000\n");
    tree_.Write("sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "1200123\n");
    tree_.Write("proc/meminfo",
                "MemTotal:       131072000 kB\nMemFree:        90000000 kB\nMemAvailable:   100000000 kB\n"
                "SwapTotal:       8388604 kB\nSwapFree:        8000000 kB\n");
    // The stat file says "processes 9", but only one /proc/<pid> directory exists; the expected
    // process count of 1 shows which of the two is counted.
    tree_.Write("proc/stat", "cpu  1 2 3 4\nbtime 1700000000\nprocesses 9\n");
    tree_.Write("proc/1/status", "");
    // There is no etc/os-release here, so the release text comes from usr/lib.
    tree_.Write("usr/lib/os-release",
                "NAME=\"Fedora Linux\"\nVERSION=\"39 (Workstation Edition)\"\nVENDOR_NAME=\"Fedora Project\"\n");

    const std::string dmi = "sys/class/dmi/id/";
    tree_.Write(dmi + "sys_vendor", "Dell Inc.\n");
    tree_.Write(dmi + "product_name", "Precision 7920 Tower\n");
    // A product family of blanks only, which the expectations want reported as NULL.
    tree_.Write(dmi + "product_family", "   \n");
    tree_.Write(dmi + "bios_vendor", "Dell Inc.\n");
    tree_.Write(dmi + "bios_version", "2.38.0\n");
    tree_.Write(dmi + "bios_date", "07/12/2023\n");
    tree_.Write(dmi + "bios_release", "2.38\n");
    tree_.Write(dmi + "board_vendor", "Dell Inc.\n");
    tree_.Write(dmi + "board_name", "060K5C\n");
    tree_.Write(dmi + "board_version", "A02\n");
    const std::string entries = "sys/firmware/dmi/entries/";
    // Entries are named type-instance. 17-10 belongs after 17-2 only when the instance is compared
    // as a number; 17-1 is an empty slot, and 16-0 is another type with nothing but its header.
    tree_.Write(entries + "17-0/raw", MemoryDeviceBytes(16384, 0, 3200, 0));
    tree_.Write(entries + "17-1/raw", MemoryDeviceBytes(0, 0, 0, 0));
    tree_.Write(entries + "17-10/raw", MemoryDeviceBytes(0x7FFF, 65536, 0xFFFF, 5600));
    tree_.Write(entries + "17-2/raw", MemoryDeviceBytes(0xFFFF, 0, 2933, 0));
    tree_.Write(entries + "16-0/raw", "\x10\x17");

    WritePci();
    WriteDisks();
  }

  void WritePci() {
    const std::string pci = "sys/bus/pci/devices/";
    // Each device gets its class, its ids, the shared subsystem ids 0x1462 and 0x397d, revision
    // 0xa1, and a resource table of start, end and flags, one line per region.
    const auto device = [&](const std::string& address, const std::string& pciClass, const std::string& vendor,
                            const std::string& id, const std::string& resource) {
      tree_.Write(pci + address + "/class", pciClass + "\n");
      tree_.Write(pci + address + "/vendor", vendor + "\n");
      tree_.Write(pci + address + "/device", id + "\n");
      tree_.Write(pci + address + "/subsystem_vendor", "0x1462\n");
      tree_.Write(pci + address + "/subsystem_device", "0x397d\n");
      tree_.Write(pci + address + "/revision", "0xa1\n");
      tree_.Write(pci + address + "/resource", resource);
    };
    // Class 0x0601 is a bridge, not a display device, so it must not become a video controller.
    device("0000:00:1f.0", "0x060100", "0x8086", "0x7a06", "");
    // The integrated GPU: a 4 GB aperture, and no memory of its own.
    device("0000:00:02.0", "0x030000", "0x8086", "0x4680",
           "0x0000006000000000 0x00000060ffffffff 0x000000000014220c\n");
    // An RTX A4000 of 16 GB behind the ordinary 256 MB window.
    device("0000:01:00.0", "0x030000", "0x10de", "0x24b0",
           "0x00000000fb000000 0x00000000fbffffff 0x0000000000040200\n"
           "0x00000000e0000000 0x00000000efffffff 0x000000000014220c\n");
    // boot_vga marks the card the firmware started on.
    tree_.Write(pci + "0000:00:02.0/boot_vga", "1\n");
    tree_.Write(pci + "0000:01:00.0/boot_vga", "0\n");
    // The card's driver and module links, the module's version file, and the driver's procfs
    // version line, from which the build date is read.
    tree_.Link(pci + "0000:01:00.0/driver", "../../../bus/pci/drivers/nvidia");
    tree_.Link("sys/bus/pci/drivers/nvidia/module", "../../../../module/nvidia");
    tree_.Write("sys/module/nvidia/version", "535.104.05\n");
    tree_.Write("proc/driver/nvidia/version",
                "NVRM version: NVIDIA UNIX x86_64 Kernel Module  535.104.05  Sat Aug 19 01:15:15 UTC 2023\n");
    // The integrated GPU's module has only a srcversion, so its driver version is the kernel
    // release written just below.
    tree_.Link(pci + "0000:00:02.0/driver", "../../../bus/pci/drivers/i915");
    tree_.Link("sys/bus/pci/drivers/i915/module", "../../../../module/i915");
    tree_.Write("sys/module/i915/srcversion", "ABCDEF\n");
    tree_.Write("proc/sys/kernel/osrelease", "6.5.6-300.fc39.x86_64\n");
    const std::string drm = pci + "0000:01:00.0/drm/";
    // One connector is disconnected and the HDMI one is connected with two modes; renderD128 is no
    // connector.
    tree_.Write(drm + "card1/card1-DP-1/status", "disconnected\n");
    tree_.Write(drm + "card1/card1-DP-1/modes", "3840x2160\n");
    tree_.Write(drm + "card1/card1-HDMI-A-1/status", "connected\n");
    tree_.Write(drm + "card1/card1-HDMI-A-1/modes", "2560x1440\n1920x1080\n");
    tree_.Write(drm + "renderD128/dev", "226:128\n");
    tree_.Write("usr/share/hwdata/pci.ids",
                "10de  NVIDIA Corporation\n\t2504  GA106 [GeForce RTX 3060 Lite Hash Rate]\n"
                "\t24b0  GA104GL [RTX A4000]\n"
                "8086  Intel Corporation\n\t4680  AlderLake-S GT1 [UHD Graphics 770]\n"
                "\t7a06  Z690 Chipset LPC/eSPI Controller\n");
  }

  // A block device: its directory under the device path with its sector count, removable flag,
  // 512-byte logical sectors and a device/uevent, and sys/block/<name> linking to it.
  // dir.substr(4) drops "sys/" so the link's "../" lands back in sys.
  void Disk(const std::string& name, const std::string& devicePath, const std::string& sectors, bool removable) {
    const std::string dir = "sys/devices/" + devicePath + "/block/" + name;
    tree_.Write(dir + "/size", sectors + "\n");
    tree_.Write(dir + "/removable", removable ? "1\n" : "0\n");
    tree_.Write(dir + "/queue/logical_block_size", "512\n");
    tree_.Write(dir + "/device/uevent", "");
    tree_.Link("sys/block/" + name, "../" + dir.substr(4));
  }

  void WriteDisks() {
    Disk("sda", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "3907029168", false);
    const std::string sda = "sys/block/sda/";
    // libata keeps 16 characters of the model and 4 of the firmware
    // revision; udev's ata_id read them whole from the drive.
    tree_.Write(sda + "device/model", "Samsung SSD 870 \n");
    tree_.Write(sda + "device/rev", "2B6Q\n");
    tree_.Write(sda + "dev", "8:0\n");
    // udev's record for major:minor 8:0, with the untruncated model in the _ENC form, the full
    // firmware revision and the short serial the disk expectations read.
    tree_.Write("run/udev/data/b8:0",
                "S:disk/by-id/ata-Samsung_SSD_870_EVO_2TB_S6PNNS0T123456\n"
                "S:disk/by-path/pci-0000:00:17.0-ata-1.0\n"
                "S:disk/by-id/wwn-0x5002538f4230ab12\n"
                "W:3\nI:6044131\n"
                "E:ID_ATA=1\nE:ID_TYPE=disk\nE:ID_BUS=ata\n"
                "E:ID_MODEL=Samsung_SSD_870_EVO_2TB\n"
                "E:ID_MODEL_ENC=Samsung\\x20SSD\\x20870\\x20EVO\\x202TB\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20"
                "\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\\x20\n"
                "E:ID_REVISION=SVT02B6Q\n"
                "E:ID_SERIAL=Samsung_SSD_870_EVO_2TB_S6PNNS0T123456\n"
                "E:ID_SERIAL_SHORT=S6PNNS0T123456\n"
                "E:ID_WWN=0x5002538f4230ab12\n"
                "E:ID_PATH=pci-0000:00:17.0-ata-1.0\n"
                "E:ID_PART_TABLE_TYPE=gpt\n"
                "G:systemd\nQ:systemd\nV:1\n");
    // A VPD page 0x80 of length 16: two blanks and the serial. It is the serial's only source once
    // the udev database is gone.
    tree_.Write(sda + "device/vpd_pg80", std::string("\0\x80\0\x10  S6PNNS0T123456", 20));
    // Partition subdirectories: a disk's Partitions count is the number of them.
    tree_.Write(sda + "sda1/partition", "1\n");
    tree_.Write(sda + "sda2/partition", "2\n");
    Disk("sdb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", "60437492", true);
    tree_.Write("sys/block/sdb/device/model", "Cruzer Blade    \n");
    tree_.Write("sys/block/sdb/sdb1/partition", "1\n");
    // A USB disk that is not removable, which the expectations call external hard disk media.
    Disk("sdc", "pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0", "1953525168", false);
    Disk("nvme0n1", "pci0000:00/0000:00:1d.0/0000:02:00.0/nvme/nvme0", "1000215216", false);
    tree_.Write("sys/block/nvme0n1/device/model", "Samsung SSD 980 PRO 1TB\n");
    tree_.Write("sys/block/nvme0n1/device/serial", "S5GXNX0T123456\n");
    tree_.Write("sys/block/nvme0n1/device/firmware_rev", "5B2QGXA7\n");
    tree_.Write("sys/block/nvme0n1/nvme0n1p1/partition", "1\n");
    tree_.Write("sys/block/nvme0n1/nvme0n1p2/partition", "2\n");
    // An optical drive (SCSI type 5), a hidden controller path, an eMMC boot area, and loop and
    // device-mapper devices without a device link: none of them may appear as a disk drive.
    Disk("sr0", "pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0", "2097151", true);
    tree_.Write("sys/block/sr0/device/type", "5\n");
    Disk("nvme0c0n1", "pci0000:00/0000:00:1d.0/0000:02:00.0/nvme/nvme0", "1000215216", false);
    tree_.Write("sys/block/nvme0c0n1/hidden", "1\n");
    Disk("mmcblk0boot0", "platform/mmc0/mmc0:0001", "8192", false);
    tree_.Write("sys/block/loop0/size", "2048\n");
    tree_.Write("sys/block/dm-0/size", "1000000\n");
    tree_.Write("sys/block/dm-0/removable", "0\n");

    // /data is mounted twice (ext4, then xfs), /home comes through device mapper, and there are
    // two network shares, pseudo file systems and an overlay.
    tree_.Write("proc/self/mounts",
                "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
                "proc /proc proc rw 0 0\n"
                "tmpfs /tmp tmpfs rw 0 0\n"
                "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
                "/dev/mapper/home /home ext4 rw 0 0\n"
                "/dev/sda1 /data ext4 rw 0 0\n"
                "/dev/sdb1 /media/user/MY\\040STICK vfat rw 0 0\n"
                "/dev/sda2 /data xfs rw 0 0\n"
                "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                "server:/export /mnt/nfs nfs4 rw 0 0\n"
                "//nas/share /mnt/smb cifs rw 0 0\n"
                "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n");
    // Labels come from udev's by-label links; "other" points at a partition that is not mounted.
    tree_.Link("dev/mapper/home", "../dm-0");
    tree_.Link("dev/disk/by-label/MY\\x20STICK", "../../sdb1");
    tree_.Link("dev/disk/by-label/home", "../../dm-0");
    tree_.Link("dev/disk/by-label/other", "../../sda9");
  }

  // Calls for this machine: host name ws-042, a clock one hour after the boot time, five hours
  // west of UTC, the card's memory, a primary monitor of 3840 × 2160, and 2^40 bytes with 2^39
  // free for every mount point except the SMB share.
  std::shared_ptr<FakeCalls> Calls() const {
    auto calls = std::make_shared<FakeCalls>();
    calls->names = KernelNames{"Linux", "ws-042", "6.5.6-300.fc39.x86_64", "x86_64"};
    calls->now = 1700003600;
    calls->offsetMinutes = -300;
    calls->nvidiaMemory["0000:01:00.0"] = 17171480576;
    calls->primaryMonitor = ScreenSize{3840, 2160};
    // The root's key is Root() / "", matching how the sources ask for "/".
    for (const char* point : {"", "boot/efi", "home", "data", "media/user/MY STICK", "media/cdrom", "mnt/nfs"}) {
      calls->spaces[Root() / point] = {1ull << 40, 1ull << 39};
    }
    return calls;
  }

  std::vector<Instance> Query(const std::wstring& className) const { return InstancesOf(className, Root(), Calls()); }
  const fs::path& Root() const { return tree_.Root(); }
  const Tree& Files() const { return tree_; }

 private:
  Tree tree_;
};

// Kernels before 2.6.32 and some since write the sharing CPUs only as a
// mask, in 32-bit hex words as the kernel prints them: each cache still
// counts once, not once for each CPU that shares it.
TEST_F(Workstation, CachesSharedByCpusOnlyAMaskNamesCountOnce) {
  // Every shared_cpu_list is replaced by a mask of two 32-bit words. Package 0's 0x55 sets CPUs 0,
  // 2, 4 and 6; cpu 2's thread pair sets bits 2 and 6.
  for (int n = 0; n < 8; ++n) {
    const int package = n % 2;
    const int core = n / 2 % 2;
    const unsigned siblings = (1u << (package + 2 * core)) | (1u << (package + 2 * core + 4));
    const unsigned packageCpus = package == 0 ? 0x55 : 0xAA;
    for (int i = 0; i < 4; ++i) {
      const std::string index = "sys/devices/system/cpu/cpu" + std::to_string(n) + "/cache/index" + std::to_string(i);
      fs::remove(Root() / index / "shared_cpu_list");
      char mask[32];
      std::snprintf(mask, sizeof mask, "00000000,%08x\n", i == 3 ? packageCpus : siblings);
      Files().Write(index + "/shared_cpu_map", mask);
    }
  }
  // Counting a shared cache for every CPU in the mask would give 5120 and 61440; once per cache
  // gives 2 × 1280 and 30720.
  for (const Instance& cpu : Query(L"Win32_Processor")) {
    EXPECT_EQ(Get(cpu, L"L2CacheSize"), Int(2560)) << "two cores' caches, not four threads'";
    EXPECT_EQ(Get(cpu, L"L3CacheSize"), Int(30720)) << "one cache for the package";
  }
}

TEST_F(Workstation, OneProcessorInstancePerPackage) {
  const std::vector<Instance> processors = Query(L"Win32_Processor");
  ASSERT_EQ(processors.size(), 2u);
  struct Want {
    const wchar_t* deviceId;
    std::int64_t maxMhz;
    std::int64_t currentMhz;
  };
  // The base clock the name states, not cpu0's highest boost of 3900.
  const Want wants[] = {{L"CPU0", 2100, 1200}, {L"CPU1", 2100, 2100}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Instance& cpu = processors[i];
    EXPECT_EQ(Get(cpu, L"DeviceID"), Str(wants[i].deviceId));
    EXPECT_EQ(Get(cpu, L"Name"), Str(L"Intel(R) Xeon(R) Silver 4310 CPU @ 2.10GHz"));
    EXPECT_EQ(Get(cpu, L"Manufacturer"), Str(L"GenuineIntel"));
    EXPECT_EQ(Get(cpu, L"Caption"), Str(L"Intel64 Family 6 Model 106 Stepping 6"));
    EXPECT_EQ(Get(cpu, L"ProcessorId"), Str(L"BFEBFBFF000606A6"));
    EXPECT_EQ(Get(cpu, L"NumberOfCores"), Int(2));
    EXPECT_EQ(Get(cpu, L"NumberOfLogicalProcessors"), Int(4));
    // cpufreq exists only for cpu0, so CPU0's current clock is 1200 from scaling_cur_freq, while
    // CPU1 falls back to cpuinfo's 2100.
    EXPECT_EQ(Get(cpu, L"MaxClockSpeed"), Int(wants[i].maxMhz));
    EXPECT_EQ(Get(cpu, L"CurrentClockSpeed"), Int(wants[i].currentMhz));
    EXPECT_EQ(Get(cpu, L"L2CacheSize"), Int(2560)) << "two cores' caches, not four threads'";
    EXPECT_EQ(Get(cpu, L"L3CacheSize"), Int(30720));
    EXPECT_EQ(Get(cpu, L"Level"), Int(6));
    // Model 106 is 0x6A and stepping 6, so Revision is 0x6A06.
    EXPECT_EQ(Get(cpu, L"Revision"), Int(0x6A06)) << "model 106, stepping 6";
    EXPECT_EQ(Get(cpu, L"CpuStatus"), Int(1));
    EXPECT_EQ(Get(cpu, L"SocketDesignation"), kNull) << "only the firmware tables, root's, name the socket";
  }
  const Instance pc = Query(L"Win32_ComputerSystem").at(0);
  EXPECT_EQ(Get(pc, L"Manufacturer"), Str(L"Dell Inc."));
  EXPECT_EQ(Get(pc, L"Model"), Str(L"Precision 7920 Tower"));
  EXPECT_EQ(Get(pc, L"SystemFamily"), kNull) << "blank firmware text";
  EXPECT_EQ(Get(pc, L"NumberOfProcessors"), Int(2));
  EXPECT_EQ(Get(pc, L"NumberOfLogicalProcessors"), Int(8));
  EXPECT_EQ(Get(pc, L"HypervisorPresent"), WmiValue::Boolean(false));
}

// The user at the console: the active session's of the first seat.
TEST_F(Workstation, TheUserAtTheConsole) {
  EXPECT_EQ(Get(Query(L"Win32_ComputerSystem").at(0), L"UserName"), kNull) << "no seat: nobody at the machine";
  // The seat's active user is uid 1001, and passwd gives that uid's account name. UserName is the
  // host name, a backslash and the account.
  Files().Write("run/systemd/seats/seat0",
                "# This is private data. Do not parse.\nIS_SEAT0=1\nCAN_GRAPHICAL=1\nACTIVE=3\nACTIVE_UID=1001\n"
                "SESSIONS=3 c1\nUIDS=1001 1000\n");
  Files().Write("etc/passwd", "root:x:0:0:root:/root:/bin/bash\nanna:x:1000:1000::/home/anna:/bin/bash\n"
                              "ben:x:1001:1001:Ben,,,:/home/ben:/bin/bash\n");
  EXPECT_EQ(Get(Query(L"Win32_ComputerSystem").at(0), L"UserName"), Str(L"ws-042\\ben"));
}

// The firmware's processor sockets, as root reads them: an empty socket
// between two filled ones is skipped, and a family beyond a byte is read
// from its word.
TEST_F(Workstation, ProcessorSocketsFromTheFirmwareTables) {
  // A type-4 structure of length 0x2A followed by its one string and the closing NULs. The family
  // byte is at 0x06, the status at 0x18 and the upgrade byte at 0x19; when the byte family is
  // 0xFE, the family comes from the word at 0x28.
  const auto socket = [](const std::string& name, std::uint8_t family, std::uint16_t family2, std::uint8_t status) {
    std::string raw(0x2A, '\0');
    raw[0] = 4;
    raw[1] = 0x2A;
    raw[0x04] = 1;  // the first string
    raw[0x06] = static_cast<char>(family);
    raw[0x12] = 100;  // external clock, MHz
    raw[0x18] = static_cast<char>(status);
    raw[0x19] = 0x2B;  // socket LGA2011
    raw[0x28] = static_cast<char>(family2 & 0xFF);
    raw[0x29] = static_cast<char>(family2 >> 8);
    return raw + name + std::string(2, '\0');
  };
  const std::string entries = "sys/firmware/dmi/entries/";
  Files().Write(entries + "4-0/raw", socket("CPU1", 0xB3, 0, 0x41));
  // Status 0x00 marks an empty socket: it is skipped, and the third socket becomes the second
  // processor.
  Files().Write(entries + "4-1/raw", socket("CPU2", 0xB3, 0, 0x00));
  Files().Write(entries + "4-2/raw", socket("CPU3", 0xFE, 0x0118, 0x41));
  const std::vector<Instance> processors = Query(L"Win32_Processor");
  ASSERT_EQ(processors.size(), 2u);
  EXPECT_EQ(Get(processors[0], L"SocketDesignation"), Str(L"CPU1"));
  EXPECT_EQ(Get(processors[0], L"Family"), Int(0xB3));
  EXPECT_EQ(Get(processors[0], L"UpgradeMethod"), Int(0x2B));
  EXPECT_EQ(Get(processors[0], L"ExtClock"), Int(100));
  EXPECT_EQ(Get(processors[0], L"CpuStatus"), Int(1));
  EXPECT_EQ(Get(processors[1], L"SocketDesignation"), Str(L"CPU3")) << "the empty socket is no package";
  EXPECT_EQ(Get(processors[1], L"Family"), Int(0x0118));
  // Cut to 0x19 bytes, shorter than its declared 0x2A length: refused.
  EXPECT_FALSE(ParseProcessorInformation(socket("CPU1", 0xB3, 0, 0x41).substr(0, 0x19)));
}

TEST_F(Workstation, OperatingSystemFromUsrLibWithSwapAndZone) {
  const Instance os = Query(L"Win32_OperatingSystem").at(0);
  EXPECT_EQ(Get(os, L"Caption"), Str(L"Fedora Linux 39 (Workstation Edition)"));
  EXPECT_EQ(Get(os, L"Name"), Str(L"Fedora Linux 39 (Workstation Edition)|/|/dev/nvme0n1p2"));
  EXPECT_EQ(Get(os, L"Manufacturer"), Str(L"Fedora Project"));
  EXPECT_EQ(Get(os, L"BuildNumber"), Str(L"6.5.6"));
  EXPECT_EQ(Get(os, L"TotalVisibleMemorySize"), Str(L"131072000"));
  EXPECT_EQ(Get(os, L"FreePhysicalMemory"), Str(L"100000000"));
  // 131072000 + 8388604 = 139460604 kB; free: 100000000 + 8000000 = 108000000 kB.
  EXPECT_EQ(Get(os, L"TotalVirtualMemorySize"), Str(L"139460604"));
  EXPECT_EQ(Get(os, L"FreeVirtualMemory"), Str(L"108000000"));
  EXPECT_EQ(Get(os, L"SizeStoredInPagingFiles"), Str(L"8388604"));
  EXPECT_EQ(Get(os, L"FreeSpaceInPagingFiles"), Str(L"8000000"));
  // Boot time 1700000000 is shown five hours west; the clock stands one hour later.
  EXPECT_EQ(Get(os, L"LastBootUpTime"), Str(L"20231114171320.000000-300"));
  EXPECT_EQ(Get(os, L"LocalDateTime"), Str(L"20231114181320.000000-300"));
  EXPECT_EQ(Get(os, L"CurrentTimeZone"), Int(-300));
  EXPECT_EQ(Get(os, L"NumberOfProcesses"), Int(1));
}

// Windows on this machine: "NVIDIA RTX A4000" with AdapterRAM 4293918720
// (all a 32-bit property can hold of 16 GB), and the integrated GPU by its
// marketing name.
TEST_F(Workstation, VideoControllersAsWindowsNamesAndCountsThem) {
  const std::vector<Instance> adapters = Query(L"Win32_VideoController");
  ASSERT_EQ(adapters.size(), 2u) << "the LPC bridge is no display device";
  const Instance& intel = adapters[0];
  // Controllers are numbered from 1 in PCI address order, so 00:02.0 comes before 01:00.0.
  EXPECT_EQ(Get(intel, L"DeviceID"), Str(L"VideoController1"));
  EXPECT_EQ(Get(intel, L"Name"), Str(L"Intel(R) UHD Graphics 770"));
  EXPECT_EQ(Get(intel, L"AdapterCompatibility"), Str(L"Intel Corporation"));
  EXPECT_EQ(Get(intel, L"VideoProcessor"), Str(L"AlderLake-S GT1 [UHD Graphics 770]"));
  EXPECT_EQ(Get(intel, L"Availability"), Int(3)) << "its driver runs it";
  EXPECT_EQ(Get(intel, L"Status"), Str(L"OK"));
  EXPECT_EQ(Get(intel, L"ConfigManagerErrorCode"), Int(0));
  EXPECT_EQ(Get(intel, L"PNPDeviceID"), Str(L"PCI\\VEN_8086&DEV_4680&SUBSYS_397D1462&REV_A1\\0000:00:02.0"));
  // The integrated GPU has only its 4 GiB aperture region, which gives no AdapterRAM.
  EXPECT_EQ(Get(intel, L"AdapterRAM"), kNull) << "its aperture is no memory of its own";
  EXPECT_EQ(Get(intel, L"DriverVersion"), Str(L"6.5.6-300.fc39.x86_64")) << "i915 is built with the kernel";
  EXPECT_EQ(Get(intel, L"DriverDate"), kNull);
  EXPECT_EQ(Get(intel, L"VideoModeDescription"), kNull) << "no display on it";

  const Instance& nvidia = adapters[1];
  EXPECT_EQ(Get(nvidia, L"DeviceID"), Str(L"VideoController2"));
  EXPECT_EQ(Get(nvidia, L"Name"), Str(L"NVIDIA RTX A4000"));
  EXPECT_EQ(Get(nvidia, L"Caption"), Get(nvidia, L"Name"));
  EXPECT_EQ(Get(nvidia, L"AdapterCompatibility"), Str(L"NVIDIA"));
  EXPECT_EQ(Get(nvidia, L"VideoProcessor"), Str(L"GA104GL [RTX A4000]"));
  // The library's 17171480576 bytes exceed 32 bits and are capped at 4293918720, which is 4 GiB
  // less 1 MiB; the card's 256 MiB region is never used.
  EXPECT_EQ(Get(nvidia, L"AdapterRAM"), Int(4293918720)) << "16 GB, capped as Windows caps it, never the BAR";
  EXPECT_EQ(Get(nvidia, L"DriverVersion"), Str(L"535.104.05"));
  EXPECT_EQ(Get(nvidia, L"DriverDate"), Str(L"20230819000000.000000-000"));
  // 4294967296 colours is 2^32, 32 bits per pixel. The primary monitor's 3840 × 2160 goes to the
  // card with a connected connector.
  EXPECT_EQ(Get(nvidia, L"VideoModeDescription"), Str(L"3840 x 2160 x 4294967296 colors"))
      << "the desktop's current mode, where the display is connected";
  EXPECT_EQ(Get(nvidia, L"CurrentHorizontalResolution"), Int(3840));
  EXPECT_EQ(Get(nvidia, L"CurrentVerticalResolution"), Int(2160));

  // Without a display server, the connected display's first mode; without
  // the management library, no memory figure rather than the BAR's.
  auto calls = Calls();
  calls->primaryMonitor.reset();
  calls->nvidiaMemory.clear();
  const std::vector<Instance> bare = InstancesOf(L"Win32_VideoController", Root(), calls);
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_EQ(Get(bare[1], L"VideoModeDescription"), Str(L"2560 x 1440 x 4294967296 colors"));
  EXPECT_EQ(Get(bare[1], L"AdapterRAM"), kNull);
}

// The monitors the connectors see: the connected HDMI one, its hardware id
// from its EDID, the desktop's size for it as the primary.
TEST_F(Workstation, DesktopMonitorsFromTheConnectedConnectors) {
  // An EDID whose monitor-name descriptor (0xFC) is filled in. The monitor's PNPDeviceID is built
  // from the EDID's id and the connector name.
  const std::vector<std::uint8_t> edid = fakes::MakeEdid({{0xFC, "DELL U2719D\n"}});
  Files().Write("sys/bus/pci/devices/0000:01:00.0/drm/card1/card1-HDMI-A-1/edid",
                std::string(edid.begin(), edid.end()));
  // The integrated GPU's connector is also connected, but has no EDID and no modes.
  Files().Write("sys/bus/pci/devices/0000:00:02.0/drm/card0/card0-DP-1/status", "connected\n");
  const std::vector<Instance> monitors = Query(L"Win32_DesktopMonitor");
  ASSERT_EQ(monitors.size(), 2u) << "the integrated GPU's first, by its address";
  EXPECT_EQ(Get(monitors[0], L"DeviceID"), Str(L"DesktopMonitor1"));
  EXPECT_EQ(Get(monitors[0], L"PNPDeviceID"), kNull) << "a monitor that sent no EDID";
  EXPECT_EQ(Get(monitors[0], L"ScreenWidth"), Int(3840));
  EXPECT_EQ(Get(monitors[1], L"PNPDeviceID"), Str(L"DISPLAY\\DEL1234\\card1-HDMI-A-1"));
  EXPECT_EQ(Get(monitors[1], L"Name"), Str(L"Generic PnP Monitor"));
  EXPECT_EQ(Get(monitors[1], L"ScreenHeight"), kNull) << "only the primary's size is known";
}

TEST_F(Workstation, FirmwareTablesGiveBiosBoardAndMemorySlots) {
  const std::vector<Instance> bios = Query(L"Win32_BIOS");
  ASSERT_EQ(bios.size(), 1u);
  EXPECT_EQ(Get(bios[0], L"Manufacturer"), Str(L"Dell Inc."));
  EXPECT_EQ(Get(bios[0], L"SMBIOSBIOSVersion"), Str(L"2.38.0"));
  EXPECT_EQ(Get(bios[0], L"ReleaseDate"), Str(L"20230712000000.000000+000"));
  EXPECT_EQ(Get(bios[0], L"SerialNumber"), kNull) << "only root reads it";
  // bios_release "2.38" splits at the point into 2 and 38.
  EXPECT_EQ(Get(bios[0], L"SystemBiosMajorVersion"), Int(2));
  EXPECT_EQ(Get(bios[0], L"SystemBiosMinorVersion"), Int(38));
  EXPECT_EQ(Get(bios[0], L"EmbeddedControllerMajorVersion"), kNull);
  EXPECT_EQ(Get(bios[0], L"Caption"), Str(L"2.38.0"));
  EXPECT_EQ(Get(bios[0], L"SoftwareElementState"), Int(3));
  EXPECT_EQ(Get(bios[0], L"SMBIOSMajorVersion"), kNull) << "only root reads the entry point";

  const std::vector<Instance> boards = Query(L"Win32_BaseBoard");
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(Get(boards[0], L"Product"), Str(L"060K5C"));
  EXPECT_EQ(Get(boards[0], L"Version"), Str(L"A02"));
  EXPECT_EQ(Get(boards[0], L"Tag"), Str(L"Base Board"));

  const std::vector<Instance> slots = Query(L"Win32_PhysicalMemory");
  // Slots follow the entry numbers 0, 2 and 10; the empty 17-1 and the type-16 entry are left out,
  // and the Tag numbers count only the kept slots.
  ASSERT_EQ(slots.size(), 3u) << "the empty slot and the other types are left out";
  struct Want {
    WmiValue capacity;
    WmiValue speed;
  };
  // 16384 MB is 17179869184 bytes and 65536 MB is 68719476736; the middle slot's 0xFFFF size is
  // unknown.
  const Want wants[] = {{Str(L"17179869184"), Int(3200)}, {kNull, Int(2933)}, {Str(L"68719476736"), Int(5600)}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Get(slots[i], L"Tag"), Str(L"Physical Memory " + std::to_wstring(i)));
    EXPECT_EQ(Get(slots[i], L"Capacity"), wants[i].capacity) << i;
    EXPECT_EQ(Get(slots[i], L"Speed"), wants[i].speed) << i;
    EXPECT_EQ(Get(slots[i], L"ConfiguredClockSpeed"), Int(2666)) << i;
    EXPECT_EQ(Get(slots[i], L"DeviceLocator"), Str(L"DIMM_A1")) << i;
    EXPECT_EQ(Get(slots[i], L"FormFactor"), Int(8)) << i;
    EXPECT_EQ(Get(slots[i], L"SMBIOSMemoryType"), Int(26)) << i;
    EXPECT_EQ(Get(slots[i], L"MemoryType"), Int(26)) << "DDR4 in CIM's numbering too";
    EXPECT_EQ(Get(slots[i], L"Caption"), Str(L"Physical Memory")) << i;
  }
}

// An ordinary user reads no firmware table; systemd's udev exports the
// memory slots for everyone, as Windows gives them to everyone.
TEST_F(Workstation, MemorySlotsFromUdevWithoutTheFirmwareTables) {
  // With the firmware entries removed, udev's record is the only source left for the slots.
  std::filesystem::remove_all(Root() / "sys/firmware/dmi/entries");
  // udev numbers the devices. Device 1 is marked not present; device 2 has no serial number, and
  // its part number has no trailing blanks.
  Files().Write("run/udev/data/+dmi:id",
                "I:4163\n"
                "E:MODALIAS=dmi:bvnDellInc.:bvr2.38.0:bd07/12/2023:br2.38:svnDellInc.:pnPrecision7920Tower:\n"
                "E:SUBSYSTEM=dmi\n"
                "E:MEMORY_ARRAY_LOCATION=System Board Or Motherboard\n"
                "E:MEMORY_ARRAY_EC_TYPE=Multi-bit ECC\n"
                "E:MEMORY_ARRAY_MAX_CAPACITY=3298534883328\n"
                "E:MEMORY_ARRAY_NUM_DEVICES=3\n"
                "E:MEMORY_DEVICE_0_TOTAL_WIDTH=72\nE:MEMORY_DEVICE_0_DATA_WIDTH=64\n"
                "E:MEMORY_DEVICE_0_SIZE=34359738368\nE:MEMORY_DEVICE_0_FORM_FACTOR=DIMM\n"
                "E:MEMORY_DEVICE_0_LOCATOR=DIMM_A1\nE:MEMORY_DEVICE_0_BANK_LOCATOR=BANK 0\n"
                "E:MEMORY_DEVICE_0_TYPE=DDR4\nE:MEMORY_DEVICE_0_TYPE_DETAIL=Synchronous Registered (Buffered)\n"
                "E:MEMORY_DEVICE_0_SPEED_MTS=2933\nE:MEMORY_DEVICE_0_MANUFACTURER=Samsung\n"
                "E:MEMORY_DEVICE_0_SERIAL_NUMBER=0x1234ABCD\nE:MEMORY_DEVICE_0_PART_NUMBER=M393A4K40DB2-CVF    \n"
                "E:MEMORY_DEVICE_0_RANK=2\nE:MEMORY_DEVICE_0_CONFIGURED_SPEED_MTS=2666\n"
                "E:MEMORY_DEVICE_1_PRESENT=0\nE:MEMORY_DEVICE_1_LOCATOR=DIMM_A2\n"
                "E:MEMORY_DEVICE_2_TOTAL_WIDTH=72\nE:MEMORY_DEVICE_2_DATA_WIDTH=64\n"
                "E:MEMORY_DEVICE_2_SIZE=34359738368\nE:MEMORY_DEVICE_2_FORM_FACTOR=DIMM\n"
                "E:MEMORY_DEVICE_2_LOCATOR=DIMM_B1\nE:MEMORY_DEVICE_2_BANK_LOCATOR=BANK 1\n"
                "E:MEMORY_DEVICE_2_TYPE=DDR4\nE:MEMORY_DEVICE_2_SPEED_MTS=2933\n"
                "E:MEMORY_DEVICE_2_MANUFACTURER=Samsung\nE:MEMORY_DEVICE_2_PART_NUMBER=M393A4K40DB2-CVF\n"
                "E:MEMORY_DEVICE_2_CONFIGURED_SPEED_MTS=2666\n");
  const std::vector<Instance> slots = Query(L"Win32_PhysicalMemory");
  ASSERT_EQ(slots.size(), 2u) << "the empty slot is left out";
  const wchar_t* locators[] = {L"DIMM_A1", L"DIMM_B1"};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Get(slots[i], L"Tag"), Str(L"Physical Memory " + std::to_wstring(i)));
    EXPECT_EQ(Get(slots[i], L"Capacity"), Str(L"34359738368")) << i;
    EXPECT_EQ(Get(slots[i], L"Speed"), Int(2933)) << i;
    EXPECT_EQ(Get(slots[i], L"ConfiguredClockSpeed"), Int(2666)) << i;
    EXPECT_EQ(Get(slots[i], L"DeviceLocator"), Str(locators[i])) << i;
    EXPECT_EQ(Get(slots[i], L"Manufacturer"), Str(L"Samsung")) << i;
    // Slot 0's part number loses its trailing blanks, so both slots read the same.
    EXPECT_EQ(Get(slots[i], L"PartNumber"), Str(L"M393A4K40DB2-CVF")) << i;
    EXPECT_EQ(Get(slots[i], L"FormFactor"), Int(8)) << i;
    EXPECT_EQ(Get(slots[i], L"SMBIOSMemoryType"), Int(26)) << i;
    EXPECT_EQ(Get(slots[i], L"MemoryType"), Int(26)) << "DDR4 in CIM's numbering too";
    EXPECT_EQ(Get(slots[i], L"Caption"), Str(L"Physical Memory")) << i;
    EXPECT_EQ(Get(slots[i], L"TotalWidth"), Int(72)) << i;
    EXPECT_EQ(Get(slots[i], L"DataWidth"), Int(64)) << i;
  }
  EXPECT_EQ(Get(slots[0], L"BankLabel"), Str(L"BANK 0"));
  EXPECT_EQ(Get(slots[0], L"SerialNumber"), Str(L"0x1234ABCD"));
  EXPECT_EQ(Get(slots[1], L"SerialNumber"), kNull);
}

// The partitions of the disks in Windows's numbering, their kind from
// udev's record of the table; Windows lists no Microsoft reserved partition.
TEST_F(Workstation, DiskPartitionsAsWindowsNumbersThem) {
  // Writes a partition's number, its start and size in 512-byte sectors, its major:minor, and when
  // one is given, udev's record under "b" plus major:minor.
  const auto partition = [&](const std::string& dir, const std::string& number, const std::string& start,
                             const std::string& size, const std::string& device, const std::string& record) {
    Files().Write(dir + "/partition", number + "\n");
    Files().Write(dir + "/start", start + "\n");
    Files().Write(dir + "/size", size + "\n");
    Files().Write(dir + "/dev", device + "\n");
    if (!record.empty()) Files().Write("run/udev/data/b" + device, record);
  };
  // sda1 is 1048576 sectors, 536870912 bytes. sda2 is 32768 sectors (16 MiB) of the reserved type,
  // which the expectations leave out.
  partition("sys/block/sda/sda1", "1", "2048", "1048576", "8:1",
            "E:ID_PART_ENTRY_SCHEME=gpt\nE:ID_PART_ENTRY_TYPE=C12A7328-F81F-11D2-BA4B-00A0C93EC93B\n");
  partition("sys/block/sda/sda2", "2", "1050624", "32768", "8:2",
            "E:ID_PART_ENTRY_SCHEME=gpt\nE:ID_PART_ENTRY_TYPE=e3c9e316-0b5c-4db8-817d-f92df00215ae\n");
  partition("sys/block/sda/sda3", "3", "1083392", "3905945600", "8:3",
            "E:ID_PART_ENTRY_SCHEME=gpt\nE:ID_PART_ENTRY_TYPE=ebd0a0a2-b9e5-4433-87c0-68b6b72699c7\n");
  partition("sys/block/sdb/sdb1", "1", "2048", "60435444", "8:17",
            "E:ID_PART_ENTRY_SCHEME=dos\nE:ID_PART_ENTRY_TYPE=0x7\nE:ID_PART_ENTRY_FLAGS=0x80\n");
  // nvme0n1p2 is written before p1 and has no udev record: the order still follows the partition
  // number, and its type and bootable flag are NULL.
  partition("sys/block/nvme0n1/nvme0n1p2", "2", "1050624", "998000000", "259:2", "");
  partition("sys/block/nvme0n1/nvme0n1p1", "1", "2048", "1048576", "259:1",
            "E:ID_PART_ENTRY_SCHEME=gpt\nE:ID_PART_ENTRY_TYPE=0fc63daf-8483-4772-8e79-3d69d8477de4\n");
  const std::vector<Instance> partitions = Query(L"Win32_DiskPartition");
  struct Want {
    const wchar_t* id;
    std::int64_t disk;
    const wchar_t* size;
    WmiValue type;
    WmiValue boot;
  };
  // Partitions are numbered from 0 per disk over the listed ones, so sda3 becomes Partition #1 and
  // the USB disk without partitions (disk 2) has none. The MBR flag 0x80 makes the stick's
  // partition bootable.
  const Want wants[] = {
      {L"Disk #0, Partition #0", 0, L"536870912", Str(L"GPT: System"), WmiValue::Boolean(true)},
      {L"Disk #0, Partition #1", 0, L"1999844147200", Str(L"GPT: Basic Data"), WmiValue::Boolean(false)},
      {L"Disk #1, Partition #0", 1, L"30942947328", Str(L"Installable File System"), WmiValue::Boolean(true)},
      {L"Disk #3, Partition #0", 3, L"536870912", Str(L"GPT: Unknown"), WmiValue::Boolean(false)},
      {L"Disk #3, Partition #1", 3, L"510976000000", kNull, kNull},
  };
  ASSERT_EQ(partitions.size(), std::size(wants));
  for (std::size_t i = 0; i < std::size(wants); ++i) {
    EXPECT_EQ(Get(partitions[i], L"DeviceID"), Str(wants[i].id)) << i;
    EXPECT_EQ(Get(partitions[i], L"DiskIndex"), Int(wants[i].disk)) << i;
    EXPECT_EQ(Get(partitions[i], L"Size"), Str(wants[i].size)) << i;
    EXPECT_EQ(Get(partitions[i], L"Type"), wants[i].type) << i;
    EXPECT_EQ(Get(partitions[i], L"Bootable"), wants[i].boot) << i;
  }
  // 1083392 × 512 = 554696704.
  EXPECT_EQ(Get(partitions[1], L"StartingOffset"), Str(L"554696704"));
  EXPECT_EQ(Get(partitions[2], L"PrimaryPartition"), WmiValue::Boolean(true));

  // The association names both ends by their paths, keys escaped.
  const std::vector<Instance> links = Query(L"Win32_DiskDriveToDiskPartition");
  ASSERT_EQ(links.size(), std::size(wants));
  EXPECT_EQ(Get(links[2], L"Antecedent"),
            Str(LR"(\\ws-042\root\cimv2:Win32_DiskDrive.DeviceID="\\\\.\\PHYSICALDRIVE1")"));
  EXPECT_EQ(Get(links[2], L"Dependent"),
            Str(LR"(\\ws-042\root\cimv2:Win32_DiskPartition.DeviceID="Disk #1, Partition #0")"));

  // The mounted file systems on those partitions, in the mount table's
  // order: "/" and /boot/efi of the NVMe disk, and the stick; /data was
  // mounted last from the reserved partition, which Windows does not list,
  // and /home is on device-mapper.
  const std::vector<Instance> mounts = Query(L"Win32_LogicalDiskToPartition");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(Get(mounts[0], L"Antecedent"),
            Str(LR"(\\ws-042\root\cimv2:Win32_DiskPartition.DeviceID="Disk #3, Partition #1")"));
  EXPECT_EQ(Get(mounts[0], L"Dependent"), Str(LR"(\\ws-042\root\cimv2:Win32_LogicalDisk.DeviceID="/")"));
  // The start is 1050624 × 512 = 537919488; the end is the start + 510976000000 − 1 =
  // 511513919487.
  EXPECT_EQ(Get(mounts[0], L"StartingAddress"), Str(L"537919488"));
  EXPECT_EQ(Get(mounts[0], L"EndingAddress"), Str(L"511513919487"));
  EXPECT_EQ(Get(mounts[1], L"Antecedent"),
            Str(LR"(\\ws-042\root\cimv2:Win32_DiskPartition.DeviceID="Disk #3, Partition #0")"));
  EXPECT_EQ(Get(mounts[1], L"Dependent"), Str(LR"(\\ws-042\root\cimv2:Win32_LogicalDisk.DeviceID="/boot/efi")"));
  EXPECT_EQ(Get(mounts[2], L"Dependent"),
            Str(LR"(\\ws-042\root\cimv2:Win32_LogicalDisk.DeviceID="/media/user/MY STICK")"));
}

TEST_F(Workstation, DiskDrivesInKernelOrderWithWindowsInterfaces) {
  const std::vector<Instance> disks = Query(L"Win32_DiskDrive");
  struct Want {
    WmiValue model;
    const wchar_t* size;
    const wchar_t* interfaceType;
    const wchar_t* mediaType;
    std::int64_t partitions;
    WmiValue serial;
    WmiValue firmware;
  };
  const Want wants[] = {
      // The disks hold 2000398934016, 30943995904, 1000204886016 and
      // 512110190592 bytes; Windows counts whole cylinders of 255 x 63
      // sectors.
      {Str(L"Samsung SSD 870 EVO 2TB"), L"2000396321280", L"IDE", L"Fixed hard disk media", 2, Str(L"S6PNNS0T123456"),
       Str(L"SVT02B6Q")},
      {Str(L"Cruzer Blade"), L"30943503360", L"USB", L"Removable Media", 1, kNull, kNull},
      {kNull, L"1000202273280", L"USB", L"External hard disk media", 0, kNull, kNull},
      {Str(L"Samsung SSD 980 PRO 1TB"), L"512105932800", L"SCSI", L"Fixed hard disk media", 2, Str(L"S5GXNX0T123456"),
       Str(L"5B2QGXA7")},
  };
  // The optical, hidden, eMMC boot, loop and device-mapper devices written in SetUp must all be
  // left out.
  ASSERT_EQ(disks.size(), std::size(wants)) << "no optical, hidden, eMMC boot, loop or device-mapper devices";
  for (std::size_t i = 0; i < std::size(wants); ++i) {
    const Instance& disk = disks[i];
    EXPECT_EQ(Get(disk, L"DeviceID"), Str(L"\\\\.\\PHYSICALDRIVE" + std::to_wstring(i)));
    EXPECT_EQ(Get(disk, L"Index"), Int(static_cast<std::int64_t>(i)));
    EXPECT_EQ(Get(disk, L"Model"), wants[i].model) << i;
    EXPECT_EQ(Get(disk, L"Size"), Str(wants[i].size)) << i;
    EXPECT_EQ(Get(disk, L"InterfaceType"), Str(wants[i].interfaceType)) << i;
    EXPECT_EQ(Get(disk, L"MediaType"), Str(wants[i].mediaType)) << i;
    EXPECT_EQ(Get(disk, L"Partitions"), Int(wants[i].partitions)) << i;
    EXPECT_EQ(Get(disk, L"SerialNumber"), wants[i].serial) << i;
    EXPECT_EQ(Get(disk, L"FirmwareRevision"), wants[i].firmware) << i;
  }
  const Instance& first = disks[0];
  EXPECT_EQ(Get(first, L"BytesPerSector"), Int(512));
  EXPECT_EQ(Get(first, L"SectorsPerTrack"), Int(63));
  EXPECT_EQ(Get(first, L"TracksPerCylinder"), Int(255));
  EXPECT_EQ(Get(first, L"TotalHeads"), Int(255));
  // 243201 cylinders; 243201 × 255 = 62016255 tracks; 62016255 × 63 = 3907024065 sectors.
  EXPECT_EQ(Get(first, L"TotalCylinders"), Str(L"243201"));
  EXPECT_EQ(Get(first, L"TotalTracks"), Str(L"62016255"));
  EXPECT_EQ(Get(first, L"TotalSectors"), Str(L"3907024065"));
  // Where udev keeps no database (a container, a machine without systemd),
  // what the kernel keeps.
  std::filesystem::remove_all(Root() / "run/udev");
  const Instance sata = Query(L"Win32_DiskDrive").at(0);
  EXPECT_EQ(Get(sata, L"Model"), Str(L"Samsung SSD 870"));
  EXPECT_EQ(Get(sata, L"FirmwareRevision"), Str(L"2B6Q"));
  EXPECT_EQ(Get(sata, L"SerialNumber"), Str(L"S6PNNS0T123456")) << "from the SCSI serial number page";
}

TEST_F(Workstation, LogicalDisksAndVolumesOfEveryDriveType) {
  struct Want {
    const wchar_t* mountPoint;
    const wchar_t* device;
    const wchar_t* fileSystem;
    std::int64_t driveType;
    WmiValue label;
    bool space;
  };
  // The mount table's order, with /data at its last mount (the xfs one), after the stick. Drive
  // types: 3 local, 2 the removable stick, 5 optical, 4 network.
  const Want wants[] = {
      {L"/", L"/dev/nvme0n1p2", L"ext4", 3, kNull, true},
      {L"/boot/efi", L"/dev/nvme0n1p1", L"vfat", 3, kNull, true},
      {L"/home", L"/dev/mapper/home", L"ext4", 3, Str(L"home"), true},
      {L"/media/user/MY STICK", L"/dev/sdb1", L"vfat", 2, Str(L"MY STICK"), true},
      {L"/data", L"/dev/sda2", L"xfs", 3, kNull, true},
      {L"/media/cdrom", L"/dev/sr0", L"iso9660", 5, kNull, true},
      {L"/mnt/nfs", L"server:/export", L"nfs4", 4, kNull, true},
      {L"/mnt/smb", L"//nas/share", L"cifs", 4, kNull, false},
  };
  const std::vector<Instance> disks = Query(L"Win32_LogicalDisk");
  ASSERT_EQ(disks.size(), std::size(wants)) << "proc, tmpfs and overlay hold no drive; /data shows its last mount";
  for (std::size_t i = 0; i < std::size(wants); ++i) {
    const Want& want = wants[i];
    const Instance& disk = disks[i];
    // Network drives name their source as ProviderName; local drives have none.
    const bool network = want.driveType == 4;
    EXPECT_EQ(Get(disk, L"DeviceID"), Str(want.mountPoint)) << i;
    EXPECT_EQ(Get(disk, L"FileSystem"), Str(want.fileSystem)) << i;
    EXPECT_EQ(Get(disk, L"DriveType"), Int(want.driveType)) << i;
    EXPECT_EQ(Get(disk, L"VolumeName"), want.label) << i;
    EXPECT_EQ(Get(disk, L"ProviderName"), network ? Str(want.device) : kNull) << i;
    // Every mount point in Calls has 2^40 bytes and 2^39 free; the SMB share was given no figures,
    // so both are NULL.
    EXPECT_EQ(Get(disk, L"Size"), want.space ? Str(L"1099511627776") : kNull) << i;
    EXPECT_EQ(Get(disk, L"FreeSpace"), want.space ? Str(L"549755813888") : kNull) << i;
  }
  EXPECT_EQ(Get(disks[3], L"Description"), Str(L"Removable Disk"));
  EXPECT_EQ(Get(disks[6], L"Description"), Str(L"Network Connection"));

  const std::vector<Instance> volumes = Query(L"Win32_Volume");
  // The two network shares are left out of the volumes, so the first six wants line up with the
  // volumes by index.
  ASSERT_EQ(volumes.size(), 6u) << "network shares are no volumes";
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    EXPECT_EQ(Get(volumes[i], L"Name"), Str(wants[i].mountPoint)) << i;
    EXPECT_EQ(Get(volumes[i], L"DeviceID"), Str(wants[i].device)) << i;
    EXPECT_EQ(Get(volumes[i], L"Label"), wants[i].label) << i;
    EXPECT_EQ(Get(volumes[i], L"DriveType"), Int(wants[i].driveType)) << i;
    EXPECT_EQ(Get(volumes[i], L"Capacity"), Str(L"1099511627776")) << i;
    EXPECT_EQ(Get(volumes[i], L"DriveLetter"), kNull) << i;
  }
}

// A workstation with three Radeon PRO cards under amdgpu, as the kernel
// shows it: a W7800 of 32 GB too new for Debian 12's id list (with
// resizable BAR, so its whole memory is one BAR), a W6600 of 8 GB, and a
// 2 GB card the list names only with its siblings.
class RadeonWorkstation : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pci = "sys/bus/pci/devices/";
    // Each card gets a display class, subsystem ids, boot_vga 0 and the driver's VRAM totals; the
    // first card's boot_vga is overwritten with 1 below.
    const auto card = [&](const std::string& address, const std::string& device, const std::string& vram,
                          const std::string& resource) {
      tree_.Write(pci + address + "/class", "0x030000\n");
      tree_.Write(pci + address + "/vendor", "0x1002\n");
      tree_.Write(pci + address + "/device", device + "\n");
      tree_.Write(pci + address + "/subsystem_vendor", "0x1002\n");
      tree_.Write(pci + address + "/subsystem_device", "0x0e0d\n");
      tree_.Write(pci + address + "/revision", "0x00\n");
      tree_.Write(pci + address + "/resource", resource);
      tree_.Write(pci + address + "/boot_vga", "0\n");
      tree_.Write(pci + address + "/mem_info_vram_total", vram + "\n");
      tree_.Write(pci + address + "/mem_info_vis_vram_total", vram + "\n");
      tree_.Link(pci + address + "/driver", "../../../../bus/pci/drivers/amdgpu");
    };
    // The first card's region 0x7800000000–0x7fffffffff is 32 GiB, its whole memory; the empty "0
    // 0 0" row stands between its regions.
    card("0000:03:00.0", "0x7448", "34342961152",
         "0x0000007800000000 0x0000007fffffffff 0x000000000014220c\n"
         "0 0 0\n0x0000008000000000 0x000000800fffffff 0x000000000014220c\n");
    card("0000:07:00.0", "0x73e3", "8573157376", "0x00000000d0000000 0x00000000dfffffff 0x000000000014220c\n");
    card("0000:0a:00.0", "0x6987", "2147483648", "0x00000000c0000000 0x00000000cfffffff 0x000000000014220c\n");
    tree_.Write(pci + "0000:03:00.0/boot_vga", "1\n");
    tree_.Link("sys/bus/pci/drivers/amdgpu/module", "../../../../module/amdgpu");
    tree_.Write("sys/module/amdgpu/srcversion", "0123456789ABCDEF\n");
    tree_.Write("proc/sys/kernel/osrelease", "6.1.0-27-amd64\n");
    const std::string drm = pci + "0000:07:00.0/drm/card1/";
    tree_.Write(drm + "card1-DP-3/status", "connected\n");
    tree_.Write(drm + "card1-DP-3/modes", "2560x1440\n1920x1080\n");
    tree_.Write("usr/share/misc/pci.ids",
                "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
                "\t6987  Lexa [Radeon 540X/550X/630 / RX 640 / E9171 MCM]\n"
                "\t73e3  Navi 23 WKS-XL [Radeon PRO W6600]\n");
  }

  // Only the primary monitor's size is set on the calls; everything else comes from the files.
  std::vector<Instance> Query(const std::wstring& className, std::optional<ScreenSize> primary) const {
    auto calls = std::make_shared<FakeCalls>();
    calls->primaryMonitor = primary;
    return InstancesOf(className, tree_.Root(), calls);
  }

  Tree tree_;
};

TEST_F(RadeonWorkstation, EveryCardWithItsOwnMemoryCappedAsWindowsCapsIt) {
  const std::vector<Instance> cards = Query(L"Win32_VideoController", ScreenSize{2560, 1440});
  ASSERT_EQ(cards.size(), 3u);
  // Device 7448 is not in the list, so it falls back to "Device 7448"; 6987's bracket names
  // several cards, so the list's words are kept.
  EXPECT_EQ(Get(cards[0], L"Name"), Str(L"Advanced Micro Devices, Inc. [AMD/ATI] Device 7448"));
  EXPECT_EQ(Get(cards[1], L"Name"), Str(L"AMD Radeon PRO W6600"));
  EXPECT_EQ(Get(cards[2], L"Name"),
            Str(L"Advanced Micro Devices, Inc. [AMD/ATI] Lexa [Radeon 540X/550X/630 / RX 640 / E9171 MCM]"));
  for (const Instance& card : cards) {
    EXPECT_EQ(Get(card, L"AdapterCompatibility"), Str(L"Advanced Micro Devices, Inc."));
    EXPECT_EQ(Get(card, L"DriverVersion"), Str(L"6.1.0-27-amd64")) << "amdgpu is built with the kernel";
  }
  // 34342961152 and 8573157376 bytes are both capped at 4293918720; 2147483648 is under the cap
  // and stays whole.
  EXPECT_EQ(Get(cards[0], L"AdapterRAM"), Int(4293918720)) << "32 GB";
  EXPECT_EQ(Get(cards[1], L"AdapterRAM"), Int(4293918720)) << "8 GB";
  EXPECT_EQ(Get(cards[2], L"AdapterRAM"), Int(2147483648));
  // The display is on the W6600, not on the card the firmware started with.
  EXPECT_EQ(Get(cards[0], L"VideoModeDescription"), kNull);
  EXPECT_EQ(Get(cards[1], L"VideoModeDescription"), Str(L"2560 x 1440 x 4294967296 colors"));
  EXPECT_EQ(Get(cards[2], L"VideoModeDescription"), kNull);
}

// With no connector the kernel can see (a display the proprietary driver
// drives without DRM), the desktop is the boot card's.
TEST_F(RadeonWorkstation, WithoutConnectorsTheBootCardHasTheDesktop) {
  // With its only connector disconnected, no card shows a connected display.
  tree_.Write("sys/bus/pci/devices/0000:07:00.0/drm/card1/card1-DP-3/status", "disconnected\n");
  const std::vector<Instance> cards = Query(L"Win32_VideoController", ScreenSize{1920, 1200});
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(Get(cards[0], L"VideoModeDescription"), Str(L"1920 x 1200 x 4294967296 colors"));
  EXPECT_EQ(Get(cards[1], L"VideoModeDescription"), kNull);
  EXPECT_EQ(Get(cards[2], L"VideoModeDescription"), kNull);
  // No display server and no connector: no mode anywhere.
  for (const Instance& card : Query(L"Win32_VideoController", std::nullopt)) {
    EXPECT_EQ(Get(card, L"VideoModeDescription"), kNull);
  }
}

// Windows reports the base clock. Under intel_pstate the kernel's highest
// frequency is the boost clock (5800 for an i9-13900K, 4000 for a Xeon Gold
// 6248R), and only the base_frequency file or the name tell the base.
TEST(ProcessorClock, MaxClockSpeedIsTheBaseClock) {
  struct Case {
    const char* name;
    std::string modelName;
    std::optional<std::string> baseKhz;
    std::optional<std::string> maxKhz;
    std::int64_t want;
  };
  // The order tried: base_frequency in kHz, then the clock in the name, then cpuinfo_max_freq,
  // then cpu MHz. The second case's name (3.00 GHz) wins over a maximum of 4000000 kHz; the fourth
  // has no clock in its name, so 3600000 kHz gives 3600.
  const Case cases[] = {
      {"hybrid core with intel_pstate", "13th Gen Intel(R) Core(TM) i9-13900K", "3000000", "5800000", 3000},
      {"xeon without base_frequency", "Intel(R) Xeon(R) Gold 6248R CPU @ 3.00GHz", std::nullopt, "4000000", 3000},
      {"a name in MHz", "Intel(R) Pentium(R) 4 CPU @ 2800MHz", std::nullopt, std::nullopt, 2800},
      {"acpi-cpufreq gives the nominal clock", "AMD Ryzen Threadripper PRO 5975WX 32-Cores", std::nullopt, "3600000",
       3600},
      {"nothing but cpu MHz", "AMD EPYC", std::nullopt, std::nullopt, 2100},
  };
  for (const Case& c : cases) {
    Tree tree;
    // One processor at 2100 MHz, with the model name swapped in for each case.
    std::string cpuinfo = IntelCpuInfo(1, 2100);
    const std::string silver = "Intel(R) Xeon(R) Silver 4310 CPU @ 2.10GHz";
    cpuinfo.replace(cpuinfo.find(silver), silver.size(), c.modelName);
    tree.Write("proc/cpuinfo", cpuinfo);
    const std::string cpufreq = "sys/devices/system/cpu/cpu0/cpufreq/";
    if (c.baseKhz) tree.Write(cpufreq + "base_frequency", *c.baseKhz + "\n");
    if (c.maxKhz) tree.Write(cpufreq + "cpuinfo_max_freq", *c.maxKhz + "\n");
    // Empty FakeCalls: no cpuid and no monitor, so only the files decide.
    const std::vector<Instance> cpus = InstancesOf(L"Win32_Processor", tree.Root(), std::make_shared<FakeCalls>());
    ASSERT_EQ(cpus.size(), 1u) << c.name;
    EXPECT_EQ(Get(cpus[0], L"MaxClockSpeed"), Int(c.want)) << c.name;
  }
}

// What Windows reads from the processor itself: leaf 1 whole for the
// ProcessorId, and the cache leaves where sysfs shows no caches.
TEST(ProcessorCpuid, IdAndCachesFromTheProcessorItselfWhenItIsThePackagesKind) {
  Tree tree;
  tree.Write("proc/cpuinfo", IntelCpuInfo(4, 2100));  // two packages of two logical processors
  // cpuid answers: leaf 0 the vendor, leaf 1 the signature and feature words, and leaf 4 the cache
  // descriptions, ending at an all-zero subleaf.
  const auto intel = [](std::uint32_t signature) {
    auto calls = std::make_shared<FakeCalls>();
    calls->cpuid[{0, 0}] = {0x1B, 0x756E6547, 0x6C65746E, 0x49656E69};  // "GenuineIntel"
    // Bit 28 (hyper-threading) is set, which the flags of the fixture lack
    // as a kernel that hides it would.
    calls->cpuid[{1, 0}] = {signature, 0, 0x7FFAFBFF, 0xBFEBFBFF};
    calls->cpuid[{4, 0}] = {0x4121, 0x01C0003F, 63, 0};       // level 1 data: skipped
    calls->cpuid[{4, 1}] = {0x4043, 0x0240003F, 2047, 0};     // level 2, 1280K, two threads
    calls->cpuid[{4, 2}] = {0x3C063, 0x02C0003F, 40959, 0};   // level 3, 30M, up to sixteen
    calls->cpuid[{4, 3}] = {0, 0, 0, 0};
    return calls;
  };
  // With the signature 0x000606A6, the processor's answers count for these packages, so the
  // ProcessorId and cache sizes come from cpuid.
  const std::vector<Instance> own = InstancesOf(L"Win32_Processor", tree.Root(), intel(0x000606A6));
  ASSERT_EQ(own.size(), 2u);
  for (const Instance& cpu : own) {
    EXPECT_EQ(Get(cpu, L"ProcessorId"), Str(L"BFEBFBFF000606A6"));
    EXPECT_EQ(Get(cpu, L"L2CacheSize"), Int(1280)) << "one core of two threads";
    EXPECT_EQ(Get(cpu, L"L3CacheSize"), Int(30720));
  }
  std::string noHt = IntelCpuInfo(4, 2100);
  // Each " ht " loses "ht ", leaving one blank between its neighbours.
  for (std::size_t at; (at = noHt.find(" ht ")) != std::string::npos;) noHt.erase(at + 1, 3);
  tree.Write("proc/cpuinfo", noHt);
  EXPECT_EQ(Get(InstancesOf(L"Win32_Processor", tree.Root(), intel(0x000606A6)).at(0), L"ProcessorId"),
            Str(L"BFEBFBFF000606A6"))
      << "a flag the kernel hides is still in the processor's word";

  // Another model's processor answers: the package is not this one, so the
  // id comes from the flags and no cache is guessed.
  const std::vector<Instance> other = InstancesOf(L"Win32_Processor", tree.Root(), intel(0x000906EA));
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(Get(other[0], L"ProcessorId"), Str(L"AFEBFBFF000606A6")) << "ht missing from the flags";
  EXPECT_EQ(Get(other[0], L"L2CacheSize"), kNull);
  EXPECT_EQ(Get(other[0], L"L3CacheSize"), kNull);
}

// The delivered config.xml asks "WHERE DriveType = 3" for each item: the
// network shares, whose servers may be gone, must never be asked for their
// size, and each volume is asked once however many items and classes want
// its figures.
TEST_F(Workstation, SizesAreAskedOnceAndOnlyOfTheVolumesAQuestionKeeps) {
  const auto calls = Calls();
  WqlEngine engine(Win32Classes(), MakeLinuxSources(Root(), calls));
  // DriveType = 3 keeps /, /boot/efi, /home and /data; the stick, the optical drive and the
  // network shares have other types.
  const std::wstring local = L"SELECT * FROM Win32_LogicalDisk WHERE DriveType = 3";
  // VolumeName needs no figures, so no StatVfs is made.
  EXPECT_EQ(engine.Query(local, L"VolumeName").values.size(), 4u);
  EXPECT_TRUE(calls->asked.empty()) << "no size asked, none read";

  const platform::WmiAnswer sizes = engine.Query(local, L"Size");
  ASSERT_EQ(sizes.values.size(), 4u);
  for (const WmiValue& size : sizes.values) EXPECT_EQ(size, Str(L"1099511627776"));
  engine.Query(local, L"FreeSpace");
  engine.Query(L"SELECT * FROM Win32_Volume WHERE DriveType = 3", L"Capacity");
  // Size, FreeSpace and Capacity across two classes ask each local volume exactly once, in mount
  // order; the network shares are never asked.
  const std::vector<fs::path> once = {Root() / "", Root() / "boot/efi", Root() / "home", Root() / "data"};
  EXPECT_EQ(calls->asked, once);

  // A condition on the size itself needs every volume's.
  calls->asked.clear();
  // A condition on FreeSpace needs every volume's figure before it can filter, so the NFS mount is
  // asked too.
  engine.Query(L"SELECT * FROM Win32_LogicalDisk WHERE FreeSpace > 0", L"Name");
  EXPECT_NE(std::find(calls->asked.begin(), calls->asked.end(), Root() / "mnt/nfs"), calls->asked.end());
}

// btrfs subvolumes and bind mounts show one file system at several places;
// Windows has one volume per file system.
TEST(MountedVolumes, OneVolumePerFileSystem) {
  Tree tree;
  // One device appears at two mount points twice over: a btrfs partition at / and /home, and sda1
  // at two bind places.
  tree.Write("proc/self/mounts",
             "/dev/nvme0n1p3 / btrfs rw,relatime,ssd,space_cache=v2,subvolid=256,subvol=/@ 0 0\n"
             "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
             "/dev/nvme0n1p3 /home btrfs rw,relatime,ssd,space_cache=v2,subvolid=257,subvol=/@home 0 0\n"
             "/dev/sda1 /srv/projects ext4 rw 0 0\n"
             "/dev/sda1 /home/cad/projects ext4 rw 0 0\n"
             "fileserver:/cad /mnt/cad nfs4 rw,hard 0 0\n");
  std::vector<std::string> points;
  for (const MountedVolume& volume : ReadMountedVolumes(tree.Root(), nullptr)) points.push_back(volume.mountPoint);
  // Each device keeps only its first mount point; the network share stays as it is.
  EXPECT_EQ(points, (std::vector<std::string>{"/", "/boot/efi", "/srv/projects", "/mnt/cad"}));
}

// A mount point whose name is no UTF-8 (a Latin-1 system's "\xe4") shows as
// text with a character that is not there; its figures are still asked of
// the mount point itself, whichever question asks for them.
TEST(MountedVolumes, FiguresOfAMountPointWhoseNameIsNoUtf8) {
  Tree tree;
  // Byte 0xe4 is not valid UTF-8. The figures are keyed by the mount point's raw bytes, which is
  // where the sources must ask.
  tree.Write("proc/self/mounts", "/dev/sdb1 /media/Fotos\xe4 vfat rw 0 0\n/dev/sdc1 /media/Fotos vfat rw 0 0\n");
  const auto calls = std::make_shared<FakeCalls>();
  calls->spaces[tree.Root() / "media/Fotos\xe4"] = {1000, 600};
  calls->spaces[tree.Root() / "media/Fotos"] = {2000, 700};
  WqlEngine engine(Win32Classes(), MakeLinuxSources(tree.Root(), calls));
  // Each question, with a condition or without, reaches the figures of both mount points, in mount
  // table order.
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_LogicalDisk", L"Size").values,
            (std::vector<WmiValue>{Str(L"1000"), Str(L"2000")}));
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_LogicalDisk WHERE DriveType = 3", L"FreeSpace").values,
            (std::vector<WmiValue>{Str(L"600"), Str(L"700")}));
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_Volume WHERE DriveType = 3", L"Capacity").values,
            (std::vector<WmiValue>{Str(L"1000"), Str(L"2000")}));
}

// The product and its case as the firmware's identity names them, the
// entry point's version as root reads it, the swap areas in megabytes.
TEST(LinuxClasses, ProductEnclosureSwapAreas) {
  Tree tree;
  const std::string dmi = "sys/class/dmi/id/";
  tree.Write(dmi + "sys_vendor", "LENOVO\n");
  tree.Write(dmi + "product_name", "20XW0026GE\n");
  tree.Write(dmi + "product_version", "ThinkPad X1 Carbon Gen 9\n");
  tree.Write(dmi + "product_uuid", "4c4c4544-0044-3510-8052-b4c04f4e4232\n");
  tree.Write(dmi + "chassis_vendor", "LENOVO\n");
  tree.Write(dmi + "chassis_type", "10\n");
  tree.Write(dmi + "chassis_asset_tag", "No Asset Information\n");
  tree.Write(dmi + "bios_vendor", "LENOVO\n");
  tree.Write(dmi + "bios_version", "N32ET86W (1.62 )\n");
  // The SMBIOS 3 entry point's anchor and header bytes, padded to 0x18; the test reads back 3 and
  // 4 as its major and minor versions.
  std::string entry = "_SM3_";
  entry += std::string{'\x42', '\x18', '\x03', '\x04', '\x00', '\x01', '\x00'};
  entry.resize(0x18, '\0');
  tree.Write("sys/firmware/dmi/tables/smbios_entry_point", entry);
  // The header line, a swap file whose name has an escaped blank, a partition, and a line with too
  // few fields; sizes are in kB.
  tree.Write("proc/swaps",
             "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
             "/swap\\040file                          file\t\t2097148\t\t1048576\t\t-2\n"
             "/dev/dm-1                               partition\t8388604\t\t0\t\t-3\n"
             "garbage\n");
  const auto calls = std::make_shared<FakeCalls>();
  const Instance product = InstancesOf(L"Win32_ComputerSystemProduct", tree.Root(), calls).at(0);
  EXPECT_EQ(Get(product, L"Vendor"), Str(L"LENOVO"));
  EXPECT_EQ(Get(product, L"Name"), Str(L"20XW0026GE"));
  EXPECT_EQ(Get(product, L"Version"), Str(L"ThinkPad X1 Carbon Gen 9"));
  // The UUID is written lower case and reported upper case.
  EXPECT_EQ(Get(product, L"UUID"), Str(L"4C4C4544-0044-3510-8052-B4C04F4E4232"));
  EXPECT_EQ(Get(product, L"IdentifyingNumber"), kNull) << "only root reads the serial number";
  const Instance enclosure = InstancesOf(L"Win32_SystemEnclosure", tree.Root(), calls).at(0);
  EXPECT_EQ(Get(enclosure, L"Manufacturer"), Str(L"LENOVO"));
  EXPECT_EQ(Get(enclosure, L"Tag"), Str(L"System Enclosure 0"));
  EXPECT_EQ(Get(enclosure, L"SMBIOSAssetTag"), Str(L"No Asset Information"));
  const Instance bios = InstancesOf(L"Win32_BIOS", tree.Root(), calls).at(0);
  EXPECT_EQ(Get(bios, L"SMBIOSMajorVersion"), Int(3));
  EXPECT_EQ(Get(bios, L"SMBIOSMinorVersion"), Int(4));

  const std::vector<Instance> swaps = InstancesOf(L"Win32_PageFileUsage", tree.Root(), calls);
  ASSERT_EQ(swaps.size(), 2u);
  EXPECT_EQ(Get(swaps[0], L"Name"), Str(L"/swap file"));
  // 2097148 kB / 1024 = 2047.99, rounded down to 2047 MB; 1048576 kB is 1024 MB.
  EXPECT_EQ(Get(swaps[0], L"AllocatedBaseSize"), Int(2047));
  EXPECT_EQ(Get(swaps[0], L"CurrentUsage"), Int(1024));
  EXPECT_EQ(Get(swaps[1], L"Name"), Str(L"/dev/dm-1"));
  EXPECT_EQ(Get(swaps[1], L"PeakUsage"), kNull) << "the kernel keeps no peak";

  // An empty tree: without firmware identity, swaps or a zone file these classes give no
  // instances.
  Tree bare;
  EXPECT_TRUE(InstancesOf(L"Win32_ComputerSystemProduct", bare.Root(), calls).empty());
  EXPECT_TRUE(InstancesOf(L"Win32_SystemEnclosure", bare.Root(), calls).empty());
  EXPECT_TRUE(InstancesOf(L"Win32_PageFileUsage", bare.Root(), calls).empty());
  EXPECT_TRUE(InstancesOf(L"Win32_TimeZone", bare.Root(), calls).empty());
}

// The network interfaces as the kernel lays them out: /sys/class/net links
// into the device tree; a PCI card, a virtio card whose PCI device is one
// folder up, a bridge of no device, the loopback; and the routes.
TEST(LinuxClasses, NetworkAdaptersConfigurationsAndRoutes) {
  Tree tree;
  // A PCI network device: class 0x020000 and shared subsystem ids.
  const auto pciDevice = [&](const std::string& dir, const std::string& vendor, const std::string& device) {
    tree.Write(dir + "/class", "0x020000\n");
    tree.Write(dir + "/vendor", vendor + "\n");
    tree.Write(dir + "/device", device + "\n");
    tree.Write(dir + "/subsystem_vendor", "0x17aa\n");
    tree.Write(dir + "/subsystem_device", "0x312a\n");
    tree.Write(dir + "/revision", "0x10\n");
  };
  // Writes an interface's sysfs files and links sys/class/net/<name> to it; "../../" +
  // dir.substr(4) reaches from sys/class/net back into sys/devices.
  const auto interface = [&](const std::string& dir, const std::string& address, int type, int index,
                             const std::string& speed, const std::string& flags, int carrier) {
    const std::string name = dir.substr(dir.rfind('/') + 1);
    tree.Write(dir + "/address", address + "\n");
    tree.Write(dir + "/type", std::to_string(type) + "\n");
    tree.Write(dir + "/ifindex", std::to_string(index) + "\n");
    if (!speed.empty()) tree.Write(dir + "/speed", speed + "\n");
    tree.Write(dir + "/flags", flags + "\n");
    tree.Write(dir + "/carrier", std::to_string(carrier) + "\n");
    tree.Write(dir + "/mtu", "1500\n");
    tree.Link("sys/class/net/" + name, "../../" + dir.substr(4));
  };
  const std::string intel = "sys/devices/pci0000:00/0000:00:1f.6";
  pciDevice(intel, "0x8086", "0x15bc");
  tree.Link(intel + "/driver", "../../../bus/pci/drivers/e1000e");
  tree.Link("sys/bus/pci/drivers/e1000e/module", "../../../../module/e1000e");
  // Wired interface: up (flags 0x1003), carrier, 1000 Mb/s, interface index 2.
  interface(intel + "/net/enp0s31f6", "e8:6a:64:1a:2b:3c", 1, 2, "1000", "0x1003", 1);
  tree.Link(intel + "/net/enp0s31f6/device", "../../../0000:00:1f.6");
  const std::string virtio = "sys/devices/pci0000:00/0000:00:03.0";
  pciDevice(virtio, "0x1af4", "0x1000");
  tree.Link(virtio + "/virtio2/driver", "../../../../bus/virtio/drivers/virtio_net");
  // virtio interface: it lives below virtio2, so its PCI device is one directory up; speed -1 and
  // no carrier.
  interface(virtio + "/virtio2/net/eth1", "52:54:00:12:34:56", 1, 3, "-1", "0x1003", 0);
  tree.Link(virtio + "/virtio2/net/eth1/device", "../../../virtio2");
  // docker0 has no device and flags without the up bit; lo is type 772 and must not become an
  // adapter.
  interface("sys/devices/virtual/net/docker0", "02:42:ac:11:00:01", 1, 4, "", "0x1002", 0);
  interface("sys/devices/virtual/net/lo", "00:00:00:00:00:00", 772, 1, "", "0x9", 1);
  tree.Write("usr/share/hwdata/pci.ids",
             "1af4  Red Hat, Inc.\n\t1000  Virtio network device\n"
             "8086  Intel Corporation\n\t15bc  Ethernet Connection (7) I219-LM\n");
  tree.Write("proc/net/route",
             "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
             "enp0s31f6\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
             "enp0s31f6\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n");
  // eth1 has only an IPv6 link-local address, which is enough for IPEnabled.
  tree.Write("proc/net/if_inet6", "fe800000000000005054fffe123456 03 40 20 80     eth1\n");
  const auto calls = std::make_shared<FakeCalls>();
  calls->names = KernelNames{"Linux", "cad-07", "6.1.0-27-amd64", "x86_64"};

  const std::vector<Instance> adapters = InstancesOf(L"Win32_NetworkAdapter", tree.Root(), calls);
  ASSERT_EQ(adapters.size(), 3u) << "no loopback";
  EXPECT_EQ(Get(adapters[0], L"Name"), Str(L"Intel Corporation Ethernet Connection (7) I219-LM"));
  // The caption puts the adapter's index in eight digits before the name.
  EXPECT_EQ(Get(adapters[0], L"Caption"), Str(L"[00000000] Intel Corporation Ethernet Connection (7) I219-LM"));
  EXPECT_EQ(Get(adapters[0], L"NetConnectionID"), Str(L"enp0s31f6"));
  EXPECT_EQ(Get(adapters[0], L"MACAddress"), Str(L"E8:6A:64:1A:2B:3C"));
  // 1000 Mb/s is written as 1000000000 bits per second.
  EXPECT_EQ(Get(adapters[0], L"Speed"), Str(L"1000000000"));
  EXPECT_EQ(Get(adapters[0], L"NetConnectionStatus"), Int(2));
  EXPECT_EQ(Get(adapters[0], L"PNPDeviceID"), Str(L"PCI\\VEN_8086&DEV_15BC&SUBSYS_312A17AA&REV_10\\0000:00:1f.6"));
  EXPECT_EQ(Get(adapters[0], L"ServiceName"), Str(L"e1000e"));
  EXPECT_EQ(Get(adapters[0], L"InterfaceIndex"), Int(2));
  EXPECT_EQ(Get(adapters[0], L"__RELPATH"), kNull) << "system properties come from the engine";
  EXPECT_EQ(Get(adapters[1], L"Name"), Str(L"Red Hat, Inc. Virtio network device"));
  EXPECT_EQ(Get(adapters[1], L"ServiceName"), Str(L"virtio_net"));
  EXPECT_EQ(Get(adapters[1], L"Speed"), kNull) << "-1: not known";
  EXPECT_EQ(Get(adapters[1], L"NetConnectionStatus"), Int(7)) << "up, no carrier";
  EXPECT_EQ(Get(adapters[2], L"Name"), Str(L"docker0"));
  EXPECT_EQ(Get(adapters[2], L"PhysicalAdapter"), WmiValue::Boolean(false));
  EXPECT_EQ(Get(adapters[2], L"NetEnabled"), WmiValue::Boolean(false));
  EXPECT_EQ(Get(adapters[2], L"NetConnectionStatus"), Int(0));
  // DeviceID is the adapter's position among the three adapters: 2 for the third.
  EXPECT_EQ(Get(adapters[2], L"DeviceID"), Str(L"2"));

  const std::vector<Instance> configurations = InstancesOf(L"Win32_NetworkAdapterConfiguration", tree.Root(), calls);
  ASSERT_EQ(configurations.size(), 3u);
  EXPECT_EQ(Get(configurations[0], L"IPEnabled"), WmiValue::Boolean(true)) << "it has a route";
  EXPECT_EQ(Get(configurations[1], L"IPEnabled"), WmiValue::Boolean(true)) << "it has an IPv6 address";
  EXPECT_EQ(Get(configurations[2], L"IPEnabled"), WmiValue::Boolean(false));
  EXPECT_EQ(Get(configurations[0], L"MTU"), Int(1500));
  EXPECT_EQ(Get(configurations[0], L"IPAddress"), kNull) << "an array";

  WqlEngine engine(Win32Classes(), MakeLinuxSources(tree.Root(), calls));
  // The relative path lists all four keys in alphabetical order with decimal dotted addresses.
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_IP4RouteTable", L"__RELPATH").values,
            (std::vector<WmiValue>{
                Str(L"Win32_IP4RouteTable.Destination=\"0.0.0.0\",InterfaceIndex=2,Mask=\"0.0.0.0\","
                    L"NextHop=\"192.168.2.1\""),
                Str(L"Win32_IP4RouteTable.Destination=\"192.168.2.0\",InterfaceIndex=2,Mask=\"255.255.255.0\","
                    L"NextHop=\"0.0.0.0\"")}));
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_IP4RouteTable WHERE Destination = '0.0.0.0'", L"Type").values,
            (std::vector<WmiValue>{Int(4)}));
  // Both conditions must hold; docker0 fails both, so only the two physical, enabled adapters
  // remain.
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_NetworkAdapter WHERE PhysicalAdapter = TRUE AND NetEnabled = TRUE",
                         L"NetConnectionID")
                .values,
            (std::vector<WmiValue>{Str(L"enp0s31f6"), Str(L"eth1")}));
}

// PCI and USB devices as sysfs lists them, with Windows's ids, setup
// classes and state; the audio ones are the sound devices.
TEST(LinuxClasses, PlugAndPlayDevicesAndSoundDevices) {
  Tree tree;
  // A PCI device under pci0000:00 with the shared subsystem ids 0x1028/0x0a9f and revision 0x11,
  // an optional driver link, and its link from sys/bus/pci/devices.
  const auto pci = [&](const std::string& address, const std::string& code, const std::string& vendor,
                       const std::string& device, const std::string& driver) {
    const std::string dir = "sys/devices/pci0000:00/" + address;
    tree.Write(dir + "/class", code + "\n");
    tree.Write(dir + "/vendor", vendor + "\n");
    tree.Write(dir + "/device", device + "\n");
    tree.Write(dir + "/subsystem_vendor", "0x1028\n");
    tree.Write(dir + "/subsystem_device", "0x0a9f\n");
    tree.Write(dir + "/revision", "0x11\n");
    if (!driver.empty()) tree.Link(dir + "/driver", "../../../bus/pci/drivers/" + driver);
    tree.Link("sys/bus/pci/devices/" + address, "../../../devices/pci0000:00/" + address);
  };
  pci("0000:00:14.0", "0x0c0330", "0x8086", "0x7ae0", "xhci_hcd");
  pci("0000:00:1f.3", "0x040300", "0x8086", "0x7ad0", "snd_hda_intel");
  pci("0000:01:00.0", "0x010802", "0x144d", "0xa80a", "nvme");
  // 00:12.0 has no driver, which the expectations report as an error.
  pci("0000:00:12.0", "0x118000", "0x8086", "0x7af8", "");
  // A USB device below the controller with vendor, product and device class, one interface 1.0
  // with its class, a driver link, and links for the device and its interface on the bus.
  const auto usb = [&](const std::string& name, const std::string& vendor, const std::string& product,
                       const std::string& deviceClass, const std::string& interfaceClass) {
    const std::string dir = "sys/devices/pci0000:00/0000:00:14.0/usb1/" + name;
    tree.Write(dir + "/idVendor", vendor + "\n");
    tree.Write(dir + "/idProduct", product + "\n");
    tree.Write(dir + "/bDeviceClass", deviceClass + "\n");
    tree.Write(dir + "/" + name + ":1.0/bInterfaceClass", interfaceClass + "\n");
    tree.Link(dir + "/driver", "../../../../../bus/usb/drivers/usb");
    tree.Link("sys/bus/usb/devices/" + name, "../../../devices/pci0000:00/0000:00:14.0/usb1/" + name);
    tree.Link("sys/bus/usb/devices/" + name + ":1.0",
              "../../../devices/pci0000:00/0000:00:14.0/usb1/" + name + "/" + name + ":1.0");
    return dir;
  };
  // The receiver's interface class is 03 and the headset's 01; only the headset has a serial
  // number.
  const std::string receiver = usb("1-2", "046d", "c52b", "00", "03");
  tree.Write(receiver + "/product", "USB Receiver\n");
  tree.Write(receiver + "/manufacturer", "Logitech\n");
  const std::string headset = usb("1-10", "0b0e", "2e56", "00", "01");
  tree.Write(headset + "/product", "Jabra Evolve2 65\n");
  tree.Write(headset + "/serial", "A0B1C2\n");
  tree.Write("usr/share/misc/pci.ids",
             "144d  Samsung Electronics Co Ltd\n\ta80a  NVMe SSD Controller PM9A1/PM9A3/980PRO\n"
             "8086  Intel Corporation\n\t7ad0  Alder Lake-S HD Audio Controller\n"
             "\t7ae0  Alder Lake-S PCH USB 3.2 Gen 2x2 XHCI Controller\n");
  const auto calls = std::make_shared<FakeCalls>();

  const std::vector<Instance> devices = InstancesOf(L"Win32_PnPEntity", tree.Root(), calls);
  ASSERT_EQ(devices.size(), 6u);
  struct Want {
    const wchar_t* id;
    const wchar_t* name;
    WmiValue pnpClass;
    const wchar_t* status;
  };
  // PCI devices come in address order, then USB devices, 1-2 before 1-10, so port numbers compare
  // as numbers. A USB id ends in the serial when there is one, else in the port name. The setup
  // class follows the PCI class code or the USB interface class; class 0x1180 gives none.
  const Want wants[] = {
      {L"PCI\\VEN_8086&DEV_7AF8&SUBSYS_0A9F1028&REV_11\\0000:00:12.0", L"Intel Corporation Device 7af8", kNull,
       L"Error"},
      {L"PCI\\VEN_8086&DEV_7AE0&SUBSYS_0A9F1028&REV_11\\0000:00:14.0",
       L"Intel Corporation Alder Lake-S PCH USB 3.2 Gen 2x2 XHCI Controller", Str(L"USB"), L"OK"},
      {L"PCI\\VEN_8086&DEV_7AD0&SUBSYS_0A9F1028&REV_11\\0000:00:1f.3", L"Intel Corporation Alder Lake-S HD Audio Controller",
       Str(L"MEDIA"), L"OK"},
      {L"PCI\\VEN_144D&DEV_A80A&SUBSYS_0A9F1028&REV_11\\0000:01:00.0",
       L"Samsung Electronics Co Ltd NVMe SSD Controller PM9A1/PM9A3/980PRO", Str(L"SCSIAdapter"), L"OK"},
      {L"USB\\VID_046D&PID_C52B\\1-2", L"USB Receiver", Str(L"HIDClass"), L"OK"},
      {L"USB\\VID_0B0E&PID_2E56\\A0B1C2", L"Jabra Evolve2 65", Str(L"MEDIA"), L"OK"},
  };
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Get(devices[i], L"DeviceID"), Str(wants[i].id)) << i;
    EXPECT_EQ(Get(devices[i], L"Name"), Str(wants[i].name)) << i;
    EXPECT_EQ(Get(devices[i], L"PNPClass"), wants[i].pnpClass) << i;
    EXPECT_EQ(Get(devices[i], L"Status"), Str(wants[i].status)) << i;
  }
  // With no driver, error code 28 and status Error.
  EXPECT_EQ(Get(devices[0], L"ConfigManagerErrorCode"), Int(28)) << "no driver";
  EXPECT_EQ(Get(devices[4], L"Manufacturer"), Str(L"Logitech"));
  EXPECT_EQ(Get(devices[3], L"Service"), Str(L"nvme"));

  // Only the audio devices count as sound devices: the PCI audio controller and the USB device
  // whose interface class is 01.
  const std::vector<Instance> sound = InstancesOf(L"Win32_SoundDevice", tree.Root(), calls);
  ASSERT_EQ(sound.size(), 2u);
  EXPECT_EQ(Get(sound[0], L"Name"), Str(L"Intel Corporation Alder Lake-S HD Audio Controller"));
  EXPECT_EQ(Get(sound[1], L"ProductName"), Str(L"Jabra Evolve2 65"));
}

// Processes as /proc gives them: a name with blanks and parentheses, the
// program's path where its link may be read, the command line's arguments,
// memory in bytes and processor time in 100 ns.
TEST(LinuxClasses, ProcessesOfProc) {
  Tree tree;
  tree.Write("proc/stat", "cpu  1 2 3 4\nbtime 1700000000\n");
  // The command name holds blanks and parentheses. Parent 1, utime 250 and stime 50 ticks, 12
  // threads, start 360000 ticks, 2147483648 bytes of virtual size and 51200 resident pages.
  tree.Write("proc/4242/stat",
             "4242 (Velotrace (x) 2024) S 1 4242 4242 0 -1 4194560 9 0 0 0 250 50 0 0 20 0 12 0 360000 "
             "2147483648 51200 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n");
  // Arguments are NUL-separated, with a trailing NUL.
  tree.Write("proc/4242/cmdline", std::string("/opt/velotrace/bin/velotrace\0--open\0part 7.vtp\0", 48));
  tree.Link("proc/4242/exe", "/opt/velotrace/bin/velotrace");
  // A kernel thread: empty cmdline and no exe link.
  tree.Write("proc/17/stat", "17 (kworker/0:1-events) I 2 0 0 0 -1 69238880 0 0 0 0 0 3 0 0 20 0 1 0 5 0 0 "
                             "18446744073709551615 0 0 0 0 0 0 0 2147483647 0 0 0 0 17 0 0 0 0 0 0\n");
  tree.Write("proc/17/cmdline", "");
  // "99 (gone" has no closing parenthesis, and "self" is no number; neither becomes a process.
  tree.Write("proc/99/stat", "99 (gone");
  tree.Write("proc/self/stat", "not a process\n");
  const auto calls = std::make_shared<FakeCalls>();
  calls->offsetMinutes = 60;
  const std::vector<Instance> processes = InstancesOf(L"Win32_Process", tree.Root(), calls);
  ASSERT_EQ(processes.size(), 2u) << "in the order of their ids; a torn file is no process";
  EXPECT_EQ(Get(processes[0], L"ProcessId"), Int(17));
  EXPECT_EQ(Get(processes[0], L"Name"), Str(L"kworker/0:1-events")) << "no program file: the kernel's name";
  EXPECT_EQ(Get(processes[0], L"CommandLine"), kNull);
  EXPECT_EQ(Get(processes[0], L"ExecutablePath"), kNull);
  const Instance& velotrace = processes[1];
  EXPECT_EQ(Get(velotrace, L"Handle"), Str(L"4242"));
  EXPECT_EQ(Get(velotrace, L"Name"), Str(L"velotrace"));
  EXPECT_EQ(Get(velotrace, L"ExecutablePath"), Str(L"/opt/velotrace/bin/velotrace"));
  EXPECT_EQ(Get(velotrace, L"CommandLine"), Str(L"/opt/velotrace/bin/velotrace --open part 7.vtp"));
  EXPECT_EQ(Get(velotrace, L"ParentProcessId"), Int(1));
  EXPECT_EQ(Get(velotrace, L"ThreadCount"), Int(12));
  EXPECT_EQ(Get(velotrace, L"WorkingSetSize"), Str(L"209715200")) << "51200 pages of 4 KB";
  EXPECT_EQ(Get(velotrace, L"VirtualSize"), Str(L"2147483648"));
  // A tick is 10 ms, 100000 units of 100 ns, so 250 ticks are 25000000 and 50 are 5000000.
  EXPECT_EQ(Get(velotrace, L"UserModeTime"), Str(L"25000000")) << "250 ticks of 10 ms";
  EXPECT_EQ(Get(velotrace, L"KernelModeTime"), Str(L"5000000"));
  // 360000 ticks / 100 is 3600 seconds after the boot time 1700000000, shown one hour east.
  EXPECT_EQ(Get(velotrace, L"CreationDate"), Str(L"20231115001320.000000+060")) << "an hour after boot, in local time";
  // The command name runs to the last ')', so "a) b". Field 22 is the 19th number after the state
  // letter, hence 19.
  const ProcStat named = *ParseProcStat("7 (a) b) R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n");
  EXPECT_EQ(named.comm, "a) b");
  EXPECT_EQ(named.startTicks, 19u);
}

// The services of a Wine prefix as Wine's own setup writes them (taken from
// a prefix that wineboot made), beside a product's: the drivers are no
// services, and the state is not known.
TEST(LinuxClasses, ServicesOfTheWinePrefix) {
  // A registry read from a stored prefix directory in the test data.
  platform::linux_backend::WineRegistry registry(fs::path(VELOINSPECT_SOURCE_DIR) / "tests/data/wineprefix-services");
  Tree tree;
  WqlEngine engine(Win32Classes(), MakeLinuxSources(tree.Root(), std::make_shared<FakeCalls>(), &registry));
  const auto ask = [&](const std::wstring& property) {
    return engine.Query(L"SELECT * FROM Win32_Service", property).values;
  };
  // Names in alphabetical order; the prefix's drivers are not services.
  EXPECT_EQ(ask(L"Name"), (std::vector<WmiValue>{Str(L"BITS"), Str(L"MSIServer"), Str(L"Spooler"),
                                                 Str(L"VelotraceLicense")}));
  EXPECT_EQ(ask(L"StartMode"), (std::vector<WmiValue>{Str(L"Manual"), Str(L"Manual"), Str(L"Manual"), Str(L"Auto")}));
  EXPECT_EQ(ask(L"ServiceType"),
            (std::vector<WmiValue>{Str(L"Own Process"), Str(L"Share Process"), Str(L"Own Process"), Str(L"Own Process")}));
  EXPECT_EQ(ask(L"State"), (std::vector<WmiValue>{kNull, kNull, kNull, kNull}));
  // LIKE with '%' matches the display name's prefix; the path keeps its quotes and arguments.
  EXPECT_EQ(engine.Query(L"SELECT PathName FROM Win32_Service WHERE DisplayName LIKE 'Velotrace%'", L"PathName").values,
            (std::vector<WmiValue>{Str(LR"("C:\Program Files\Velotrace\lmgrd.exe" -s)")}));
  // The name comparison ignores case, while the relative path carries the stored case.
  EXPECT_EQ(engine.Query(L"SELECT * FROM Win32_Service WHERE Name = 'spooler'", L"__RELPATH").values,
            (std::vector<WmiValue>{Str(L"Win32_Service.Name=\"Spooler\"")}));
  // Without a registry there are no services.
  WqlEngine withoutPrefix(Win32Classes(), MakeLinuxSources(tree.Root(), std::make_shared<FakeCalls>()));
  EXPECT_TRUE(withoutPrefix.Query(L"SELECT * FROM Win32_Service", L"Name").values.empty());
}

// Print queues from the printcap cupsd wrote for two queues (the file of a
// real cupsd of Debian 12, its host "vm"), and the default lpoptions names.
TEST(LinuxClasses, PrintersOfCups) {
  Tree tree;
  std::ifstream printcap(fs::path(VELOINSPECT_SOURCE_DIR) / "tests/data/cups/printcap", std::ios::binary);
  tree.Write("run/cups/printcap", std::string(std::istreambuf_iterator<char>(printcap), {}));
  // The Default line names a queue with an instance after '/'; the queue name before the '/'
  // becomes the default.
  tree.Write("etc/cups/lpoptions", "Default Office_Laser/duplex sides=two-sided-long-edge\n");
  const auto calls = std::make_shared<FakeCalls>();
  calls->names = KernelNames{"Linux", "vm", "6.1.0-27-amd64", "x86_64"};
  const std::vector<Instance> printers = InstancesOf(L"Win32_Printer", tree.Root(), calls);
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(Get(printers[0], L"Name"), Str(L"Office_Laser"));
  EXPECT_EQ(Get(printers[0], L"Comment"), Str(L"Brother HL-L6400DW"));
  EXPECT_EQ(Get(printers[0], L"Default"), WmiValue::Boolean(true));
  EXPECT_EQ(Get(printers[0], L"Local"), WmiValue::Boolean(true)) << "a queue of this machine";
  EXPECT_EQ(Get(printers[1], L"DeviceID"), Str(L"Plotter_A0"));
  EXPECT_EQ(Get(printers[1], L"Default"), WmiValue::Boolean(false));
  // The comment line and the entry with an empty first name are skipped, so entry 0 is "remote",
  // whose rm field gives its host.
  EXPECT_EQ(ParsePrintcap("# comment\n|nameless:rm=x:\nremote|Remote one:rm=print-server:rp=q:\n").at(0).host,
            std::optional<std::string>("print-server"));
  // Only a "Default" line counts; "Dest" lines do not.
  EXPECT_EQ(ParseDefaultQueue("Dest Other\nDefault  Plotter_A0\n"), std::optional<std::string>("Plotter_A0"));
  EXPECT_TRUE(InstancesOf(L"Win32_Printer", Tree().Root(), calls).empty()) << "no CUPS";
}

// The rule that ends every TZif file, as Windows states a zone.
TEST(TimeZones, PosixRulesAsWindowsStatesThem) {
  struct Case {
    const char* tz;
    int bias;
    std::optional<int> daylightBias;
    std::optional<ZoneTransition> daylight;
    std::optional<ZoneTransition> standard;
  };
  // A POSIX offset is hours west, so the bias is minus the offset in minutes: CET-1 gives 60.
  // Daylight time defaults to one hour ahead (-60); -10:30 against -11 gives -30. Transitions
  // default to 02:00, and "/3" moves one to 03:00. Negative times, Julian days and month 13 cannot
  // be stated, so the transitions are empty while the biases remain.
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 60, -60, ZoneTransition{3, 5, 0, 2}, ZoneTransition{10, 5, 0, 3}},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 600, -60, ZoneTransition{10, 1, 0, 2}, ZoneTransition{4, 1, 0, 3}},
      {"EST5EDT,M3.2.0,M11.1.0", -300, -60, ZoneTransition{3, 2, 0, 2}, ZoneTransition{11, 1, 0, 2}},
      {"IST-5:30", 330, std::nullopt, std::nullopt, std::nullopt},
      {"UTC0", 0, std::nullopt, std::nullopt, std::nullopt},
      {"<-03>3", -180, std::nullopt, std::nullopt, std::nullopt},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 630, -30, ZoneTransition{10, 1, 0, 2}, ZoneTransition{4, 1, 0, 2}},
      // Days Windows cannot state: the bias is known, the days are not.
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", -120, -60, std::nullopt, std::nullopt},
      {"EST5EDT,J60,J300", -300, -60, std::nullopt, std::nullopt},
      {"CET-1CEST,M13.5.0,M10.5.0", 60, -60, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ZoneRule> rule = ParsePosixTz(c.tz);
    ASSERT_TRUE(rule) << c.tz;
    EXPECT_EQ(rule->bias, c.bias) << c.tz;
    EXPECT_EQ(rule->daylightBias, c.daylightBias) << c.tz;
    const auto same = [](const std::optional<ZoneTransition>& a, const std::optional<ZoneTransition>& b) {
      if (!a || !b) return !a && !b;
      return a->month == b->month && a->week == b->week && a->dayOfWeek == b->dayOfWeek && a->hour == b->hour;
    };
    EXPECT_TRUE(same(rule->daylightStart, c.daylight)) << c.tz;
    EXPECT_TRUE(same(rule->standardStart, c.standard)) << c.tz;
  }
  // Refused: no name or a name under three letters, a missing or overlong offset, an unclosed
  // bracket, a daylight name too short, and an offset with no digits after its sign.
  for (const char* bad : {"", "C", "CET", "CET-", "<CET-1", "CET-999", "CET-1C", "CET-1CEST-"}) {
    EXPECT_FALSE(ParsePosixTz(bad)) << bad;
  }
}

// A real zone file of the tzdata package, as /etc/localtime links to it.
TEST(TimeZones, TheZoneOfEtcLocaltime) {
  // The zone file comes from the host's tzdata; the test needs the package installed.
  const fs::path berlin = "/usr/share/zoneinfo/Europe/Berlin";
  ASSERT_TRUE(fs::exists(berlin)) << "the tzdata package is installed";
  Tree tree;
  fs::create_directories(tree.Root() / "etc");
  fs::copy_file(berlin, tree.Root() / "etc/localtime");
  const std::vector<Instance> zones = InstancesOf(L"Win32_TimeZone", tree.Root(), std::make_shared<FakeCalls>());
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(Get(zones[0], L"Bias"), Int(60));
  EXPECT_EQ(Get(zones[0], L"DaylightBias"), Int(-60));
  EXPECT_EQ(Get(zones[0], L"DaylightMonth"), Int(3));
  EXPECT_EQ(Get(zones[0], L"DaylightDay"), Int(5));
  EXPECT_EQ(Get(zones[0], L"StandardHour"), Int(3));
  EXPECT_EQ(Get(zones[0], L"StandardName"), kNull) << "Windows's names Linux does not have";
}

// What a configuration may ask: any statement Windows answers is answered,
// a property Linux has no source for is NULL and a class it has none for has
// no instances; only what Windows refuses is refused.
TEST(LinuxEngine, AnswersWhatWindowsAnswersAndRefusesWhatItRefuses) {
  Tree tree;
  tree.Write("sys/class/dmi/id/bios_vendor", "LENOVO\n");
  tree.Write("sys/class/dmi/id/bios_version", "N2HET62W (1.45 )\n");
  tree.Write("sys/class/dmi/id/bios_date", "03/25/2021\n");
  // Only three BIOS files and empty FakeCalls, so most classes have nothing to give.
  WqlEngine engine(Win32Classes(), MakeLinuxSources(tree.Root(), std::make_shared<FakeCalls>()));
  struct Case {
    const char* name;
    std::wstring statement;
    std::wstring property;
    std::vector<WmiValue> want;
  };
  // Answered: properties without a source give NULL, and a condition on NULL matches nothing. A
  // class without a source gives no rows. System properties are served. A singleton's path ends in
  // "=@". A path missing a key value is NULL.
  const Case answered[] = {
      {"a property of the class that Linux has no source for", L"SELECT BuildNumber FROM Win32_BIOS",
       L"BuildNumber", {kNull}},
      {"... in a condition, where NULL matches nothing",
       L"SELECT * FROM Win32_VideoController WHERE Availability = 3", L"Name", {}},
      {"a class that Linux has no source for", L"SELECT * FROM Win32_QuickFixEngineering", L"HotFixID", {}},
      {"a property whose name the schema writes in two joined pieces",
       L"SELECT Specifi" L"cationVersion FROM Win32_VideoController", L"Specifi" L"cationVersion", {}},
      {"a served property beside it", L"SELECT Manufacturer, BuildNumber FROM Win32_BIOS", L"Manufacturer",
       {Str(L"LENOVO")}},
      {"the system properties", L"SELECT __CLASS FROM win32_bios", L"__CLASS", {Str(L"Win32_BIOS")}},
      {"a singleton's path", L"SELECT * FROM Win32_OperatingSystem", L"__RELPATH",
       {Str(L"Win32_OperatingSystem=@")}},
      {"a path needs every key: the BIOS's Version is not known here", L"SELECT * FROM Win32_BIOS", L"__PATH",
       {kNull}},
  };
  for (const Case& c : answered) {
    const platform::WmiAnswer answer = engine.Query(c.statement, c.property);
    EXPECT_EQ(answer.failure, platform::WmiFailure::None) << c.name;
    EXPECT_EQ(answer.values, c.want) << c.name;
  }
  // Refused with a reason: an unknown property, an unknown class, and CIM_Processor, which is
  // refused as a class although it appears in Win32_Processor's derivation below.
  const std::pair<std::wstring, std::wstring> refused[] = {
      {L"SELECT Bogus FROM Win32_BIOS", L"the class Win32_BIOS has no property Bogus"},
      {L"SELECT * FROM Win32_Nothing", L"there is no class Win32_Nothing"},
      {L"SELECT * FROM CIM_Processor", L"there is no class CIM_Processor"},
  };
  for (const auto& [statement, reason] : refused) {
    const platform::WmiAnswer answer = engine.Query(statement, L"Name");
    EXPECT_EQ(answer.failure, platform::WmiFailure::Query) << text::ToUtf8(statement);
    EXPECT_EQ(answer.reason, reason);
  }
}

// The schema as generated: Windows' classes, found in any case, each
// property once, sorted for the search.
TEST(Win32Schema, HoldsWindowsClassesWithTheirTypesAndKeys) {
  // The schema holds at least 200 classes, and FindClass ignores case.
  EXPECT_GE(Win32Classes().size(), 200u);
  ASSERT_NE(FindClass(Win32Classes(), L"win32_networkadapterconfiguration"), nullptr);
  EXPECT_EQ(FindClass(Win32Classes(), L"Win32_Nothing"), nullptr);
  const auto property = [](std::wstring_view className, std::wstring_view name) -> const PropertySpec* {
    for (const PropertySpec& spec : Win32Class(className).properties) {
      if (spec.name == name) return &spec;
    }
    return nullptr;
  };
  ASSERT_NE(property(L"Win32_DiskDrive", L"Size"), nullptr);
  EXPECT_EQ(property(L"Win32_DiskDrive", L"Size")->type, CimType::UInt64);
  ASSERT_NE(property(L"Win32_NetworkAdapterConfiguration", L"IPAddress"), nullptr);
  EXPECT_TRUE(property(L"Win32_NetworkAdapterConfiguration", L"IPAddress")->array);
  EXPECT_TRUE(property(L"Win32_LogicalDisk", L"DeviceID")->key);
  // Keys declared by a superclass count as the class's own.
  EXPECT_TRUE(property(L"Win32_BIOS", L"Version")->key) << "a key its superclass declares";
  EXPECT_TRUE(Win32Class(L"Win32_OperatingSystem").singleton);
  // The derivation lists the ancestors, the nearest first.
  EXPECT_EQ(Derivation(Win32Class(L"Win32_Processor")),
            (std::vector<std::wstring_view>{L"CIM_Processor", L"CIM_LogicalDevice", L"CIM_LogicalElement",
                                            L"CIM_ManagedSystemElement"}));
  // No class holds two properties whose names differ only in case.
  for (const ClassSpec& spec : Win32Classes()) {
    std::set<std::wstring> seen;
    for (const PropertySpec& p : spec.properties) {
      EXPECT_TRUE(seen.insert(text::LowerAscii(std::wstring(p.name))).second) << text::ToUtf8(std::wstring(p.name));
    }
  }
}

// An ARM server without sysfs topology, cpufreq or firmware tables, whose
// /proc/cpuinfo names no model.
TEST(LinuxClassesOnArm, NamesTheCoreFromItsPartNumber) {
  Tree tree;
  // Only an ARM cpuinfo; the machine name comes from uname.
  tree.Write("proc/cpuinfo", kArmCpuInfo);
  auto calls = std::make_shared<FakeCalls>();
  calls->names = KernelNames{"Linux", "arm", "6.1.0-18-arm64", "aarch64"};
  const std::vector<Instance> processors = InstancesOf(L"Win32_Processor", tree.Root(), calls);
  ASSERT_EQ(processors.size(), 1u);
  const Instance& cpu = processors[0];
  EXPECT_EQ(Get(cpu, L"Name"), Str(L"ARM Neoverse-N1"));
  EXPECT_EQ(Get(cpu, L"Manufacturer"), Str(L"ARM"));
  EXPECT_EQ(Get(cpu, L"Architecture"), Int(12));
  EXPECT_EQ(Get(cpu, L"AddressWidth"), Int(64));
  EXPECT_EQ(Get(cpu, L"NumberOfCores"), Int(2));
  EXPECT_EQ(Get(cpu, L"Caption"), kNull);
  EXPECT_EQ(Get(cpu, L"ProcessorId"), kNull);
  EXPECT_EQ(Get(cpu, L"MaxClockSpeed"), kNull);
  EXPECT_EQ(Get(cpu, L"L2CacheSize"), kNull);
  const Instance pc = InstancesOf(L"Win32_ComputerSystem", tree.Root(), calls).at(0);
  EXPECT_EQ(Get(pc, L"SystemType"), Str(L"ARM64-based PC"));
  EXPECT_EQ(Get(pc, L"HypervisorPresent"), kNull) << "ARM does not say";
  EXPECT_EQ(Get(pc, L"TotalPhysicalMemory"), kNull) << "no meminfo";

  // Nothing at all below the root: one operating system that knows only
  // what uname says, and no processor.
  const Tree empty;
  EXPECT_TRUE(InstancesOf(L"Win32_Processor", empty.Root(), calls).empty());
  const Instance os = InstancesOf(L"Win32_OperatingSystem", empty.Root(), calls).at(0);
  EXPECT_EQ(Get(os, L"Caption"), Str(L"Linux"));
  EXPECT_EQ(Get(os, L"Name"), Str(L"Linux|/|"));
  EXPECT_EQ(Get(os, L"OSArchitecture"), Str(L"ARM 64-bit Processor"));
  EXPECT_EQ(Get(os, L"TotalVisibleMemorySize"), kNull);
  EXPECT_EQ(Get(os, L"LastBootUpTime"), kNull);
  EXPECT_EQ(Get(os, L"NumberOfProcesses"), kNull);
}

// The machine the tests run on: values differ between machines, so only the
// plumbing and the types are checked.
TEST(LinuxClassesOnThisMachine, EveryClassAnswersWithWellTypedValues) {
  // The running machine from "/"; every source's instances are type-checked, whatever the machine
  // holds.
  const InstanceSources sources = MakeLinuxSources("/");
  std::set<std::wstring> names;
  for (const auto& [name, source] : sources) {
    names.insert(name);
    ExpectWellTyped(name, source->Instances());
  }
  // Exactly these 25 classes must have sources when no registry is given; Win32_Service is not
  // among them.
  const std::set<std::wstring> want = {L"Win32_ComputerSystem", L"Win32_Processor",       L"Win32_OperatingSystem",
                                       L"Win32_PhysicalMemory", L"Win32_VideoController", L"Win32_DiskDrive",
                                       L"Win32_LogicalDisk",    L"Win32_Volume",          L"Win32_BIOS",
                                       L"Win32_BaseBoard",      L"Win32_ComputerSystemProduct",
                                       L"Win32_SystemEnclosure", L"Win32_PageFileUsage",  L"Win32_TimeZone",
                                       L"Win32_NetworkAdapter", L"Win32_NetworkAdapterConfiguration",
                                       L"Win32_IP4RouteTable",  L"Win32_PnPEntity",      L"Win32_SoundDevice",
                                       L"Win32_DesktopMonitor", L"Win32_Process",       L"Win32_DiskPartition",
                                       L"Win32_DiskDriveToDiskPartition", L"Win32_LogicalDiskToPartition",
                                       L"Win32_Printer"};
  EXPECT_EQ(names, want);
}

TEST(LinuxClassesOnThisMachine, ProcessorsAndSystemAgreeWithTheKernel) {
  const auto calls = std::make_shared<LinuxSystemCalls>();
  const std::vector<Instance> processors = InstancesOf(L"Win32_Processor", "/", calls);
  ASSERT_FALSE(processors.empty());
  std::int64_t logical = 0;
  for (const Instance& cpu : processors) {
    ASSERT_EQ(Get(cpu, L"NumberOfLogicalProcessors").type, WmiValue::Type::Integer);
    EXPECT_GE(Get(cpu, L"NumberOfCores").integer, 1);
    logical += Get(cpu, L"NumberOfLogicalProcessors").integer;
  }
  // The logical processors summed over the packages must equal the number of online CPUs the
  // kernel reports.
  EXPECT_EQ(logical, sysconf(_SC_NPROCESSORS_ONLN));

  const Instance pc = InstancesOf(L"Win32_ComputerSystem", "/", calls).at(0);
  EXPECT_EQ(Get(pc, L"NumberOfLogicalProcessors"), Int(logical));
  EXPECT_EQ(Get(pc, L"NumberOfProcessors"), Int(static_cast<std::int64_t>(processors.size())));
  const std::optional<std::uint64_t> bytes =
      ParseNumber(text::ToUtf8(Get(pc, L"TotalPhysicalMemory").text));
  ASSERT_TRUE(bytes);
  EXPECT_GT(*bytes, 0u);
}

TEST(LinuxClassesOnThisMachine, OperatingSystemHasOneInstanceInKilobytes) {
  const std::vector<Instance> systems =
      InstancesOf(L"Win32_OperatingSystem", "/", std::make_shared<LinuxSystemCalls>());
  ASSERT_EQ(systems.size(), 1u);
  const Instance& os = systems[0];
  const std::optional<std::uint64_t> total =
      ParseNumber(text::ToUtf8(Get(os, L"TotalVisibleMemorySize").text));
  const std::optional<std::uint64_t> free =
      ParseNumber(text::ToUtf8(Get(os, L"FreePhysicalMemory").text));
  ASSERT_TRUE(total && free);
  EXPECT_GT(*total, 0u);
  EXPECT_LE(*free, *total);
  EXPECT_EQ(Get(os, L"LastBootUpTime").type, WmiValue::Type::String);
  // The CIM form sorts by time as text when both values carry the same offset.
  EXPECT_LT(Get(os, L"LastBootUpTime").text, Get(os, L"LocalDateTime").text);
  EXPECT_GE(Get(os, L"NumberOfProcesses").integer, 1);
  const std::wstring name = Get(os, L"Name").text;
  // The Name must begin with the caption and "|/|".
  EXPECT_EQ(name.rfind(Get(os, L"Caption").text + L"|/|", 0), 0u);
}

TEST(LinuxClassesOnThisMachine, DisksAndVolumesHaveSizesInBytes) {
  const auto calls = std::make_shared<LinuxSystemCalls>();
  const std::vector<Instance> disks = InstancesOf(L"Win32_DiskDrive", "/", calls);
  for (std::size_t i = 0; i < disks.size(); ++i) {
    EXPECT_EQ(Get(disks[i], L"Index"), Int(static_cast<std::int64_t>(i)));
    EXPECT_GT(ParseNumber(text::ToUtf8(Get(disks[i], L"Size").text)).value_or(0), 0u);
  }
  for (const Instance& disk : InstancesOf(L"Win32_LogicalDisk", "/", calls)) {
    const std::optional<std::uint64_t> size = ParseNumber(text::ToUtf8(Get(disk, L"Size").text));
    const std::optional<std::uint64_t> free =
        ParseNumber(text::ToUtf8(Get(disk, L"FreeSpace").text));
    if (size && free) {
      EXPECT_LE(*free, *size) << text::ToUtf8(Get(disk, L"DeviceID").text);
    }
  }
  // The root file system is always mounted, and always has a size.
  const std::vector<Instance> volumes = InstancesOf(L"Win32_Volume", "/", calls);
  bool rootSeen = false;
  for (const Instance& volume : volumes) {
    const std::string name = text::ToUtf8(Get(volume, L"Name").text);
    const std::optional<std::uint64_t> capacity = ParseNumber(text::ToUtf8(Get(volume, L"Capacity").text));
    const std::optional<std::uint64_t> free = ParseNumber(text::ToUtf8(Get(volume, L"FreeSpace").text));
    if (capacity && free) {
      EXPECT_LE(*free, *capacity) << name;
    }
    if (name != "/") continue;
    rootSeen = true;
    ASSERT_TRUE(capacity && free) << name;
    EXPECT_GT(*capacity, 0u) << name;
  }
  EXPECT_TRUE(rootSeen);
  // These two are called only for the type checks InstancesOf makes.
  InstancesOf(L"Win32_VideoController", "/", calls);
  InstancesOf(L"Win32_PhysicalMemory", "/", calls);
}

}  // namespace
