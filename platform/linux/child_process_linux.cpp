#include "platform/linux/child_process_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "base/utf.h"
#include "platform/linux/file_descriptor.h"
#include "platform/time_bounds.h"

extern char** environ;

namespace platform::linux_backend {

namespace {

// Far more than any driver's answers; a copy that writes more is broken.
constexpr std::size_t kMaxOutput = 64u << 20;

std::wstring EndingOf(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = sigabbrev_np(signal);
    return L"signal " + std::to_wstring(signal) + (name ? L", SIG" + text::FromUtf8(name) : L"");
  }
  return L"exit status " + std::to_wstring(WEXITSTATUS(status));
}

class SpawnedChild final : public probe::RunningChild {
 public:
  SpawnedChild(pid_t pid, int output) : pid_(pid), output_(output) {}
  SpawnedChild(const SpawnedChild&) = delete;
  SpawnedChild& operator=(const SpawnedChild&) = delete;
  ~SpawnedChild() override { Stop(); }

  probe::ChildOutcome Await(std::chrono::steady_clock::time_point deadline,
                            const std::function<bool(const std::string&)>& answered,
                            const std::function<void()>& whileWaiting) override {
    probe::ChildOutcome outcome;
    int status = 0;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      const auto left = deadline > now ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                                       : std::chrono::milliseconds(0);
      // The copies run side by side, so one may be looked at only after its
      // bound has passed: what it wrote meanwhile is read all the same.
      if (!Read(std::min(left, std::chrono::milliseconds(bounds::kBusyTick)))) {
        outcome.ending = probe::Ending::Crashed;
        outcome.detail = L"it wrote far more than any answer";
        return outcome;
      }
      // Its output closes only once the kernel has taken its memory apart,
      // which for a driver's compiler takes milliseconds nobody needs.
      if (answered(received_)) {
        outcome.ending = probe::Ending::Answered;
        outcome.output = std::move(received_);
        return outcome;
      }
      // A copy that closed its output may still hang on its way out.
      if (!open_ && Reaped(status)) break;
      if (left.count() == 0) {
        Stop();
        outcome.ending = probe::Ending::TimedOut;
        outcome.output = std::move(received_);
        return outcome;
      }
      whileWaiting();
    }
    outcome.output = std::move(received_);
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.ending = clean ? probe::Ending::Answered : probe::Ending::Crashed;
    if (!clean) outcome.detail = EndingOf(status);
    return outcome;
  }

 private:
  // Takes what the copy has written, waiting up to `wait` for the first of
  // it; false when it wrote too much to be an answer.
  bool Read(std::chrono::milliseconds wait) {
    if (!open_) {
      // The copy closed its output on its way out; it is looked at again
      // in a moment rather than a whole tick later.
      if (wait.count() > 0) ::poll(nullptr, 0, 1);
      return true;
    }
    pollfd ready{output_.get(), POLLIN, 0};
    int timeout = static_cast<int>(wait.count());
    while (open_ && ::poll(&ready, 1, timeout) > 0) {
      char buffer[65536];
      const ssize_t got = ::read(output_.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        open_ = false;
        break;
      }
      received_.append(buffer, static_cast<std::size_t>(got));
      if (received_.size() > kMaxOutput) {
        Stop();
        return false;
      }
      timeout = 0;
    }
    return true;
  }

  // True once the copy has ended, with its status.
  bool Reaped(int& status) {
    if (pid_ <= 0) return true;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) return false;
    pid_ = -1;
    if (ended < 0) status = 0;
    return true;
  }

  // Ends the copy without waiting for the kernel to take it apart, which
  // for a driver's compiler takes milliseconds, and for a copy stuck in a
  // driver's call into the kernel may never end: a thread of its own reaps
  // it, and the program may end before that.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      try {
        std::thread([pid = pid_] {
          while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
          }
        }).detach();
      } catch (const std::system_error&) {
        // No thread to be had: the copy stays a zombie until the program ends.
      }
    }
    pid_ = -1;
  }

  pid_t pid_;
  FileDescriptor output_;
  bool open_ = true;
  std::string received_;
};

// posix_spawn's file actions, released whichever way Start returns.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
};

}  // namespace

std::string ProgramBeside(const std::string& self, const std::string& name) {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::canonical(self, failed);
  if (failed || name.empty() || name.find('/') != std::string::npos) return self;
  const std::filesystem::path beside = program.parent_path() / name;
  if (!std::filesystem::is_regular_file(beside, failed) || ::access(beside.c_str(), X_OK) != 0) return self;
  return beside.string();
}

ChildProcessLauncher::ChildProcessLauncher(std::string program) : program_(std::move(program)) {}

std::unique_ptr<probe::RunningChild> ChildProcessLauncher::Start(const std::vector<std::wstring>& arguments) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return nullptr;
  FileDescriptor readEnd(pipe[0]);
  FileDescriptor writeEnd(pipe[1]);

  std::vector<std::string> texts{program_};
  for (const std::wstring& argument : arguments) texts.push_back(text::ToUtf8(argument));
  std::vector<char*> argv;
  for (std::string& argument : texts) argv.push_back(argument.data());
  argv.push_back(nullptr);

  FileActions files;
  posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files.actions, writeEnd.get(), 1);
  posix_spawn_file_actions_addopen(&files.actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn, unlike fork, is safe in a program whose other threads
  // (Qt's, a driver's) may hold locks.
  if (::posix_spawn(&pid, program_.c_str(), &files.actions, nullptr, argv.data(), environ) != 0) return nullptr;
  return std::make_unique<SpawnedChild>(pid, readEnd.Release());
}

}  // namespace platform::linux_backend
