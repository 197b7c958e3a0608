#include "platform/linux/display_linux.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

#include "platform/linux/edid.h"
#include "platform/linux/shared_library.h"

namespace platform::linux_backend {

namespace {

// The calls made into Xlib and its RandR library, which are opened at the
// first question rather than linked (see shared_library.h).
struct XCalls {
  decltype(&::XOpenDisplay) openDisplay = nullptr;
  decltype(&::XCloseDisplay) closeDisplay = nullptr;
  decltype(&::XFree) free = nullptr;
  decltype(&::XInternAtom) internAtom = nullptr;
  decltype(&::XRRQueryExtension) queryExtension = nullptr;
  decltype(&::XRRQueryVersion) queryVersion = nullptr;
  decltype(&::XRRGetMonitors) getMonitors = nullptr;
  decltype(&::XRRFreeMonitors) freeMonitors = nullptr;
  decltype(&::XRRGetScreenResourcesCurrent) getScreenResourcesCurrent = nullptr;
  decltype(&::XRRFreeScreenResources) freeScreenResources = nullptr;
  decltype(&::XRRGetOutputInfo) getOutputInfo = nullptr;
  decltype(&::XRRFreeOutputInfo) freeOutputInfo = nullptr;
  decltype(&::XRRGetOutputProperty) getOutputProperty = nullptr;
};

std::optional<XCalls> OpenX() {
  static const SharedLibrary x11("libX11.so.6");
  static const SharedLibrary randr("libXrandr.so.2");
  XCalls c;
  const bool bound =
      x11.Bind("XOpenDisplay", c.openDisplay) && x11.Bind("XCloseDisplay", c.closeDisplay) &&
      x11.Bind("XFree", c.free) && x11.Bind("XInternAtom", c.internAtom) &&
      randr.Bind("XRRQueryExtension", c.queryExtension) && randr.Bind("XRRQueryVersion", c.queryVersion) &&
      randr.Bind("XRRGetMonitors", c.getMonitors) && randr.Bind("XRRFreeMonitors", c.freeMonitors) &&
      randr.Bind("XRRGetScreenResourcesCurrent", c.getScreenResourcesCurrent) &&
      randr.Bind("XRRFreeScreenResources", c.freeScreenResources) &&
      randr.Bind("XRRGetOutputInfo", c.getOutputInfo) && randr.Bind("XRRFreeOutputInfo", c.freeOutputInfo) &&
      randr.Bind("XRRGetOutputProperty", c.getOutputProperty);
  if (!bound) return std::nullopt;
  return c;
}

// The calls, or null where the libraries are not installed.
const XCalls* X() {
  static const std::optional<XCalls> calls = OpenX();
  return calls ? &*calls : nullptr;
}

// The name lives in the 128-byte base block, so the extension blocks after
// it are not read. RandR counts the length in 32-bit units.
constexpr long kEdidReadUnits = 128 / 4;

struct DisplayCloser {
  void operator()(::Display* display) const { X()->closeDisplay(display); }
};
struct ResourcesFreer {
  void operator()(XRRScreenResources* resources) const { X()->freeScreenResources(resources); }
};
struct OutputInfoFreer {
  void operator()(XRROutputInfo* info) const { X()->freeOutputInfo(info); }
};
struct MonitorsFreer {
  void operator()(XRRMonitorInfo* monitors) const { X()->freeMonitors(monitors); }
};
struct XFreer {
  void operator()(unsigned char* data) const { X()->free(data); }
};

using DisplayPtr = std::unique_ptr<::Display, DisplayCloser>;

// The connection to $DISPLAY's server, or null. Without $DISPLAY nothing is
// tried (nor loaded), so that no library reports the failure on its own;
// without Xlib and RandR's libraries there is nothing to connect with. The
// functions freeing what a connection gives are then there.
DisplayPtr OpenDisplay() {
  if (!XrandrDisplay::HasServerName() || X() == nullptr) return nullptr;
  return DisplayPtr(X()->openDisplay(nullptr));
}

// The server's RandR version as major * 100 + minor; 0 without RandR. A
// request the server's RandR does not know would end the program through
// Xlib's default error handler, and without RandR Xlib complains on standard
// error, so every request is checked against this first.
int RandrVersion(::Display* display) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!X()->queryExtension(display, &eventBase, &errorBase) || !X()->queryVersion(display, &major, &minor)) return 0;
  return major * 100 + minor;
}

std::wstring OutputName(::Display* display, RROutput output, Atom edidAtom) {
  if (edidAtom == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long bytesAfter = 0;
  unsigned char* raw = nullptr;
  const int status = X()->getOutputProperty(display, output, edidAtom, 0, kEdidReadUnits, False, False,
                                            AnyPropertyType, &type, &format, &items, &bytesAfter, &raw);
  const std::unique_ptr<unsigned char, XFreer> data(raw);
  if (status != Success || data == nullptr || format != 8) return {};
  return MonitorNameFromEdid(std::span<const std::uint8_t>(data.get(), items));
}

}  // namespace

bool XrandrDisplay::HasServerName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0';
}

std::vector<MonitorSize> XrandrDisplay::MonitorSizes() {
  const DisplayPtr display = OpenDisplay();
  if (!display) return {};
  std::vector<MonitorSize> sizes;
  if (RandrVersion(display.get()) < 105) {
    const int screen = DefaultScreen(display.get());
    sizes.push_back({DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen)});
    return sizes;
  }
  int count = 0;
  const std::unique_ptr<XRRMonitorInfo, MonitorsFreer> monitors(
      X()->getMonitors(display.get(), DefaultRootWindow(display.get()), True, &count));
  if (!monitors) return sizes;
  for (const XRRMonitorInfo& monitor : std::span(monitors.get(), static_cast<std::size_t>(count))) {
    sizes.push_back({monitor.width, monitor.height});
  }
  return sizes;
}

std::vector<std::wstring> XrandrDisplay::MonitorNames() {
  const DisplayPtr display = OpenDisplay();
  // The current resources, which do not make the server probe its outputs,
  // came with RandR 1.3.
  if (!display || RandrVersion(display.get()) < 103) return {};
  const std::unique_ptr<XRRScreenResources, ResourcesFreer> resources(
      X()->getScreenResourcesCurrent(display.get(), DefaultRootWindow(display.get())));
  if (!resources) return {};
  // Asked only if it exists: no driver has set an EDID anywhere otherwise.
  const Atom edidAtom = X()->internAtom(display.get(), RR_PROPERTY_RANDR_EDID, True);
  std::vector<std::wstring> names;
  for (const RROutput output : std::span(resources->outputs, static_cast<std::size_t>(resources->noutput))) {
    const std::unique_ptr<XRROutputInfo, OutputInfoFreer> info(
        X()->getOutputInfo(display.get(), resources.get(), output));
    if (!info || info->connection != RR_Connected) continue;
    names.push_back(OutputName(display.get(), output, edidAtom));
  }
  return names;
}

}  // namespace platform::linux_backend
