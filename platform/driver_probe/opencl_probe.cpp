/*
 * In the copy, records the OpenCL runtime's load result, version, platform and device enumeration,
 * and the answers to a fixed set of info queries as text lines. On the program's side, the same
 * results are replayed through the OpenCL interface. ParseCl turns the lines into a Record once,
 * which Recorded caches, and each Get call then answers from it with the statuses, counts and
 * sizes the runtime gave. Platforms and devices are handed out as small integer ids built by
 * PlatformId and DeviceId and decoded back into record indexes.
 */
#include "platform/driver_probe/opencl_probe.h"

#include <algorithm>
#include <cstring>

#include "platform/driver_probe/probe_lines.h"

namespace platform::probe {

namespace {

// The OpenCL codes a replay answers with where the copy recorded nothing.
constexpr std::int32_t kInvalidValue = -30;
// Returned by GetPlatformIDs when the library did not load, and also the platform statuses of a
// record that saw no platforms line.
constexpr std::int32_t kNoPlatform = -1001;
constexpr std::uint64_t kAllDeviceTypes = 0xFFFFFFFF;
// As many ids as the collection holds at a time.
constexpr std::uint32_t kMaxIds = 512;
// Room for any answer a driver gives to the collection's questions.
constexpr std::size_t kMaxInfoBytes = 1 << 16;
// What the collection asks of a platform (its name) and of a device (its
// version, double-precision width, type, host-unified memory and name).
constexpr std::uint32_t kPlatformQueries[] = {0x0902};
constexpr std::uint32_t kDeviceQueries[] = {0x102F, 0x100B, 0x1000, 0x1035, 0x102B};

// One information query, asked as the collection asks it but into a buffer
// that takes any real answer, and recorded with its status, the size the
// driver gives and the bytes. The replay then answers a smaller buffer as
// the driver would: with CL_INVALID_VALUE when the answer does not fit.
template <typename Query>
std::string RecordInfo(Query query) {
  // The 64 KiB buffer lets any real answer fit on the first ask; the recorded size is whatever the
  // driver reports.
  std::string bytes(kMaxInfoBytes, '\0');
  std::size_t size = 0;
  const std::int32_t status = query(bytes.size(), bytes.data(), &size);
  // On success only the reported bytes are kept (a size of 12 keeps 12 bytes); on failure the
  // bytes are dropped and the size is written as 0.
  bytes.resize(status == 0 ? std::min(size, bytes.size()) : 0);
  return Line({std::to_string(status), std::to_string(status == 0 ? size : 0), Hex(bytes)});
}

struct InfoAnswer {
  std::int32_t status = kInvalidValue;
  std::size_t size = 0;
  std::string bytes;
};

using InfoAnswers = std::map<std::uint32_t, InfoAnswer>;

// Reads the three fields starting at at. For a "pinfo p name status size hex" line at is 3; an
// extra or missing field, an unparsable number or bad hex rejects the line.
std::optional<InfoAnswer> ParseInfo(const std::vector<std::string>& f, std::size_t at) {
  if (f.size() != at + 3) return std::nullopt;
  const auto status = Number<std::int32_t>(f[at]);
  const auto size = Number<std::size_t>(f[at + 1]);
  std::optional<std::string> bytes = Unhex(f[at + 2]);
  if (!status || !size || !bytes) return std::nullopt;
  return InfoAnswer{*status, *size, std::move(*bytes)};
}

// Answers like a runtime info call. An unrecorded platform, device or query gives kInvalidValue,
// and a recorded failure gives its status. Bytes are copied only into a buffer at least the
// recorded size: with 12 recorded, an 8-byte buffer gets kInvalidValue, while a null value with
// sizeReturned just learns 12.
std::int32_t ReplayInfo(const InfoAnswers* recorded, std::uint32_t name, std::size_t size, void* value,
                        std::size_t* sizeReturned) {
  if (recorded == nullptr) return kInvalidValue;
  const auto found = recorded->find(name);
  if (found == recorded->end()) return kInvalidValue;
  const InfoAnswer& answer = found->second;
  if (answer.status != 0) return answer.status;
  if (value != nullptr) {
    if (size < answer.size) return kInvalidValue;
    std::memcpy(value, answer.bytes.data(), answer.bytes.size());
  }
  if (sizeReturned != nullptr) *sizeReturned = answer.size;
  return 0;
}

// Platform p is the id p + 1 (1 to 512); device d of it is (p + 1) * 1024 +
// d + 1.
ClId PlatformId(std::size_t p) { return reinterpret_cast<ClId>(static_cast<std::uintptr_t>(p + 1)); }
// DeviceId(0, 2) is 1 * 1024 + 3 = 1027, which GetDeviceInfo splits back as 1027 / 1024 = 1 and
// 1027 % 1024 = 3. With at most 512 platforms, every platform id stays below 1025, the smallest
// device id.
ClId DeviceId(std::size_t p, std::size_t d) {
  return reinterpret_cast<ClId>(static_cast<std::uintptr_t>((p + 1) * 1024 + d + 1));
}

}  // namespace

// Lines go in the order ParseCl needs: load, an optional version, and, if loaded, the platforms
// line followed, for each platform, by its pinfo lines, its devices line and its dinfo lines;
// "end" always comes last.
void AnswerOpenCL(OpenCL& opencl, const std::function<void(const std::string&)>& writeLine) {
  const bool loaded = opencl.Load();
  writeLine(Line({"load", loaded ? "1" : "0"}));
  if (const std::optional<RuntimeVersion> version = opencl.LoadedVersion()) {
    writeLine(Line({"version", std::to_string(version->major), std::to_string(version->minor),
                    std::to_string(version->build), std::to_string(version->revision)}));
  }
  if (loaded) {
    std::uint32_t count = 0;
    // When no second call is made, idsStatus repeats countStatus, so a zero count with status 0
    // records an empty but successful list.
    const std::int32_t countStatus = opencl.GetPlatformIDs(0, nullptr, &count);
    std::vector<ClId> platforms;
    std::int32_t idsStatus = countStatus;
    if (countStatus == 0 && count > 0) {
      // At most kMaxIds ids are fetched even when more are reported; the count is still written as
      // the driver gave it.
      platforms.assign(std::min(count, kMaxIds), nullptr);
      idsStatus = opencl.GetPlatformIDs(static_cast<std::uint32_t>(platforms.size()), platforms.data(), nullptr);
    }
    writeLine(Line({"platforms", std::to_string(countStatus), std::to_string(count), std::to_string(idsStatus)}));
    if (idsStatus != 0) platforms.clear();
    for (std::size_t p = 0; p < platforms.size(); ++p) {
      const std::string at = std::to_string(p);
      for (const std::uint32_t name : kPlatformQueries) {
        writeLine("pinfo " + at + " " + std::to_string(name) + " " +
                  RecordInfo([&](std::size_t size, void* value, std::size_t* got) {
                    return opencl.GetPlatformInfo(platforms[p], name, size, value, got);
                  }));
      }
      std::uint32_t devices = 0;
      const std::int32_t devicesStatus = opencl.GetDeviceIDs(platforms[p], kAllDeviceTypes, 0, nullptr, &devices);
      std::vector<ClId> ids;
      std::int32_t deviceIdsStatus = devicesStatus;
      if (devicesStatus == 0 && devices > 0) {
        ids.assign(std::min(devices, kMaxIds), nullptr);
        deviceIdsStatus = opencl.GetDeviceIDs(platforms[p], kAllDeviceTypes, static_cast<std::uint32_t>(ids.size()),
                                              ids.data(), nullptr);
      }
      writeLine(Line({"devices", at, std::to_string(devicesStatus), std::to_string(devices),
                      std::to_string(deviceIdsStatus)}));
      // The devices line is written even when enumeration failed, so the replay can return the
      // recorded failure statuses; only the dinfo lines are skipped.
      if (deviceIdsStatus != 0) continue;
      for (std::size_t d = 0; d < ids.size(); ++d) {
        for (const std::uint32_t name : kDeviceQueries) {
          writeLine("dinfo " + at + " " + std::to_string(d) + " " + std::to_string(name) + " " +
                    RecordInfo([&](std::size_t size, void* value, std::size_t* got) {
                      return opencl.GetDeviceInfo(ids[d], name, size, value, got);
                    }));
        }
      }
    }
  }
  writeLine("end");
}

// Replay state for one platform. The defaults answer kInvalidValue for a platform whose devices
// line never arrived.
struct PlatformRecord {
  InfoAnswers info;
  std::int32_t devicesStatus = kInvalidValue;
  std::uint32_t deviceCount = 0;
  std::int32_t deviceIdsStatus = kInvalidValue;
  std::vector<InfoAnswers> devices;
};

struct ReplayedOpenCL::Record {
  bool loaded = false;
  std::optional<RuntimeVersion> version;
  std::int32_t countStatus = kNoPlatform;
  std::uint32_t platformCount = 0;
  std::int32_t idsStatus = kNoPlatform;
  std::vector<PlatformRecord> platforms;

  // Maps a platform id back to its index: id 1 is platforms[0]. An id of 0, an id past the list,
  // or any device id gives nullptr.
  const PlatformRecord* Platform(ClId platform) const {
    const auto id = reinterpret_cast<std::uintptr_t>(platform);
    if (id < 1 || id > platforms.size()) return nullptr;
    return &platforms[id - 1];
  }
};

namespace {

ReplayedOpenCL::Record ParseCl(const std::string& output) {
  ReplayedOpenCL::Record record;
  // record takes only the load and version lines, while whole also takes the enumeration. A copy
  // that stopped before "end" yields record, so a half-read list is never replayed, yet a
  // successful load still shows.
  ReplayedOpenCL::Record whole;
  bool ended = false;
  for (const std::string& line : CompleteLines(output)) {
    const std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    if (f[0] == "load" && f.size() == 2) {
      record.loaded = whole.loaded = f[1] == "1";
    } else if (f[0] == "version" && f.size() == 5) {
      const auto major = Number<std::uint16_t>(f[1]);
      const auto minor = Number<std::uint16_t>(f[2]);
      const auto build = Number<std::uint16_t>(f[3]);
      const auto revision = Number<std::uint16_t>(f[4]);
      if (major && minor && build && revision) {
        record.version = whole.version = RuntimeVersion{*major, *minor, *build, *revision};
      }
    } else if (f[0] == "platforms" && f.size() == 4) {
      const auto countStatus = Number<std::int32_t>(f[1]);
      const auto count = Number<std::uint32_t>(f[2]);
      const auto idsStatus = Number<std::int32_t>(f[3]);
      if (!countStatus || !count || !idsStatus) continue;
      whole.countStatus = *countStatus;
      whole.platformCount = *count;
      whole.idsStatus = *idsStatus;
      // Platforms are made only for a successful enumeration; pinfo and devices lines for indexes
      // outside the list are dropped, and the same holds for devices and dinfo below.
      if (*idsStatus == 0) whole.platforms.resize(std::min(*count, kMaxIds));
    } else if (f[0] == "pinfo" && f.size() == 6) {
      const auto p = Number<std::size_t>(f[1]);
      const auto name = Number<std::uint32_t>(f[2]);
      std::optional<InfoAnswer> info = ParseInfo(f, 3);
      if (p && name && info && *p < whole.platforms.size()) whole.platforms[*p].info[*name] = std::move(*info);
    } else if (f[0] == "devices" && f.size() == 5) {
      const auto p = Number<std::size_t>(f[1]);
      const auto status = Number<std::int32_t>(f[2]);
      const auto count = Number<std::uint32_t>(f[3]);
      const auto idsStatus = Number<std::int32_t>(f[4]);
      if (!p || !status || !count || !idsStatus || *p >= whole.platforms.size()) continue;
      PlatformRecord& platform = whole.platforms[*p];
      platform.devicesStatus = *status;
      platform.deviceCount = *count;
      platform.deviceIdsStatus = *idsStatus;
      if (*idsStatus == 0) platform.devices.resize(std::min(*count, kMaxIds));
    } else if (f[0] == "dinfo" && f.size() == 7) {
      const auto p = Number<std::size_t>(f[1]);
      const auto d = Number<std::size_t>(f[2]);
      const auto name = Number<std::uint32_t>(f[3]);
      std::optional<InfoAnswer> info = ParseInfo(f, 4);
      if (p && d && name && info && *p < whole.platforms.size() && *d < whole.platforms[*p].devices.size()) {
        whole.platforms[*p].devices[*d][*name] = std::move(*info);
      }
    } else if (f[0] == "end") {
      ended = true;
    }
  }
  return ended ? whole : record;
}

}  // namespace

ReplayedOpenCL::ReplayedOpenCL(std::function<void()> start, std::function<const std::string&()> output)
    : start_(std::move(start)), output_(std::move(output)) {}

ReplayedOpenCL::~ReplayedOpenCL() = default;

const ReplayedOpenCL::Record& ReplayedOpenCL::Recorded() {
  // Parses at the first call of any replayed method, so the copy's output is read through the
  // callback only when the collection first asks.
  if (!record_) record_ = std::make_unique<Record>(ParseCl(output_()));
  return *record_;
}

bool ReplayedOpenCL::Load() { return Recorded().loaded; }

std::optional<RuntimeVersion> ReplayedOpenCL::LoadedVersion() { return Recorded().version; }

std::int32_t ReplayedOpenCL::GetPlatformIDs(std::uint32_t entries, ClId* platforms, std::uint32_t* count) {
  const Record& record = Recorded();
  if (!record.loaded) return kNoPlatform;
  // Rejects the argument combinations a runtime rejects: no output pointer at all, or an id buffer
  // with zero entries.
  if ((platforms == nullptr && count == nullptr) || (platforms != nullptr && entries == 0)) return kInvalidValue;
  if (platforms == nullptr) {
    if (record.countStatus == 0) *count = record.platformCount;
    return record.countStatus;
  }
  if (record.idsStatus != 0) return record.idsStatus;
  // Fills ids 1, 2, and so on into at most entries slots; count still reports the driver's full
  // count, which can exceed kMaxIds.
  for (std::size_t p = 0; p < std::min<std::size_t>(entries, record.platforms.size()); ++p) {
    platforms[p] = PlatformId(p);
  }
  if (count != nullptr) *count = record.platformCount;
  return 0;
}

std::int32_t ReplayedOpenCL::GetPlatformInfo(ClId platform, std::uint32_t name, std::size_t size, void* value,
                                             std::size_t* sizeReturned) {
  const PlatformRecord* recorded = Recorded().Platform(platform);
  return ReplayInfo(recorded ? &recorded->info : nullptr, name, size, value, sizeReturned);
}

std::int32_t ReplayedOpenCL::GetDeviceIDs(ClId platform, std::uint64_t type, std::uint32_t entries, ClId* devices,
                                          std::uint32_t* count) {
  const PlatformRecord* recorded = Recorded().Platform(platform);
  // Only the enumeration of every device type was recorded.
  if (recorded == nullptr || type != kAllDeviceTypes) return kInvalidValue;
  if ((devices == nullptr && count == nullptr) || (devices != nullptr && entries == 0)) return kInvalidValue;
  if (devices == nullptr) {
    if (recorded->devicesStatus == 0) *count = recorded->deviceCount;
    return recorded->devicesStatus;
  }
  if (recorded->deviceIdsStatus != 0) return recorded->deviceIdsStatus;
  const std::size_t p = reinterpret_cast<std::uintptr_t>(platform) - 1;
  for (std::size_t d = 0; d < std::min<std::size_t>(entries, recorded->devices.size()); ++d) {
    devices[d] = DeviceId(p, d);
  }
  if (count != nullptr) *count = recorded->deviceCount;
  return 0;
}

std::int32_t ReplayedOpenCL::GetDeviceInfo(ClId device, std::uint32_t name, std::size_t size, void* value,
                                           std::size_t* sizeReturned) {
  const auto id = reinterpret_cast<std::uintptr_t>(device);
  // A platform id (1 to 512) gives p = 0 and so finds no record.
  const std::size_t p = id / 1024;
  const std::size_t d = id % 1024;
  const Record& record = Recorded();
  const InfoAnswers* recorded = nullptr;
  if (p >= 1 && p <= record.platforms.size() && d >= 1 && d <= record.platforms[p - 1].devices.size()) {
    recorded = &record.platforms[p - 1].devices[d - 1];
  }
  return ReplayInfo(recorded, name, size, value, sizeReturned);
}

}  // namespace platform::probe
