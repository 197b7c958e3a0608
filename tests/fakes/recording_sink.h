// Records what a collection reports while it runs.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "model/notifier.h"

namespace fakes {

// Records every call by kind, in order. Resets and finishes share one list, tagged with a prefix,
// so their relative order is kept. NotifyFailure adds to both notices and details, so when plain
// Notify calls are mixed in, a detail's index differs from its notice's.
class RecordingSink final : public CollectionSink {
 public:
  using Result = std::tuple<std::wstring, std::wstring, InfoCategory>;
  std::vector<std::wstring> progress;
  std::vector<std::wstring> statusChanges;  // "reset:..." and "finish:..."
  std::vector<Result> results;
  std::vector<std::wstring> notices;
  std::vector<std::wstring> details;  // of the failures among the notices

  void ShowProgress(std::wstring d) override { progress.push_back(std::move(d)); }
  void ResetStatus(std::wstring d) override { statusChanges.push_back(L"reset:" + d); }
  void FinishStatus(std::wstring d) override { statusChanges.push_back(L"finish:" + d); }
  void AddResult(std::wstring d, std::wstring v, InfoCategory c) override { results.emplace_back(d, v, c); }
  void Notify(const std::wstring& message) override { notices.push_back(message); }
  void NotifyFailure(const std::wstring& message, const std::wstring& detail) override {
    notices.push_back(message);
    details.push_back(detail);
  }
};

}  // namespace fakes
