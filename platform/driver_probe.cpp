/*
 * Runs each driver question in a child copy of the program and replays the answers in-process. On
 * the copy's side, Answer picks the probe by name, and AnswerOpenGL, AnswerOpenCL and
 * AnswerDisplay write one space-separated line per answer, hex-encoding texts and byte buffers so
 * that any content survives the split on whitespace. On the program's side, DriverProbes holds one
 * Probe per driver, and each Isolated view parses its probe's output on its first call through
 * Outcome. Outcome starts the copies, waits once until the deadline, caches the result and hands
 * it to Note, which records an incident when the output is short of what was asked.
 */
#include "platform/driver_probe.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/utf.h"
#include "platform/time_bounds.h"

namespace platform::probe {

namespace {

// The OpenCL codes a replay answers with where the copy recorded nothing.
constexpr std::int32_t kInvalidValue = -30;
// Answered when the copy never reported the platform enumeration, and by the replayed
// GetPlatformIDs when the library did not load.
constexpr std::int32_t kNoPlatform = -1001;
// The type mask the copy enumerates devices with; the replay refuses any other mask, since no
// other enumeration was recorded.
constexpr std::uint64_t kAllDeviceTypes = 0xFFFFFFFF;
// As many ids as the collection holds at a time.
constexpr std::uint32_t kMaxIds = 512;
// Room for any answer a driver gives to the collection's questions.
constexpr std::size_t kMaxInfoBytes = 1 << 16;
// What the collection asks of a platform (its name) and of a device (its
// version, double-precision width, type, host-unified memory and name).
constexpr std::uint32_t kPlatformQueries[] = {0x0902};
constexpr std::uint32_t kDeviceQueries[] = {0x102F, 0x100B, 0x1000, 0x1035, 0x102B};

// The OpenGL strings every configuration asks: vendor, renderer, version and
// extensions. They are asked of one copy together.
const std::vector<std::uint32_t> kCommonGlNames = {7936, 7937, 7938, 7939};

// Two lowercase digits per byte, high half first: the bytes of "GL" become "474c". Fields are
// split on whitespace, so this keeps spaces inside driver strings from splitting a line.
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2 + 1);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  // An empty text still takes a field of its own.
  return out.empty() ? "-" : out;
}

// The inverse of Hex. "-" gives the empty text; an odd length, or any character outside 0-9 and
// a-f (uppercase included), gives nothing, so a garbled field drops its whole line.
std::optional<std::string> Unhex(std::string_view hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  // The odd length is already refused, so hex[i + 1] is always in range.
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// Splits on any run of whitespace, so empty fields vanish; this is why Hex writes "-" for an empty
// text.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(std::move(field));
  return fields;
}

// A whole number of a field that T can hold; nothing for anything else, so
// that a line cut short by a crash is dropped rather than misread.
template <typename T>
std::optional<T> Number(const std::string& field) {
  if (field.empty()) return std::nullopt;
  std::istringstream in(field);
  // The classic locale keeps a user locale's digit grouping from changing how a field is read.
  in.imbue(std::locale::classic());
  long long value = 0;
  // The eof check refuses trailing characters: "12x" reads 12 but leaves 'x', so the field gives
  // nothing.
  if (!(in >> value) || !in.eof()) return std::nullopt;
  // Values outside T are refused rather than wrapped: "-1" as uint32_t, or 70000 as uint16_t,
  // gives nothing.
  if (!std::in_range<T>(value)) return std::nullopt;
  return static_cast<T>(value);
}

// The complete lines of an output: a last line without its line end was cut
// short and is left out.
std::vector<std::string> CompleteLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each '\n' ends one line. Text after the last '\n' is never pushed, so "a\nb" gives only "a".
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(output.substr(start, end - start));
  }
  return lines;
}

// Joins with single spaces; a field must hold no whitespace itself, or Fields would split it on
// the other side.
std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += ' ';
    line += field;
  }
  return line;
}

// ---- The copy's side ----

void AnswerOpenGL(OpenGL& opengl, std::uintptr_t window, const std::vector<std::uint32_t>& names,
                  const std::function<void(const std::string&)>& writeLine) {
  // One line per requested name, in request order: "gl", the name, the failure as an integer, the
  // error, whether a text exists, and the hex text. ParseGl accepts only these six fields.
  for (const std::uint32_t name : names) {
    const GlAnswer answer = opengl.GetString(window, name);
    // A missing text and an empty text both hex to "-"; the "1"/"0" flag tells them apart.
    writeLine(Line({"gl", std::to_string(name), std::to_string(static_cast<int>(answer.failure)),
                    std::to_string(answer.error), answer.text ? "1" : "0", Hex(text::ToUtf8(answer.text.value_or(L"")))}));
  }
}

// One information query, asked as the collection asks it but into a buffer
// that takes any real answer, and recorded with its status, the size the
// driver gives and the bytes. The replay then answers a smaller buffer as
// the driver would: with CL_INVALID_VALUE when the answer does not fit.
template <typename Query>
std::string RecordInfo(Query query) {
  // The 64 KiB buffer takes any real answer, whatever smaller buffer the collection offers later
  // during the replay.
  std::string bytes(kMaxInfoBytes, '\0');
  std::size_t size = 0;
  const std::int32_t status = query(bytes.size(), bytes.data(), &size);
  // The driver may report a size larger than the buffer. The bytes keep at most the buffer, while
  // the line records the driver's size, so the replay's size check matches the driver's. A failed
  // query keeps no bytes and a size of 0.
  bytes.resize(status == 0 ? std::min(size, bytes.size()) : 0);
  return Line({std::to_string(status), std::to_string(status == 0 ? size : 0), Hex(bytes)});
}

void AnswerOpenCL(OpenCL& opencl, const std::function<void(const std::string&)>& writeLine) {
  // The load line comes first, so a copy that crashes later still tells whether the library
  // loaded.
  const bool loaded = opencl.Load();
  writeLine(Line({"load", loaded ? "1" : "0"}));
  if (const std::optional<RuntimeVersion> version = opencl.LoadedVersion()) {
    writeLine(Line({"version", std::to_string(version->major), std::to_string(version->minor),
                    std::to_string(version->build), std::to_string(version->revision)}));
  }
  if (loaded) {
    std::uint32_t count = 0;
    // The count is asked first. A failure or a count of 0 skips the id query, and idsStatus then
    // repeats countStatus.
    const std::int32_t countStatus = opencl.GetPlatformIDs(0, nullptr, &count);
    std::vector<ClId> platforms;
    std::int32_t idsStatus = countStatus;
    if (countStatus == 0 && count > 0) {
      // The list is capped at kMaxIds, while the line records the driver's uncapped count; ParseCl
      // applies the same cap.
      platforms.assign(std::min(count, kMaxIds), nullptr);
      idsStatus = opencl.GetPlatformIDs(static_cast<std::uint32_t>(platforms.size()), platforms.data(), nullptr);
    }
    writeLine(Line({"platforms", std::to_string(countStatus), std::to_string(count), std::to_string(idsStatus)}));
    // After a failed id query no pinfo or devices lines follow, and ParseCl makes no platform
    // records, because it sizes the list only on status 0.
    if (idsStatus != 0) platforms.clear();
    // p is a position in the capped list; on the program's side PlatformId maps it to the id p +
    // 1.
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
      // A platform whose device ids failed writes no dinfo lines, and its record keeps an empty
      // device list.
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
  // "end" is written only after every other line; ParseCl and Note take it as the sign that the
  // copy finished.
  writeLine("end");
}

void AnswerDisplay(Display& display, const std::function<void(const std::string&)>& writeLine) {
  // Every size is written before the first name; the program's side pairs the two lists by
  // position.
  for (const MonitorSize& size : display.MonitorSizes()) {
    writeLine(Line({"size", std::to_string(size.width), std::to_string(size.height)}));
  }
  for (const std::wstring& name : display.MonitorNames()) writeLine(Line({"name", Hex(text::ToUtf8(name))}));
  writeLine("end");
}

// ---- The program's side: what came back ----

std::map<std::uint32_t, GlAnswer> ParseGl(const std::string& output) {
  std::map<std::uint32_t, GlAnswer> answers;
  // A line with the wrong tag or field count is skipped, not fatal; a later line for the same name
  // overwrites an earlier one.
  for (const std::string& line : CompleteLines(output)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 6 || f[0] != "gl") continue;
    const auto name = Number<std::uint32_t>(f[1]);
    const auto failure = Number<int>(f[2]);
    const auto error = Number<std::uint32_t>(f[3]);
    const std::optional<std::string> text = Unhex(f[5]);
    // The failure must lie between 0 and GlFailure::NoAnswer's value, and every field must read,
    // or the line is dropped.
    if (!name || !failure || *failure < 0 || *failure > static_cast<int>(GlFailure::NoAnswer) || !error || !text) {
      continue;
    }
    GlAnswer answer;
    answer.failure = static_cast<GlFailure>(*failure);
    answer.error = *error;
    // Any flag but "1" leaves the text absent, though its hex was still checked above.
    if (f[4] == "1") answer.text = text::FromUtf8(*text);
    answers[*name] = std::move(answer);
  }
  return answers;
}

// A recorded answer to one query; an unrecorded one defaults to kInvalidValue.
struct InfoAnswer {
  std::int32_t status = kInvalidValue;
  std::size_t size = 0;
  std::string bytes;
};

// devices holds one query map per device, sized from the devices line only when that line's id
// query succeeded.
struct PlatformRecord {
  std::map<std::uint32_t, InfoAnswer> info;
  std::int32_t devicesStatus = kInvalidValue;
  std::uint32_t deviceCount = 0;
  std::int32_t deviceIdsStatus = kInvalidValue;
  std::vector<std::map<std::uint32_t, InfoAnswer>> devices;
};

// The kNoPlatform defaults make an enumeration that was never reported answer as if no platform
// exists.
struct OpenCLRecord {
  bool loaded = false;
  std::optional<RuntimeVersion> version;
  std::int32_t countStatus = kNoPlatform;
  std::uint32_t platformCount = 0;
  std::int32_t idsStatus = kNoPlatform;
  std::vector<PlatformRecord> platforms;
};

// Reads the three fields RecordInfo wrote, starting at f[at], and needs exactly three after that
// index.
std::optional<InfoAnswer> ParseInfo(const std::vector<std::string>& f, std::size_t at) {
  if (f.size() != at + 3) return std::nullopt;
  const auto status = Number<std::int32_t>(f[at]);
  const auto size = Number<std::size_t>(f[at + 1]);
  std::optional<std::string> bytes = Unhex(f[at + 2]);
  if (!status || !size || !bytes) return std::nullopt;
  return InfoAnswer{*status, *size, std::move(*bytes)};
}

// The enumeration counts only when the copy got to its end; a copy that
// ended half way leaves only whether the library loaded.
OpenCLRecord ParseCl(const std::string& output) {
  // record keeps only the load and version lines, which count even when the copy stopped early;
  // whole keeps everything.
  OpenCLRecord record;
  OpenCLRecord whole;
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
      // The platform list is sized only here, so pinfo and devices lines are ignored unless a
      // successful platforms line came before them.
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
      // As with platforms, dinfo lines are kept only after a devices line whose id query
      // succeeded.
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
  // For example, a copy that crashed after "load 1" and "platforms 0 2 0" has no "end": the result
  // is loaded with countStatus kNoPlatform, so the replay reports no platform.
  return ended ? whole : record;
}

struct MonitorRecord {
  bool whole = false;
  std::vector<MonitorSize> sizes;
  std::vector<std::wstring> names;
};

MonitorRecord ParseMonitors(const std::string& output) {
  MonitorRecord record;
  for (const std::string& line : CompleteLines(output)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 3 && f[0] == "size") {
      const auto width = Number<std::int32_t>(f[1]);
      const auto height = Number<std::int32_t>(f[2]);
      // A size with an unreadable number is dropped, and so is a name with bad hex.
      if (width && height) record.sizes.push_back(MonitorSize{*width, *height});
    } else if (f.size() == 2 && f[0] == "name") {
      if (const std::optional<std::string> name = Unhex(f[1])) record.names.push_back(text::FromUtf8(*name));
    } else if (f.size() == 1 && f[0] == "end") {
      record.whole = true;
    }
  }
  // Half a list would pair sizes and names wrongly; none is the fallback.
  if (!record.whole) return MonitorRecord{};
  return record;
}

// Ids handed to the collection: small numbers that stand for a recorded
// platform (1 to 512) or device (platform number times 1024 plus the
// device's number). They are never given to a driver.
ClId PlatformId(std::size_t p) { return reinterpret_cast<ClId>(static_cast<std::uintptr_t>(p + 1)); }
// Platform 0, device 2 gives 1 * 1024 + 3 = 1027, and GetDeviceInfo reads 1027 back as 1 and 3.
// Device numbers stay below kMaxIds, which is below 1024, so they never spill into the platform
// part.
ClId DeviceId(std::size_t p, std::size_t d) {
  return reinterpret_cast<ClId>(static_cast<std::uintptr_t>((p + 1) * 1024 + d + 1));
}

// An unknown id or an unrecorded query gives kInvalidValue; a recorded failure is returned as the
// driver gave it.
std::int32_t ReplayInfo(const std::map<std::uint32_t, InfoAnswer>* recorded, std::uint32_t name, std::size_t size,
                        void* value, std::size_t* sizeReturned) {
  if (recorded == nullptr) return kInvalidValue;
  const auto found = recorded->find(name);
  if (found == recorded->end()) return kInvalidValue;
  const InfoAnswer& answer = found->second;
  if (answer.status != 0) return answer.status;
  if (value != nullptr) {
    // The check uses the driver's reported size: a recorded 20 bytes against a 16-byte buffer
    // gives kInvalidValue, as the driver would. A null value is a size query and skips the check.
    if (size < answer.size) return kInvalidValue;
    // The stored bytes number at most answer.size, and the check above made the buffer at least
    // that large.
    std::memcpy(value, answer.bytes.data(), answer.bytes.size());
  }
  if (sizeReturned != nullptr) *sizeReturned = answer.size;
  return 0;
}

// Truncates to whole seconds.
std::wstring Seconds(std::chrono::milliseconds bound) {
  return std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) + L" s";
}

}  // namespace

std::optional<int> Answer(const std::vector<std::wstring>& arguments, const Backends& backends,
                          const std::function<void(const std::string&)>& writeLine) {
  // Without the option the arguments are not a probe, and the caller runs as the program.
  if (arguments.empty() || arguments[0] != kOption) return std::nullopt;
  const std::wstring which = arguments.size() > 1 ? arguments[1] : L"";
  if (which == L"opengl" && backends.opengl) {
    std::vector<std::uint32_t> names;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
      const auto name = Number<std::uint32_t>(text::ToUtf8(arguments[i]));
      // Any argument that is not a number ends the copy with status 2 before the driver is asked.
      if (!name) return 2;
      names.push_back(*name);
    }
    AnswerOpenGL(*backends.opengl(), backends.window, names, writeLine);
    return 0;
  }
  if (which == L"opencl" && backends.opencl) {
    AnswerOpenCL(*backends.opencl(), writeLine);
    return 0;
  }
  if (which == L"display" && backends.display) {
    AnswerDisplay(*backends.display(), writeLine);
    return 0;
  }
  // An unknown probe name, or a backend that was not provided, also gives status 2.
  return 2;
}

// ---- The program's side ----

struct DriverProbes::Probe {
  // For incidents: "the OpenGL driver".
  std::wstring what;
  // What the report shows in its place.
  std::wstring fallback;
  // What the launcher is given: kOption, the probe name and its own arguments.
  std::vector<std::wstring> arguments;
  std::unique_ptr<RunningChild> child;
  std::chrono::steady_clock::time_point deadline;
  // Set once, when the copy is first awaited, and returned to every later caller.
  std::optional<ChildOutcome> outcome;
  // Makes Start run once; later calls leave the child and the deadline untouched.
  bool started = false;
  // Set by Note, and by IsolatedOpenGL when an extra name goes unanswered; it stops further OpenGL
  // copies.
  bool noted = false;

  void Start(ChildLauncher& launcher) {
    if (started) return;
    started = true;
    // The deadline runs from the start, so time the program spends collecting other things counts
    // against the bound.
    deadline = std::chrono::steady_clock::now() + bounds::kDriverProbe;
    // A null child is awaited as the default ChildOutcome, whose ending is NotStarted.
    child = launcher.Start(arguments);
  }
};

class DriverProbes::IsolatedOpenGL final : public OpenGL {
 public:
  explicit IsolatedOpenGL(DriverProbes& owner) : owner_(owner) {}

  GlAnswer GetString(std::uintptr_t, std::uint32_t name) override {
    // The first question waits for the OpenGL copy and parses its answers to the common names.
    if (!answers_) answers_ = ParseGl(owner_.Outcome(*owner_.gl_).output);
    const auto found = answers_->find(name);
    if (found != answers_->end()) return found->second;
    // Once the driver has been noted, nothing more is asked of it; the name gets NoAnswer.
    if (owner_.gl_->noted) return GlAnswer{GlFailure::NoAnswer, 0, std::nullopt};
    // A name beyond the common ones gets a copy of its own.
    Probe extra{owner_.gl_->what, owner_.gl_->fallback, {kOption, L"opengl", std::to_wstring(name)}, {}, {}, {},
                false, false};
    // The extra probe has its own deadline. Its address is neither gl_ nor cl_, so Outcome starts
    // only this copy, and Note may add an incident of its own under "opengl".
    extra.Start(owner_.launcher_);
    const std::map<std::uint32_t, GlAnswer> more = ParseGl(owner_.Outcome(extra).output);
    const auto answered = more.find(name);
    if (answered == more.end()) {
      // Noted already; the driver is not asked again in this run.
      owner_.gl_->noted = true;
      return GlAnswer{GlFailure::NoAnswer, 0, std::nullopt};
    }
    // Cached, so this name is never asked of a copy again.
    answers_->insert(*answered);
    return answered->second;
  }

 private:
  DriverProbes& owner_;
  std::optional<std::map<std::uint32_t, GlAnswer>> answers_;
};

class DriverProbes::IsolatedOpenCL final : public OpenCL {
 public:
  explicit IsolatedOpenCL(DriverProbes& owner) : owner_(owner) {}

  bool Load() override { return Record().loaded; }
  std::optional<RuntimeVersion> LoadedVersion() override { return Record().version; }

  // Follows the argument rules of the OpenCL enumeration: no output at all, or a buffer with zero
  // entries, gives kInvalidValue.
  std::int32_t GetPlatformIDs(std::uint32_t entries, ClId* platforms, std::uint32_t* count) override {
    const OpenCLRecord& record = Record();
    if (!record.loaded) return kNoPlatform;
    if ((platforms == nullptr && count == nullptr) || (platforms != nullptr && entries == 0)) return kInvalidValue;
    if (platforms == nullptr) {
      // The count is written only when the recorded count query succeeded.
      if (record.countStatus == 0) *count = record.platformCount;
      return record.countStatus;
    }
    if (record.idsStatus != 0) return record.idsStatus;
    // Fills at most entries ids, while count reports the driver's full count even when fewer fit.
    for (std::size_t p = 0; p < std::min<std::size_t>(entries, record.platforms.size()); ++p) {
      platforms[p] = PlatformId(p);
    }
    if (count != nullptr) *count = record.platformCount;
    return 0;
  }

  std::int32_t GetPlatformInfo(ClId platform, std::uint32_t name, std::size_t size, void* value,
                               std::size_t* sizeReturned) override {
    const PlatformRecord* recorded = Platform(platform);
    return ReplayInfo(recorded ? &recorded->info : nullptr, name, size, value, sizeReturned);
  }

  std::int32_t GetDeviceIDs(ClId platform, std::uint64_t type, std::uint32_t entries, ClId* devices,
                            std::uint32_t* count) override {
    const PlatformRecord* recorded = Platform(platform);
    // Only the enumeration of every device type was recorded.
    if (recorded == nullptr || type != kAllDeviceTypes) return kInvalidValue;
    if ((devices == nullptr && count == nullptr) || (devices != nullptr && entries == 0)) return kInvalidValue;
    if (devices == nullptr) {
      if (recorded->devicesStatus == 0) *count = recorded->deviceCount;
      return recorded->devicesStatus;
    }
    if (recorded->deviceIdsStatus != 0) return recorded->deviceIdsStatus;
    // Platform returned a record, so the id is at least 1 and the index cannot wrap.
    const std::size_t p = PlatformIndex(platform);
    for (std::size_t d = 0; d < std::min<std::size_t>(entries, recorded->devices.size()); ++d) {
      devices[d] = DeviceId(p, d);
    }
    if (count != nullptr) *count = recorded->deviceCount;
    return 0;
  }

  std::int32_t GetDeviceInfo(ClId device, std::uint32_t name, std::size_t size, void* value,
                             std::size_t* sizeReturned) override {
    const auto id = reinterpret_cast<std::uintptr_t>(device);
    const std::size_t p = id / 1024;
    // Decodes DeviceId. A platform id (1 to 512) gives p = 0 and fails the check below, so it
    // reads as an unknown device.
    const std::size_t d = id % 1024;
    const OpenCLRecord& record = Record();
    const std::map<std::uint32_t, InfoAnswer>* recorded = nullptr;
    if (p >= 1 && p <= record.platforms.size() && d >= 1 && d <= record.platforms[p - 1].devices.size()) {
      recorded = &record.platforms[p - 1].devices[d - 1];
    }
    return ReplayInfo(recorded, name, size, value, sizeReturned);
  }

 private:
  const OpenCLRecord& Record() {
    // Parsed once; the first call may wait for the copy, up to the probe's deadline.
    if (!record_) record_ = ParseCl(owner_.Outcome(*owner_.cl_).output);
    return *record_;
  }
  // Valid only for an id that Platform has already accepted.
  static std::size_t PlatformIndex(ClId platform) { return reinterpret_cast<std::uintptr_t>(platform) - 1; }
  const PlatformRecord* Platform(ClId platform) {
    const OpenCLRecord& record = Record();
    const auto id = reinterpret_cast<std::uintptr_t>(platform);
    if (id < 1 || id > record.platforms.size()) return nullptr;
    return &record.platforms[id - 1];
  }

  DriverProbes& owner_;
  std::optional<OpenCLRecord> record_;
};

class DriverProbes::IsolatedDisplay final : public Display {
 public:
  explicit IsolatedDisplay(DriverProbes& owner) : owner_(owner) {}
  std::vector<MonitorSize> MonitorSizes() override { return Record().sizes; }
  std::vector<std::wstring> MonitorNames() override { return Record().names; }

 private:
  const MonitorRecord& Record() {
    // The display probe is awaited without starting the driver copies.
    if (!record_) record_ = ParseMonitors(owner_.Outcome(*owner_.monitors_).output);
    return *record_;
  }

  DriverProbes& owner_;
  std::optional<MonitorRecord> record_;
};

// Each view keeps a reference to this object and reaches its probe through Outcome.
DriverProbes::DriverProbes(ChildLauncher& launcher, Incidents& incidents)
    : launcher_(launcher),
      incidents_(incidents),
      gl_(std::make_unique<Probe>()),
      cl_(std::make_unique<Probe>()),
      monitors_(std::make_unique<Probe>()),
      openglView_(std::make_unique<IsolatedOpenGL>(*this)),
      openclView_(std::make_unique<IsolatedOpenCL>(*this)),
      displayView_(std::make_unique<IsolatedDisplay>(*this)) {
  gl_->what = L"the OpenGL driver";
  gl_->fallback = L"its values are \"?\"";
  gl_->arguments = {kOption, L"opengl"};
  // The common names go on the command line, so one copy answers all four.
  for (const std::uint32_t name : kCommonGlNames) gl_->arguments.push_back(std::to_wstring(name));
  cl_->what = L"the OpenCL runtime";
  cl_->fallback = L"no OpenCL device is reported";
  cl_->arguments = {kOption, L"opencl"};
  monitors_->what = L"the display";
  monitors_->fallback = L"no monitor is reported";
  monitors_->arguments = {kOption, L"display"};
}

DriverProbes::~DriverProbes() = default;

OpenGL& DriverProbes::opengl() { return *openglView_; }
OpenCL& DriverProbes::opencl() { return *openclView_; }
Display& DriverProbes::display() { return *displayView_; }

void DriverProbes::StartAll() {
  // Start is a no-op for a probe already started, so calling this again changes nothing.
  for (Probe* probe : {gl_.get(), cl_.get(), monitors_.get()}) probe->Start(launcher_);
}

const ChildOutcome& DriverProbes::Outcome(Probe& probe) {
  // A question to either driver starts all three copies; the monitors alone
  // do not set the drivers up for nothing.
  if (&probe == gl_.get() || &probe == cl_.get()) StartAll();
  // A monitors question reaches only this line and starts only its own copy.
  probe.Start(launcher_);
  if (!probe.outcome) {
    // An empty whileWaiting_ is replaced by a no-op. The child is awaited only once, because the
    // outcome is cached.
    probe.outcome = probe.child ? probe.child->Await(probe.deadline, whileWaiting_ ? whileWaiting_ : [] {})
                                : ChildOutcome{};
    probe.child.reset();
    // Runs once per probe, because later calls find the outcome cached.
    Note(probe, *probe.outcome);
  }
  return *probe.outcome;
}

void DriverProbes::Note(Probe& probe, const ChildOutcome& outcome) {
  // A copy that ended badly after it had answered everything cost nothing.
  bool complete = false;
  // The OpenGL output has no "end", so it counts as complete when every name after the probe name
  // was answered.
  if (probe.arguments.size() > 1 && probe.arguments[1] == L"opengl") {
    const std::map<std::uint32_t, GlAnswer> answers = ParseGl(outcome.output);
    complete = std::all_of(probe.arguments.begin() + 2, probe.arguments.end(), [&](const std::wstring& name) {
      const auto number = Number<std::uint32_t>(text::ToUtf8(name));
      return number && answers.count(*number) != 0;
    });
  } else {
    const std::vector<std::string> lines = CompleteLines(outcome.output);
    // The OpenCL and display output counts as complete only when its last whole line is "end".
    complete = !lines.empty() && lines.back() == "end";
  }
  // A complete answer notes nothing, even when the copy crashed or timed out after it.
  if (complete) return;
  probe.noted = true;
  std::wstring line = probe.what;
  std::wstring how;
  switch (outcome.ending) {
    case Ending::Answered:
      line += L" gave an incomplete answer";
      how = L"incomplete";
      break;
    case Ending::TimedOut:
      line += L" did not answer within " + Seconds(bounds::kDriverProbe);
      how = L"timed-out";
      break;
    case Ending::Crashed:
      line += L" ended the process that asked it (" + outcome.detail + L")";
      how = L"crashed";
      break;
    case Ending::NotStarted:
      line += L" could not be asked: no process could be started to ask it";
      how = L"not-started";
      break;
  }
  // The incident is filed under the probe name, such as "opencl", with the kind of ending and a
  // message such as "the OpenCL runtime did not answer within N s; no OpenCL device is reported".
  incidents_.Add(probe.arguments.size() > 1 ? probe.arguments[1] : L"", how, line + L"; " + probe.fallback);
}

}  // namespace platform::probe
