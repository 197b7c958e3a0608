// Fuzzes the requirements reader end to end: the bytes become a requirements
// file read by the real libxml2 reader, and what it gives is checked against
// a model of collected values.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/utf.h"
#include "fakes/temp_dir.h"
#include "platform/linux/xml_reader_linux.h"
#include "report/requirements.h"

namespace {

struct Workspace {
  Workspace() {
    model.AddResult(L"Total physical memory", L"24105MB", CategoryHardware);
    model.AddResult(L"OpenGL version", L"4.5 (Compatibility Profile) Mesa 22.3.6", CategoryHardware);
    model.AddResult(L"Free space", L"?", CategoryHardware);
  }
  fakes::TempDir scratch{"veloinspect-fuzz"};
  const std::filesystem::path path = scratch.Path() / "requirements.xml";
  CSysInfo model;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Workspace workspace;
  {
    std::ofstream file(workspace.path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::linux_backend::LibXmlFactory factory;
  report::RequirementsError error;
  const auto requirements = report::ReadRequirements(factory, text::FromUtf8(workspace.path.string()), error);
  // A file is either read whole or refused with a reason.
  if (!requirements) {
    if (error.text.empty()) std::abort();
    return 0;
  }
  const auto findings = report::CheckRequirements(*requirements, workspace.model.results, {2026, 12, 13});
  if (findings.size() != requirements->size()) std::abort();
  for (const report::Finding& finding : findings) {
    if (report::FindingLine(finding).empty()) std::abort();
  }
  return 0;
}
