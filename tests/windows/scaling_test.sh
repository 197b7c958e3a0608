#!/usr/bin/env bash
# Every dialog of the Windows build at a display scaling, under Wine on the
# Xvfb display and prefix that scripts/test-windows prepared: the prefix's
# DPI is set (96 is 100 percent, 144 is 150 percent), and then
#  - the main window opens centred, with a size grip of 11 pixels at 100
#    percent and as much larger as the scaling;
#  - after "Sys info...", the status list's check mark is drawn at the
#    scaled size, not at 16 pixels;
#  - the main window, the About box, the system information dialog, the
#    OpenGL extensions dialog and the missing-config.xml message are
#    photographed into $SCREENSHOT_DIR (when set) as windows-<percent>-*.png.
# The prefix is given back at 96 DPI and its 1024x768 desktop.
# Usage: scaling_test.sh BUILD_DIR DPI   (DISPLAY and WINEPREFIX set)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../display_lib.sh"
build="$(realpath "$1")"
dpi="$2"
percent=$((dpi * 100 / 96))
work="$(mktemp -d)"
app_pid=""

set_prefix() {
  timeout 30 wineserver -k 2>/dev/null || true
  timeout 30 wineserver -w 2>/dev/null || true
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$2" /f >/dev/null 2>&1
  timeout 30 wineserver -w 2>/dev/null || true
}
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  set_prefix 96 1024x768
  rm -rf "$work"
}
trap cleanup EXIT

inspect() { timeout 60 wine "$build/tests/inspect_window.exe" "$@" 2>/dev/null | tr -d '\r'; }
rect_of() { grep -m1 "^rect|$2|" <<<"$1" | cut -d'|' -f3-6 | tr '|' ' '; }
# What Windows' MulDiv makes of PIXELS at 96 DPI: rounded half away from zero.
scaled() { echo $((($1 * dpi * 2 + 96) / (96 * 2))); }
shot_as() { shot "windows-$percent-$1" "${2:-1}"; }
# The left of a window's caption, photographed: PLACEMENT is what
# inspect_window printed of the window.
caption_shot() {
  local l t
  IFS='|' read -r _ l t _ <<<"$(grep -m1 '^placement|' <<<"$1")"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$(scaled 30)x$(scaled 26)+$l+$t" +repage "$2"
}
# Whether a dialog's caption shows the program's icon: the middle of the
# icon in the main window's caption is found in the dialog's. Wine does not
# answer WM_GETICON from another process, so the pixels are compared.
shows_programs_icon() {
  convert "$work/main-caption.png" -crop "$(scaled 6)x$(scaled 6)+$(scaled 10)+$(scaled 8)" +repage "$work/icon-middle.png"
  local misses
  misses="$(compare -metric AE -fuzz 12% -dissimilarity-threshold 1 -subimage-search "$1" "$work/icon-middle.png" null: 2>&1 |
    awk '{ print int($1) }')"
  ((misses <= $(scaled 6) * $(scaled 6) / 12))
}
ended_within() {
  for _ in $(seq "$(($1 * 10))"); do
    kill -0 "$app_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# A larger desktop at higher scalings, as the monitors that use them have.
desktop=1024x768
((dpi > 96)) && desktop=1600x1000
set_prefix "$dpi" "$desktop"

mkdir -p "$work/program" "$work/out"
cp "$build/VeloInspect.exe" "$build/config.xml" "$work/program/"
(cd "$work/out" && exec timeout 300 wine "$work/program/VeloInspect.exe" >/dev/null 2>&1) &
app_pid=$!
if seen="$(inspect "Velotrace System Inspector" 90)"; then
  sleep 1
  caption_shot "$seen" "$work/main-caption.png"
  shot_as main
  read -r l t r b <<<"$(rect_of "$seen" 0)"
  grip=$(scaled 11)
  check "$percent %: the size grip is $grip pixels square" test "$((r - l))x$((b - t))" == "${grip}x$grip"

  inspect "Velotrace System Inspector" 5 --syscommand 16 >/dev/null
  if inspect "About VeloInspect" 30 >/dev/null; then
    shot_as about
    inspect "About VeloInspect" 5 --close >/dev/null
  else
    check "$percent %: the About box opens" false
  fi
  sleep 1

  main="$(wait_window "Velotrace System Inspector" 10)"
  type_keys "$main" Return
  if info="$(wait_window "Velotrace System Info" 180)"; then
    sleep 1
    shot_as sysinfo
    # Down the Hardware items to "OpenGL extensions (click here for list)",
    # whose selection opens the list.
    details="$(inspect "Velotrace System Info" 10)"
    caption_shot "$details" "$work/sysinfo-caption.png"
    check "$percent %: the system information dialog shows the program's icon" \
      shows_programs_icon "$work/sysinfo-caption.png"
    read -r l t r b <<<"$(rect_of "$details" 1001)"
    xdotool mousemove $(((l + r) / 2)) $((t + $(scaled 30))) click 1
    opened=false
    for _ in $(seq 40); do
      if xdotool search --onlyvisible --name '^OpenGL Extensions$' >/dev/null 2>&1; then opened=true; break; fi
      type_keys "$info" Down
      sleep 0.3
    done
    check "$percent %: the OpenGL extensions item opens its list" $opened
    if $opened; then
      shot_as extensions
      caption_shot "$(inspect "OpenGL Extensions" 10)" "$work/extensions-caption.png"
      check "$percent %: the OpenGL extensions dialog shows the program's icon" \
        shows_programs_icon "$work/extensions-caption.png"
      type_keys "$(wait_window "OpenGL Extensions" 10)" Escape
      wait_gone "OpenGL Extensions" || true
    fi
    type_keys "$info" Escape
    wait_gone "Velotrace System Info" || true
    sleep 1
    shot_as main-after-sysinfo
    # The check mark of the "Ok" row: its green pixels, measured on screen.
    seen="$(inspect "Velotrace System Inspector" 10)"
    read -r l t r b <<<"$(rect_of "$seen" 1001)"
    import -window root "$work/main.png"
    mark="$(convert "$work/main.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage \
              -fx '(g-r>0.15 && g-b>0.15) ? 0 : 1' -format '%w %h %@' info:)"
    read -r _ _ box <<<"$mark"
    width="${box%%x*}"
    check "$percent %: the status list's check mark is drawn for the scaling ($box, at least $(($(scaled 14) - 2)) wide)" \
      test "$width" -ge "$(($(scaled 14) - 2))"
  else
    check "$percent %: Enter opens the system information dialog" false
  fi
  inspect "Velotrace System Inspector" 5 --close >/dev/null
  check "$percent %: the window closes" ended_within 10
else
  check "$percent %: the main window appears" false
fi
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

mkdir -p "$work/without-config"
cp "$build/VeloInspect.exe" "$work/without-config/"
(cd "$work/out" && exec timeout 300 wine "$work/without-config/VeloInspect.exe" >/dev/null 2>&1) &
app_pid=$!
if inspect "VeloInspect" 60 >/dev/null; then
  shot_as missing-config
else
  check "$percent %: the missing config.xml message appears" false
fi
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

finish_checks "windows at $percent % scaling"
