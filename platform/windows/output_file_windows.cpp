#include "platform/windows/output_file_windows.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform::windows_backend {

namespace {

bool HasNul(const std::wstring& path) { return path.find(L'\0') != std::wstring::npos; }

// The system's text for an error code, without the line end it comes with.
std::wstring SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text.empty() ? L"error " + std::to_wstring(error) : text;
}

class HandleFile final : public OutputFile {
 public:
  explicit HandleFile(HANDLE handle) : handle_(handle) {}
  HandleFile(const HandleFile&) = delete;
  HandleFile& operator=(const HandleFile&) = delete;
  ~HandleFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  HANDLE Handle() const { return handle_; }

  bool Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) {
      reason_ = SystemMessage(ERROR_INVALID_HANDLE);
      return false;
    }
    while (!bytes.empty()) {
      // WriteFile takes a 32-bit count; larger texts go in pieces.
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD wrote = 0;
      if (!WriteFile(handle_, bytes.data(), piece, &wrote, nullptr)) {
        reason_ = SystemMessage(GetLastError());
        return false;
      }
      if (wrote == 0) {
        reason_ = SystemMessage(ERROR_DISK_FULL);
        return false;
      }
      bytes.remove_prefix(wrote);
    }
    return true;
  }

  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) {
      reason_ = SystemMessage(ERROR_INVALID_HANDLE);
      return false;
    }
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    // A full disk or a lost network share may show only when the cached
    // data are written out; flushing first lets that be reported.
    const bool stored = FlushFileBuffers(handle) != 0;
    if (!stored) reason_ = SystemMessage(GetLastError());
    const bool closed = CloseHandle(handle) != 0;
    if (stored && !closed) reason_ = SystemMessage(GetLastError());
    return stored && closed;
  }

  std::wstring FailureReason() const override { return reason_; }

 private:
  HANDLE handle_;
  std::wstring reason_;
};

// A symbolic link or a junction; other reparse points, such as the
// placeholders of a cloud-synchronised folder, are ordinary files to write.
bool IsLink(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return false;
  return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (info.ReparseTag == IO_REPARSE_TAG_SYMLINK || info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

}  // namespace

std::unique_ptr<OutputFile> Win32OutputFiles::Create(const std::wstring& path) {
  if (path.empty() || HasNul(path)) {
    reason_ = L"the name is empty or holds a NUL character";
    return nullptr;
  }
  // The name is opened as it stands, a link as the link itself, and emptied
  // only once it is known to be a disk file: CREATE_ALWAYS would follow a
  // link and empty its target.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    reason_ = SystemMessage(GetLastError());
    return nullptr;
  }
  auto file = std::make_unique<HandleFile>(handle);
  if (GetFileType(file->Handle()) != FILE_TYPE_DISK) {
    reason_ = L"the name stands for a device or a pipe, not a file";
    return nullptr;
  }
  if (IsLink(file->Handle())) {
    reason_ = L"a symbolic link stands at that name, and the report is never written through one";
    return nullptr;
  }
  if (!SetEndOfFile(file->Handle())) {
    reason_ = SystemMessage(GetLastError());
    return nullptr;
  }
  return file;
}

std::wstring Win32OutputFiles::FullPath(const std::wstring& path) {
  if (path.empty() || HasNul(path)) return path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  while (size != 0) {
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (got < size) {
      if (got == 0) break;
      full.resize(got);
      return full;
    }
    // The current directory changed between the two calls; ask again.
    size = got;
  }
  return path;
}

}  // namespace platform::windows_backend
