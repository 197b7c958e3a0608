// How long the program waits for what lies outside it and can block: a
// driver, the X server, a mounted file system, WMI. When a bound passes, the
// probe gives its failure fallback and the collection goes on. Together they
// keep the whole collection within a minute however many of these hang.
#pragma once

#include <chrono>

namespace platform::bounds {

// One process of ours that asks a driver: all the OpenGL strings at once,
// the whole OpenCL enumeration, or the monitors of the X server. Their
// drivers start in well under a second on a workstation, a few seconds at
// worst when they compile their shader caches; the three run side by side.
inline constexpr std::chrono::milliseconds kDriverProbe{10000};

// The size and free space of one mounted volume: a network file system
// whose server is gone answers never.
inline constexpr std::chrono::milliseconds kVolumeSize{2000};

// One step of a WMI enumeration (IEnumWbemClassObject::Next).
inline constexpr std::chrono::milliseconds kWmiStep{10000};

// While waiting, the window's busy row moves on this often.
inline constexpr std::chrono::milliseconds kBusyTick{100};

}  // namespace platform::bounds
