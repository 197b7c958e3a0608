// A call into the kernel that may never return, such as statvfs on a network
// file system whose server is gone, made on a thread of its own and waited
// for only so long.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::linux_backend {

// The call's result, or nothing when `bound` passes first (or no thread can
// be had). A call that has not returned by then is left to finish on its
// own: one stuck in the kernel cannot be stopped, and the process may still
// end while it waits. The call must own everything it uses.
template <typename T>
std::optional<T> CallWithin(std::chrono::milliseconds bound, std::function<T()> call) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<T> result;
  };
  const auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, call = std::move(call)] {
      T result = call();
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->result = std::move(result);
      shared->finished = true;
      shared->done.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  if (!shared->done.wait_for(lock, bound, [&] { return shared->finished; })) return std::nullopt;
  return std::move(shared->result);
}

}  // namespace platform::linux_backend
