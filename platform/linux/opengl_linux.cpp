#include "platform/linux/opengl_linux.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "platform/linux/shared_library.h"

namespace platform::linux_backend {

namespace {

// The calls made into glvnd's EGL and OpenGL libraries, which are opened at
// the first question rather than linked (see shared_library.h).
struct EglCalls {
  decltype(&::eglQueryString) queryString = nullptr;
  decltype(&::eglGetProcAddress) getProcAddress = nullptr;
  decltype(&::eglGetDisplay) getDisplay = nullptr;
  decltype(&::eglInitialize) initialize = nullptr;
  decltype(&::eglTerminate) terminate = nullptr;
  decltype(&::eglChooseConfig) chooseConfig = nullptr;
  decltype(&::eglCreatePbufferSurface) createPbufferSurface = nullptr;
  decltype(&::eglDestroySurface) destroySurface = nullptr;
  decltype(&::eglQueryAPI) queryApi = nullptr;
  decltype(&::eglBindAPI) bindApi = nullptr;
  decltype(&::eglCreateContext) createContext = nullptr;
  decltype(&::eglDestroyContext) destroyContext = nullptr;
  decltype(&::eglMakeCurrent) makeCurrent = nullptr;
  decltype(&::glGetString) getString = nullptr;
  decltype(&::glGetError) getError = nullptr;
};

std::optional<EglCalls> OpenEgl() {
  static const SharedLibrary egl("libEGL.so.1");
  static const SharedLibrary gl("libOpenGL.so.0");
  EglCalls c;
  const bool bound = egl.Bind("eglQueryString", c.queryString) && egl.Bind("eglGetProcAddress", c.getProcAddress) &&
                     egl.Bind("eglGetDisplay", c.getDisplay) && egl.Bind("eglInitialize", c.initialize) &&
                     egl.Bind("eglTerminate", c.terminate) && egl.Bind("eglChooseConfig", c.chooseConfig) &&
                     egl.Bind("eglCreatePbufferSurface", c.createPbufferSurface) &&
                     egl.Bind("eglDestroySurface", c.destroySurface) && egl.Bind("eglQueryAPI", c.queryApi) &&
                     egl.Bind("eglBindAPI", c.bindApi) && egl.Bind("eglCreateContext", c.createContext) &&
                     egl.Bind("eglDestroyContext", c.destroyContext) && egl.Bind("eglMakeCurrent", c.makeCurrent) &&
                     gl.Bind("glGetString", c.getString) && gl.Bind("glGetError", c.getError);
  if (!bound) return std::nullopt;
  return c;
}

// The calls, or null where glvnd's libraries are not installed.
const EglCalls* Egl() {
  static const std::optional<EglCalls> calls = OpenEgl();
  return calls ? &*calls : nullptr;
}

bool HasExtension(const char* extensions, std::string_view name) {
  std::string_view list = extensions == nullptr ? std::string_view() : std::string_view(extensions);
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    if (list.substr(0, space) == name) return true;
    list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
  }
  return false;
}

struct Platform {
  EGLenum id;
  const char* name;
  const char* extensions[2];  // either one offers the platform
};

// The platform of the display the user sees, whose driver is the one that
// serves its applications: with the proprietary NVIDIA driver, glvnd hands
// an X11 or Wayland display to NVIDIA's EGL, where Mesa's surfaceless
// platform would only ever find Mesa's software renderer. Surfaceless
// (Mesa's, which needs no window system) only without a display, and the
// default display where EGL offers no platforms at all.
constexpr Platform kWayland = {EGL_PLATFORM_WAYLAND_KHR, "wayland",
                               {"EGL_KHR_platform_wayland", "EGL_EXT_platform_wayland"}};
constexpr Platform kX11 = {EGL_PLATFORM_X11_KHR, "x11", {"EGL_KHR_platform_x11", "EGL_EXT_platform_x11"}};
constexpr Platform kSurfaceless = {EGL_PLATFORM_SURFACELESS_MESA, "surfaceless",
                                   {"EGL_MESA_platform_surfaceless", "EGL_MESA_platform_surfaceless"}};

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

struct OpenedDisplay {
  EGLDisplay display = EGL_NO_DISPLAY;
  const char* platform = nullptr;
  EGLint major = 0;
  EGLint minor = 0;
};

// The first of the platforms that gives a display EGL can initialise. A
// platform's EGL_DEFAULT_DISPLAY is the connection named by WAYLAND_DISPLAY
// or DISPLAY, which EGL opens itself.
OpenedDisplay OpenDisplay(const EglCalls& egl) {
  const char* client = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const auto getPlatformDisplay =
      HasExtension(client, "EGL_EXT_platform_base")
          ? reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.getProcAddress("eglGetPlatformDisplayEXT"))
          : nullptr;
  std::vector<const Platform*> candidates;
  if (IsSet("WAYLAND_DISPLAY")) candidates.push_back(&kWayland);
  if (IsSet("DISPLAY")) candidates.push_back(&kX11);
  candidates.push_back(&kSurfaceless);
  OpenedDisplay opened;
  if (getPlatformDisplay != nullptr) {
    for (const Platform* platform : candidates) {
      if (!HasExtension(client, platform->extensions[0]) && !HasExtension(client, platform->extensions[1])) continue;
      const EGLDisplay display = getPlatformDisplay(platform->id, EGL_DEFAULT_DISPLAY, nullptr);
      if (display == EGL_NO_DISPLAY) continue;
      if (egl.initialize(display, &opened.major, &opened.minor) == EGL_TRUE) {
        opened.display = display;
        opened.platform = platform->name;
        return opened;
      }
    }
  }
  const EGLDisplay display = egl.getDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && egl.initialize(display, &opened.major, &opened.minor) == EGL_TRUE) {
    opened.display = display;
    opened.platform = "default";
  }
  return opened;
}

}  // namespace

namespace {

// One current context and what it was made from. The destructor takes it
// down in the reverse order, whichever step failed.
class EglContext {
 public:
  EglContext(const EglCalls& egl, EGLDisplay display, EGLint major, EGLint minor)
      : egl_(egl), display_(display), major_(major), minor_(minor) {}
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  ~EglContext() {
    if (current_) egl_.makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) egl_.destroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) egl_.destroySurface(display_, surface_);
    // The bound API is the thread's state; give back what the caller had.
    if (previousApi_ != EGL_NONE) egl_.bindApi(previousApi_);
  }

  GlFailure MakeCurrent() {
    const char* extensions = egl_.queryString(display_, EGL_EXTENSIONS);
    const bool surfaceless = HasExtension(extensions, "EGL_KHR_surfaceless_context");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (egl_.chooseConfig(display_, configAttributes, &config, 1, &configs) != EGL_TRUE || configs < 1) {
      return GlFailure::ChoosePixelFormat;
    }
    if (!surfaceless) {
      const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      surface_ = egl_.createPbufferSurface(display_, config, pbufferAttributes);
      if (surface_ == EGL_NO_SURFACE) return GlFailure::SetPixelFormat;
    }

    previousApi_ = egl_.queryApi();
    if (egl_.bindApi(EGL_OPENGL_API) != EGL_TRUE) return GlFailure::CreateContext;
    // A core profile has no GL_EXTENSIONS string; the profile can be named
    // only from EGL 1.5 or with the context creation extension.
    const bool profiles = major_ > 1 || minor_ >= 5 || HasExtension(extensions, "EGL_KHR_create_context");
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    const EGLint none[] = {EGL_NONE};
    context_ = egl_.createContext(display_, config, EGL_NO_CONTEXT, profiles ? compatibility : none);
    if (context_ == EGL_NO_CONTEXT) return GlFailure::CreateContext;

    if (egl_.makeCurrent(display_, surface_, surface_, context_) != EGL_TRUE) return GlFailure::MakeCurrent;
    current_ = true;
    return GlFailure::None;
  }

 private:
  const EglCalls& egl_;
  EGLDisplay display_;
  EGLint major_;
  EGLint minor_;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool current_ = false;
  EGLenum previousApi_ = EGL_NONE;
};

}  // namespace

// The display once it is initialised, and the context once it is current;
// a failed step is tried again at the next question.
struct EglOpenGL::Display {
  const EglCalls* egl = nullptr;
  EGLDisplay display = EGL_NO_DISPLAY;
  const char* platform = nullptr;
  EGLint major = 0;
  EGLint minor = 0;
  std::unique_ptr<EglContext> context;

  ~Display() {
    context.reset();
    if (display != EGL_NO_DISPLAY) egl->terminate(display);
  }

  bool Initialize() {
    if (display != EGL_NO_DISPLAY) return true;
    egl = Egl();
    if (egl == nullptr) return false;
    const OpenedDisplay opened = OpenDisplay(*egl);
    if (opened.display == EGL_NO_DISPLAY) return false;
    display = opened.display;
    platform = opened.platform;
    major = opened.major;
    minor = opened.minor;
    return true;
  }
};

EglOpenGL::EglOpenGL() : display_(std::make_unique<Display>()) {}

EglOpenGL::~EglOpenGL() = default;

std::string EglOpenGL::Platform() const { return display_->platform != nullptr ? display_->platform : ""; }

GlAnswer EglOpenGL::GetString(std::uintptr_t, std::uint32_t name) {
  GlAnswer answer;
  if (!display_->Initialize()) {
    answer.failure = GlFailure::DeviceContext;
    return answer;
  }
  if (!display_->context) {
    auto context = std::make_unique<EglContext>(*display_->egl, display_->display, display_->major, display_->minor);
    answer.failure = context->MakeCurrent();
    if (answer.failure != GlFailure::None) return answer;
    display_->context = std::move(context);
  }
  const GLubyte* text = display_->egl->getString(static_cast<GLenum>(name));
  answer.error = display_->egl->getError();
  if (text != nullptr) answer.text = text::FromUtf8(reinterpret_cast<const char*>(text));
  return answer;
}

}  // namespace platform::linux_backend
