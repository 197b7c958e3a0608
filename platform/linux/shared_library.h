// A library the program opens when it first needs it instead of linking it.
// A linked library's names join the program's global scope, which every
// symbol lookup of every library loaded later searches before that
// library's own: a driver's compiler (PoCL's LLVM, Mesa's) makes tens of
// thousands of lookups, and a copy of the program asking OpenCL spent a
// quarter more for the X and EGL libraries it never calls. Opened here, the
// library keeps its names to itself. It stays loaded to the end of the
// process, as a linked one would.
#pragma once

#include <dlfcn.h>

namespace platform::linux_backend {

class SharedLibrary {
 public:
  // `name` is the library's soname, looked up as the program's own
  // libraries are.
  explicit SharedLibrary(const char* name) : handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}

  bool Loaded() const { return handle_ != nullptr; }

  // Points `function` at the library's `name` (or at one of the libraries
  // it needs); false, and null, when there is none.
  template <typename Function>
  bool Bind(const char* name, Function& function) const {
    function = handle_ != nullptr ? reinterpret_cast<Function>(::dlsym(handle_, name)) : nullptr;
    return function != nullptr;
  }

 private:
  void* handle_;
};

}  // namespace platform::linux_backend
