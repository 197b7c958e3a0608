// The OpenCL runtime asked in a copy: the copy enumerates the platforms and
// devices and records every answer the collection asks for, and the
// program's side replays them to the collection as the runtime would give
// them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/opencl.h"

namespace platform::probe {

// The copy's side.
void AnswerOpenCL(OpenCL& opencl, const std::function<void(const std::string&)>& writeLine);

// The program's side, from what the copy wrote. Ids handed to the collection
// are small numbers that stand for a recorded platform or device; they are
// never given to a driver. The enumeration counts only when the copy got to
// its end; a copy that ended half way leaves only whether the library loaded.
class ReplayedOpenCL final : public OpenCL {
 public:
  ReplayedOpenCL(std::function<void()> start, std::function<const std::string&()> output);
  ~ReplayedOpenCL() override;

  void Prepare() override { start_(); }
  bool Load() override;
  std::optional<RuntimeVersion> LoadedVersion() override;
  std::int32_t GetPlatformIDs(std::uint32_t entries, ClId* platforms, std::uint32_t* count) override;
  std::int32_t GetPlatformInfo(ClId platform, std::uint32_t name, std::size_t size, void* value,
                               std::size_t* sizeReturned) override;
  std::int32_t GetDeviceIDs(ClId platform, std::uint64_t type, std::uint32_t entries, ClId* devices,
                            std::uint32_t* count) override;
  std::int32_t GetDeviceInfo(ClId device, std::uint32_t name, std::size_t size, void* value,
                             std::size_t* sizeReturned) override;

  struct Record;

 private:
  const Record& Recorded();

  std::function<void()> start_;
  std::function<const std::string&()> output_;
  std::unique_ptr<Record> record_;
};

}  // namespace platform::probe
