// The strings of the OpenGL driver, asked through EGL on a context that needs
// no window: the driver of the user's display where there is one, Mesa's
// surfaceless platform where there is none.
#pragma once

#include <memory>
#include <string>

#include "platform/opengl.h"

namespace platform::linux_backend {

class EglOpenGL final : public OpenGL {
 public:
  EglOpenGL();
  EglOpenGL(const EglOpenGL&) = delete;
  EglOpenGL& operator=(const EglOpenGL&) = delete;
  ~EglOpenGL() override;

  // Makes a compatibility-profile context on the display's platform
  // (Wayland, else X11, else Mesa's surfaceless; the default display where
  // EGL has no platforms) and asks the string; the context stays current for
  // the next string. The window handle is not needed.
  // Failures map onto the Windows steps: display or initialisation (or no
  // glvnd libraries installed) DeviceContext, configuration ChoosePixelFormat, pbuffer SetPixelFormat,
  // context CreateContext, making it current MakeCurrent.
  GlAnswer GetString(std::uintptr_t window, std::uint32_t name) override;

  // The platform of the display the strings came from ("wayland", "x11",
  // "surfaceless", "default"); empty before the first question or when no
  // display could be initialised.
  std::string Platform() const;

 private:
  // The display stays initialised, and the context current, from the first
  // question to the end: Mesa loads and sets up its driver at every
  // initialisation, and a context costs llvmpipe several milliseconds, while
  // the strings a context gives do not change.
  struct Display;
  std::unique_ptr<Display> display_;
};

}  // namespace platform::linux_backend
