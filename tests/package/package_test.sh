#!/usr/bin/env bash
# The Debian package as a user gets it: built and checked by lintian
# (scripts/package-linux stops on any error), unpacked into a scratch
# folder, and both programs started there through their links on the PATH,
# finding config.xml beside the real programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/tests/display_lib.sh"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

package="$("$root/scripts/package-linux" | tail -1)"
check "the package is built and lintian finds no error" test -f "$package"
scratch="$work/root"
dpkg-deb -x "$package" "$scratch"
check "both programs are on the PATH as links into /usr/lib/veloinspect" \
  bash -c "[[ \$(readlink '$scratch/usr/bin/veloinspect') == ../lib/veloinspect/VeloInspect &&
             \$(readlink '$scratch/usr/bin/veloinspect-report') == ../lib/veloinspect/veloinspect-report ]]"
check "config.xml and requirements.xml are beside them" \
  test -f "$scratch/usr/lib/veloinspect/config.xml" -a -f "$scratch/usr/lib/veloinspect/requirements.xml"
check "the desktop entry starts the window with the program's icon" \
  bash -c "grep -qx 'Exec=veloinspect' '$scratch/usr/share/applications/veloinspect.desktop' &&
           grep -qx 'Icon=veloinspect' '$scratch/usr/share/applications/veloinspect.desktop' &&
           test -f '$scratch/usr/share/icons/hicolor/48x48/apps/veloinspect.png'"
check "each command has its manual page" \
  bash -c "man -l '$scratch/usr/share/man/man1/veloinspect-report.1.gz' 2>/dev/null | grep -q -- '--installation' &&
           man -l '$scratch/usr/share/man/man1/veloinspect.1.gz' 2>/dev/null | grep -q 'Velotrace System Inspector'"
check "the package declares what the programs load" \
  bash -c "depends=\$(dpkg-deb -f '$package' Depends) &&
           for needed in libqt6widgets6 pci.ids libxml2 libegl1 libopengl0 libx11-6 libxrandr2; do
             grep -q \"\$needed\" <<< \"\$depends\" || exit 1
           done"

export WINEPREFIX="$root/build-package/demo-prefix"
mkdir -p "$work/out"
check "veloinspect-report --version answers from the unpacked package" \
  bash -c "[[ \$('$scratch/usr/bin/veloinspect-report' --version) == 'veloinspect-report (VeloInspect) 2.0.1' ]]"
check "veloinspect-report writes the report from the unpacked package" \
  bash -c "cd '$work/out' && '$scratch/usr/bin/veloinspect-report' >/dev/null 2>&1 &&
           test -s '$work/out/Velotrace Inspector summary for velotrace 2024.txt'"

start_xvfb "$work" 1024x768
export QT_QPA_PLATFORM=xcb
"$scratch/usr/bin/veloinspect" >/dev/null 2>&1 &
app_pid=$!
if wait_window "Velotrace System Inspector" 20 >/dev/null; then
  shot package-window
  sleep 0.5
  check "the window opens from the unpacked package and keeps running" kill -0 "$app_pid"
else
  check "the window opens from the unpacked package" false
fi

finish_checks "package"
