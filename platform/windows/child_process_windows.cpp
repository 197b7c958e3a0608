#include "platform/windows/child_process_windows.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/text.h"
#include "platform/time_bounds.h"
#include "platform/windows/process_windows.h"

namespace platform::windows_backend {

namespace {

// Far more than any driver's answers; a copy that writes more is broken.
constexpr std::size_t kMaxOutput = 64u << 20;
// The pipe holds a whole answer, so the copy never waits for us to read.
constexpr DWORD kPipeBytes = 1u << 20;

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&&) = delete;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

std::wstring EndingOf(DWORD code) {
  // Exception codes have the top bits of an error severity.
  if (code >= 0xC0000000u) return L"exception 0x" + text::Hex8(code);
  return L"exit status " + std::to_wstring(code);
}

class SpawnedChild final : public probe::RunningChild {
 public:
  SpawnedChild(HANDLE process, HANDLE output) : process_(process), output_(output) {}
  ~SpawnedChild() override { Stop(); }

  probe::ChildOutcome Await(std::chrono::steady_clock::time_point deadline,
                            const std::function<bool(const std::string&)>& answered,
                            const std::function<void()>& whileWaiting) override {
    probe::ChildOutcome outcome;
    for (;;) {
      if (!Read()) {
        Stop();
        outcome.ending = probe::Ending::Crashed;
        outcome.detail = L"it wrote far more than any answer";
        return outcome;
      }
      if (answered(received_)) {
        outcome.ending = probe::Ending::Answered;
        outcome.output = std::move(received_);
        return outcome;
      }
      const auto now = std::chrono::steady_clock::now();
      const auto left = deadline > now ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                                       : std::chrono::milliseconds(0);
      if (WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) {
        // Whatever it wrote before it ended is in the pipe, which holds less
        // than the most we take.
        Read();
        DWORD code = 1;
        GetExitCodeProcess(process_.get(), &code);
        ended_ = true;
        outcome.output = std::move(received_);
        outcome.ending = code == 0 ? probe::Ending::Answered : probe::Ending::Crashed;
        if (code != 0) outcome.detail = EndingOf(code);
        return outcome;
      }
      if (left.count() == 0) {
        Read();
        Stop();
        outcome.ending = probe::Ending::TimedOut;
        outcome.output = std::move(received_);
        return outcome;
      }
      const auto wait = std::min(left, std::chrono::milliseconds(bounds::kBusyTick));
      WaitForSingleObject(process_.get(), static_cast<DWORD>(wait.count()));
      whileWaiting();
    }
  }

 private:
  // Takes what is in the pipe; false when the copy wrote too much.
  bool Read() {
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(output_.get(), nullptr, 0, nullptr, &available, nullptr) || available == 0) return true;
      std::string buffer(std::min<DWORD>(available, 65536), '\0');
      DWORD got = 0;
      if (!ReadFile(output_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) || got == 0) {
        return true;
      }
      received_.append(buffer.data(), got);
      if (received_.size() > kMaxOutput) return false;
    }
  }

  void Stop() {
    if (ended_) return;
    ended_ = true;
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), INFINITE);
  }

  Handle process_;
  Handle output_;
  bool ended_ = false;
  std::string received_;
};

}  // namespace

std::wstring QuoteCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) {
    if (!line.empty()) line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += argument;
      continue;
    }
    // Backslashes count only before a quotation mark: there they are
    // doubled, and the mark itself is escaped.
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

std::unique_ptr<probe::RunningChild> ChildProcessLauncher::Start(const std::vector<std::wstring>& arguments) {
  const std::wstring program = WindowsProcess().ExecutablePath();
  if (program.empty()) return nullptr;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, kPipeBytes)) return nullptr;
  Handle output(readEnd);
  Handle input(writeEnd);
  // Only the copy's end is handed down.
  SetHandleInformation(output.get(), HANDLE_FLAG_INHERIT, 0);
  Handle nothing(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr));

  std::vector<std::wstring> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::wstring commandLine = QuoteCommandLine(all);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing.get();
  startup.hStdOutput = input.get();
  startup.hStdError = nothing.get();
  PROCESS_INFORMATION started{};
  // No console: the copy writes to the pipe only, and a console of its own
  // (even a hidden one) is one more process, conhost.exe, started for each
  // copy of the report command.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &started)) {
    return nullptr;
  }
  CloseHandle(started.hThread);
  return std::make_unique<SpawnedChild>(started.hProcess, output.Release());
}

}  // namespace platform::windows_backend
