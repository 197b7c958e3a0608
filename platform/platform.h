// The bundle of interfaces through which the core reaches the machine. The
// program makes the host bundle once; tests hand the core fakes instead.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/incidents.h"
#include "platform/memory.h"
#include "platform/opencl.h"
#include "platform/opengl.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/version_info.h"
#include "platform/wmi.h"
#include "platform/xml_reader.h"

namespace platform {

struct Platform {
  XmlFactory& xml;
  Process& process;
  Console& console;
  Registry& registry;
  FileSystem& files;
  VersionResources& versions;
  Wmi& wmi;
  Cpu& cpu;
  Memory& memory;
  Security& security;
  Display& display;
  OpenGL& opengl;
  OpenCL& opencl;
  Clock& clock;
  OutputFiles& outputs;
};

// Owns the backends of the machine the program runs on.
class HostPlatform {
 public:
  virtual ~HostPlatform() = default;
  virtual Platform& Get() = 0;
  // What the backends could not answer so far in this run.
  virtual const Incidents& Seen() = 0;
  // Runs every so often while a driver's answer is awaited, so that a window
  // can move its busy row.
  virtual void WhileWaiting(std::function<void()> tick) = 0;
};

std::unique_ptr<HostPlatform> CreateHostPlatform();

#if !defined(_WIN32)
// The host of a Linux machine whose files scripts/capture-machine captured
// below `root`: its processors, memory, disks, volumes, video controllers,
// firmware tables and operating system are read there instead of from this
// machine. The processor's instructions, the drivers (OpenGL, OpenCL, the X
// server), the Wine prefix and the clock stay this machine's.
std::unique_ptr<HostPlatform> CreateCapturedHostPlatform(const std::filesystem::path& root);

// The host of this machine whose copies asking the drivers run
// `probeProgram`, a program of the same build beside the running one that
// answers them (AnswerDriverProbe) first thing, when it is there; else the
// running program, as CreateHostPlatform's do. A copy carries every library
// its program links in the scope that the driver's own symbol lookups search
// first: a copy of the windowed program would load all of Qt.
std::unique_ptr<HostPlatform> CreateHostPlatform(const std::string& probeProgram);
#endif

// The host asks drivers that may hang or crash through copies of the running
// program. When `arguments` (without the program's name) are those of such a
// copy, this answers on standard output and returns the exit status; nothing
// otherwise. Every program that makes the host bundle calls it first.
std::optional<int> AnswerDriverProbe(const std::vector<std::wstring>& arguments);

}  // namespace platform
