#!/usr/bin/env bash
# The whole journey on the Windows build under Wine, on the display and the
# prefix scripts/test-windows prepared (the demo installations imported):
#  1. with the delivered config.xml: start, Enter, Esc, Alt+C; the product
#     sections must equal the expected bytes, and the hardware and OS
#     sections name what config.xml declares;
#     then another version is chosen and "Sys info..." opens again; both
#     dialogs are enlarged by dragging their size grips and shrunk back, and
#     must show every control painted, what a full repaint draws, and then
#     exactly what they showed before; the window still closes at once;
#  2. with a configuration whose values do not change from one second to the
#     next: the window's report and VeloInspectReport.exe's are the same bytes.
# Usage: journey_windows.sh BUILD_DIR   (DISPLAY and WINEPREFIX set)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/journey_lib.sh"
build="$(realpath "$1")"
data="$here/../data/e2e"
work="$(mktemp -d)"
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  timeout 30 wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
report_name="Velotrace Inspector summary for velotrace 2024.txt"

inspect() { timeout 60 wine "$build/tests/inspect_window.exe" "$@" 2>/dev/null | tr -d '\r'; }
# The rectangle of the window ("placement") or of a control ("rect|ID") in
# what inspect_window printed, as "LEFT TOP RIGHT BOTTOM".
window_rect() { grep -m1 '^placement|' <<<"$1" | cut -d'|' -f2-5 | tr '|' ' '; }
control_rect() { grep -m1 "^rect|$2|" <<<"$1" | cut -d'|' -f3-6 | tr '|' ' '; }
# crop SHOT "L T R B" OUT
crop() {
  local l t r b
  read -r l t r b <<<"$2"
  convert "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$3"
}
# How many pixels of two pictures of one size differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
same_pixels() { [[ "$(differing "$1" "$2")" == 0 ]]; }
# drag_grip "L T R B" DX DY: a user drags the size grip in three moves.
drag_grip() {
  local l t r b
  read -r l t r b <<<"$1"
  local x=$(((l + r) / 2)) y=$(((t + b) / 2))
  xdotool mousemove "$x" "$y" sleep 0.3 mousedown 1 sleep 0.3 \
    mousemove $((x + $2 / 2)) $((y + $3 / 2)) sleep 0.3 mousemove $((x + $2)) $((y + $3)) sleep 0.3 mouseup 1
  xdotool mousemove 5 5
  sleep 1
}
# Whether a window rectangle is another one grown by DX and DY at its
# bottom right.
grown_by() {
  local a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  ((b[0] == a[0] && b[1] == a[1] && b[2] - a[2] == $3 && b[3] - a[3] == $4))
}

# resize_and_back NAME TITLE DX DY: enlarges the window by dragging its grip
# and shrinks it back to where it was. After each drag the screen must show
# what a full repaint of the window draws (nothing stale); enlarged, each
# button and the top of each list must look as before the drag (painted at
# their new places); shrunk back, the window must look exactly as before.
resize_and_back() {
  local name="$1" title="$2" dx="$3" dy="$4" dir="$work/resize-$1"
  mkdir -p "$dir"
  local before after back
  before="$(inspect "$title" 10)" || { check "$name: the window is there to resize" false; return; }
  import -window root "$dir/before.png"
  drag_grip "$(control_rect "$before" 0)" "$dx" "$dy"
  after="$(inspect "$title" 10)"
  check "$name: dragging the size grip enlarges the window by ${dx}x$dy" \
    grown_by "$(window_rect "$before")" "$(window_rect "$after")" "$dx" "$dy"
  import -window root "$dir/after.png"
  inspect "$title" 10 --redraw >/dev/null
  sleep 0.5
  import -window root "$dir/after-repainted.png"
  crop "$dir/after.png" "$(window_rect "$after")" "$dir/after-window.png"
  crop "$dir/after-repainted.png" "$(window_rect "$after")" "$dir/after-window-repainted.png"
  check "$name: enlarged, the window shows what a full repaint draws" \
    same_pixels "$dir/after-window.png" "$dir/after-window-repainted.png"
  local id kind l t r b
  while IFS='|' read -r _ id kind _; do
    read -r l t r b <<<"$(control_rect "$before" "$id")"
    # A button keeps its size; of a list, the top left keeps its looks.
    [[ "$kind" != Button ]] && { r=$((l + 160)); b=$((t + 40)); }
    crop "$dir/before.png" "$l $t $r $b" "$dir/control-$id-before.png"
    local nl nt
    read -r nl nt _ <<<"$(control_rect "$after" "$id")"
    crop "$dir/after.png" "$nl $nt $((nl + r - l)) $((nt + b - t))" "$dir/control-$id-after.png"
    check "$name: enlarged, control $id ($kind) is painted as before at its new place" \
      same_pixels "$dir/control-$id-before.png" "$dir/control-$id-after.png"
  done < <(grep -E '^control\|[0-9]+\|(Button\|[^|]+|SysListView32|ListBox)\|' <<<"$before")
  drag_grip "$(control_rect "$after" 0)" "-$dx" "-$dy"
  back="$(inspect "$title" 10)"
  check "$name: dragging the grip back gives the window its first size" \
    grown_by "$(window_rect "$before")" "$(window_rect "$back")" 0 0
  import -window root "$dir/back.png"
  crop "$dir/before.png" "$(window_rect "$before")" "$dir/before-window.png"
  crop "$dir/back.png" "$(window_rect "$back")" "$dir/back-window.png"
  check "$name: shrunk back, the window looks exactly as before" \
    same_pixels "$dir/before-window.png" "$dir/back-window.png"
  if [[ -n "${SCREENSHOT_DIR:-}" ]]; then
    mkdir -p "$SCREENSHOT_DIR"
    cp "$dir/after.png" "$SCREENSHOT_DIR/windows-$name-enlarged.png"
  fi
}

# Rests the mouse on the status list's rows from the top down until a
# tooltip shows this text; whether one did.
row_tooltip_says() {
  local expected="$1" seen l t r b y tips
  seen="$(inspect "Velotrace System Inspector" 10)"
  read -r l t r b <<<"$(control_rect "$seen" 1001)"
  local x=$(((l + r) / 2))
  for ((y = t + 20; y < b - 4; y += 8)); do
    xdotool mousemove $((x - 3)) "$y" sleep 0.2 mousemove "$x" "$y"
    sleep 1.2
    tips="$(inspect "Velotrace System Inspector" 5 | grep '^tooltip|' || true)"
    if grep -qF -- "|$expected" <<<"$tips"; then
      xdotool mousemove 5 5
      return 0
    fi
  done
  xdotool mousemove 5 5
  return 1
}

# In the system information dialog's Velotrace category, whose folders are
# longer than their column, the first row is copied with Ctrl+C and the
# second with the context menu's Copy, and the pointer rests on the value
# column's cells from the top down until a cut one shows its tooltip.
# What each gave is kept in $work/copied-*.txt and $work/tooltip.txt, to be
# found in the report once it is written.
copy_rows_and_see_cut_value() {
  local info="$1" seen l t r b
  seen="$(inspect "Velotrace System Info" 10)"
  read -r l t r b <<<"$(control_rect "$seen" 1001)"
  local items=$((l + (r - l) / 4)) values=$((l + 3 * (r - l) / 4))
  # The focus starts in the category list.
  type_keys "$info" End
  sleep 0.5
  # Below the list's heading, the first and the second row.
  xdotool mousemove "$items" $((t + 30)) click 1
  sleep 0.3
  type_keys "$info" ctrl+c
  sleep 0.5
  inspect "Velotrace System Info" 5 --clipboard | sed -n 's/^clipboard|//p' >"$work/copied-ctrl-c.txt"
  xdotool mousemove "$items" $((t + 47)) click 1 sleep 0.3 click 3
  sleep 1
  xdotool key c
  sleep 0.5
  inspect "Velotrace System Info" 5 --clipboard | sed -n 's/^clipboard|//p' >"$work/copied-menu.txt"
  : >"$work/tooltip.txt"
  local y tips
  for ((y = t + 26; y < b - 4; y += 9)); do
    xdotool mousemove $((values - 3)) "$y" sleep 0.2 mousemove "$values" "$y"
    sleep 1.2
    tips="$(inspect "Velotrace System Info" 5 | grep '^tooltip|' || true)"
    if [[ -n "$tips" ]]; then
      cut -d'|' -f6- <<<"$tips" | head -1 >"$work/tooltip.txt"
      break
    fi
  done
  xdotool mousemove 5 5
}

# The rest of the journey: another version is chosen with the mouse and the
# keyboard, "Sys info..." opens again, and both dialogs are resized.
another_version_then_resize() {
  local main="$1" seen
  seen="$(inspect "Velotrace System Inspector" 10)"
  local l t r b
  read -r l t r b <<<"$(control_rect "$seen" 1006)"
  xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
  sleep 0.5
  type_keys "$main" Up Return
  sleep 0.5
  local chosen
  chosen="$(inspect "Velotrace System Inspector" 10 | grep -m1 '^control|1006|')"
  check "delivered: another version is chosen" bash -c '[[ -n "$1" && "$1" != *"|velotrace 2024|"* ]]' _ "$chosen"
  type_keys "$main" Return
  local info
  if info="$(wait_window "Velotrace System Info" 180)"; then
    sleep 1
    resize_and_back sysinfo "Velotrace System Info" 120 90
    type_keys "$info" Escape
    check "delivered: Esc closes the system information dialog again" wait_gone "Velotrace System Info"
    sleep 0.5
    resize_and_back main "Velotrace System Inspector" 100 70
  else
    check "delivered: Sys info opens again for another version" false
  fi
}

window_journey() {
  local config="$1" out="$2" name="$3"
  mkdir -p "$work/$name/program" "$out"
  cp "$build/VeloInspect.exe" "$work/$name/program/"
  cp "$config" "$work/$name/program/config.xml"
  (cd "$out" && exec timeout 300 wine "$work/$name/program/VeloInspect.exe" >/dev/null 2>&1) &
  app_pid=$!
  local main
  main="$(wait_window "Velotrace System Inspector" 90)" || { check "$name: the main window appears" false; return; }
  sleep 1
  type_keys "$main" Return
  local info
  if info="$(wait_window "Velotrace System Info" 180)"; then
    shot "windows-$name-sysinfo"
    [[ "$name" == delivered ]] && copy_rows_and_see_cut_value "$info"
    type_keys "$info" Escape
    check "$name: Esc closes the system information dialog" wait_gone "Velotrace System Info"
    sleep 0.5
    type_keys "$main" alt+c
    check "$name: Alt+C writes the report" wait_file "$out/$report_name"
    shot "windows-$name-main"
    [[ "$name" == delivered ]] && check "$name: the report's row tells where the file went" \
      row_tooltip_says "$(winepath -w "$out/$report_name" 2>/dev/null)"
    [[ "$name" == delivered ]] && another_version_then_resize "$main"
  else
    check "$name: Enter opens the system information dialog" false
  fi
  timeout 60 wine "$build/tests/inspect_window.exe" "Velotrace System Inspector" 5 --close >/dev/null 2>&1 || true
  local ended=false
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then ended=true; break; fi
    sleep 0.1
  done
  check "$name: the window closes within ten seconds of the request" $ended
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  timeout 30 wineserver -w 2>/dev/null || true
}

window_journey "$build/config.xml" "$work/delivered" delivered
report="$work/delivered/$report_name"
if [[ -f "$report" ]]; then
  check_delivered_report "$report" "${common_displays[@]}" "Video adapter" "Graphics driver date"
  check_copied_rows "$report" "$work"
  check "a value cut by its column shows whole in a tooltip" test -s "$work/tooltip.txt"
  check "... the value the report has" report_has_value "$report" "$(cat "$work/tooltip.txt")"
fi

window_journey "$data/stable-config.xml" "$work/stable-window" stable
mkdir -p "$work/stable-command/program" "$work/stable-command/out"
cp "$build/VeloInspectReport.exe" "$work/stable-command/program/"
cp "$data/stable-config.xml" "$work/stable-command/program/config.xml"
check "VeloInspectReport.exe writes its report" \
  bash -c "cd '$work/stable-command/out' && timeout 300 wine '$work/stable-command/program/VeloInspectReport.exe' >/dev/null 2>&1"
check "VeloInspectReport.exe writes the same bytes as the window" \
  cmp "$work/stable-window/$report_name" "$work/stable-command/out/$report_name"

# The JSON document and the requirements, with the delivered config.xml.
mkdir -p "$work/json-command/program" "$work/json-command/out"
cp "$build/VeloInspectReport.exe" "$build/config.xml" "$work/json-command/program/"
cp "$here/../../requirements.xml" "$work/json-command/program/"
# Wine's OpenGL is Mesa's software renderer, which the example requirements
# fail: the command ends with 3 and says why.
check "VeloInspectReport.exe --format text,json --check writes both and checks the example requirements" \
  bash -c "cd '$work/json-command/out'; timeout 300 wine '$work/json-command/program/VeloInspectReport.exe' \
             --format text,json --check '$(winepath -w "$work/json-command/program/requirements.xml" 2>/dev/null)' \
             >'$work/json-command/stdout.txt' 2>/dev/null; [[ \$? == 3 ]] &&
           grep -q '^PASS Architecture: 64-bit' '$work/json-command/stdout.txt' &&
           grep -q '^FAIL OpenGL renderer: llvmpipe' '$work/json-command/stdout.txt'"
check "... its document follows the schema and holds every line of its text report" \
  /usr/bin/python3 "$here/validate_report_json.py" "$here/../../docs/report.schema.json" \
  "$work/json-command/out/${report_name%.txt}.json" "$work/json-command/out/$report_name"

# Without installations in the registry the status list's one row says so,
# with the red cross. The demo's Uninstall entries are taken out for the
# while and put back as they were.
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
mkdir -p "$work/no-installation/saved"
for n in 1 2 3; do
  key="$uninstall\{5E0C4B7A-2D3F-4A61-9B8E-70C1D2A3B40$n}"
  saved="$(winepath -w "$work/no-installation/saved/$n.reg" 2>/dev/null)"
  timeout 60 wine reg export "$key" "$saved" /y >/dev/null 2>&1
  timeout 60 wine reg delete "$key" /f >/dev/null 2>&1
done
cp "$build/VeloInspect.exe" "$build/config.xml" "$work/no-installation/"
(cd "$work/no-installation" && exec timeout 300 wine "$work/no-installation/VeloInspect.exe" >/dev/null 2>&1) &
app_pid=$!
if seen="$(inspect "Velotrace System Inspector" 90)"; then
  sleep 1
  import -window root "$work/no-installation.png"
  [[ -n "${SCREENSHOT_DIR:-}" ]] && cp "$work/no-installation.png" "$SCREENSHOT_DIR/windows-no-installation-main.png"
  check "no installation: the status list shows the red cross" \
    test "$(red_pixels "$work/no-installation.png" "$(control_rect "$seen" 1001)")" -ge 10
  timeout 60 wine "$build/tests/inspect_window.exe" "Velotrace System Inspector" 5 --close >/dev/null 2>&1 || true
else
  check "no installation: the main window appears" false
fi
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
for n in 1 2 3; do
  timeout 60 wine reg import "$(winepath -w "$work/no-installation/saved/$n.reg" 2>/dev/null)" >/dev/null 2>&1
done
timeout 30 wineserver -w 2>/dev/null || true

finish_checks "windows journey"
