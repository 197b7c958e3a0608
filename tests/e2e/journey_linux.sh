#!/usr/bin/env bash
# The whole journey on the Linux build, driven as a person would under a
# private Xvfb, on the demo installations of the build's Wine prefix:
#  1. with the delivered config.xml: start, Enter (collect and browse), Esc
#     (close the dialog), Alt+C (the report); the product sections must equal
#     the expected bytes and the hardware and OS sections name what
#     config.xml declares;
#  2. with a configuration whose values do not change from one second to the
#     next: the window's report and veloinspect-report's are the same bytes.
#  3. the same under a German locale, whose decimal comma must not reach
#     either report;
#  4. the report command's options and failures.
# Usage: journey_linux.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/journey_lib.sh"
build="$(realpath "$1")"
data="$here/../data/e2e"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work"
export QT_QPA_PLATFORM=xcb
export WINEPREFIX="$build/demo-prefix"
report_name="Velotrace Inspector summary for velotrace 2024.txt"
# What the window's process gets in its environment besides ours.
journey_env=()

# The tooltip shown now, as "LEFT TOP WIDTH HEIGHT": a window of the
# program's whose type is a tooltip's.
shown_tooltip() {
  local id
  for id in $(xdotool search --onlyvisible --class VeloInspect 2>/dev/null); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; then
      local X Y WIDTH HEIGHT SCREEN WINDOW
      eval "$(xdotool getwindowgeometry --shell "$id")"
      echo "$X $Y $WIDTH $HEIGHT"
      return 0
    fi
  done
  return 1
}

# A control's rectangle "LEFT TOP RIGHT BOTTOM" on the screen, from the
# window's and the control's rectangle in the template's dialog units: the
# windows are made at their template's size.
template_rect() {
  local window="$1" dialog_w="$2" dialog_h="$3" x="$4" y="$5" w="$6" h="$7"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$((X + WIDTH * x / dialog_w)) $((Y + HEIGHT * y / dialog_h))" \
    "$((X + WIDTH * (x + w) / dialog_w)) $((Y + HEIGHT * (y + h) / dialog_h))"
}

# Rests the pointer at x on the rows from y0 down to y1 until a tooltip
# shows; prints its "LEFT TOP WIDTH HEIGHT".
tooltip_down() {
  local x="$1" y0="$2" y1="$3" y tip
  for ((y = y0; y < y1; y += 10)); do
    xdotool mousemove $((x - 3)) "$y" sleep 0.2 mousemove "$x" "$y"
    sleep 1.2
    if tip="$(shown_tooltip)"; then
      xdotool mousemove 1 1
      echo "$tip"
      return 0
    fi
  done
  xdotool mousemove 1 1
  return 1
}

# The clipboard's text.
clipboard() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null || true; }

# In the system information dialog (template 129, 408 x 292 units; its
# detail list at 122, 10, 279 x 275), in the Velotrace category, whose
# folders are longer than their column: the first row copied with Ctrl+C,
# the second with the context menu's Copy (Shift+F10, then its C), what each
# put on the clipboard kept in $work/copied-*.txt; then the pointer rests on
# the values from the top down until one, cut by its column, shows a
# tooltip wider than the column.
copy_rows_and_see_cut_value() {
  local info="$1" key
  # The focus starts in the category list; in the detail list the first
  # row is current but not selected until the selection moves.
  for key in End Tab Down Up ctrl+c; do
    type_keys "$info" "$key"
    sleep 0.2
  done
  sleep 0.5
  clipboard >"$work/copied-ctrl-c.txt"
  for key in Down shift+F10; do
    type_keys "$info" "$key"
    sleep 0.2
  done
  sleep 0.7
  xdotool key c
  sleep 0.5
  clipboard >"$work/copied-menu.txt"
  local l t r b
  read -r l t r b <<<"$(template_rect "$info" 408 292 122 10 279 275)"
  local values=$((l + 3 * (r - l) / 4)) tip
  : >"$work/cut-value-tooltip.txt"
  if tip="$(tooltip_down "$values" $((t + 30)) $((b - 10)))"; then
    echo "$tip $(((r - l) / 2))" >"$work/cut-value-tooltip.txt"
  fi
}

# Runs the window's journey with the given config.xml; the report lands in $2.
window_journey() {
  local config="$1" out="$2" name="$3"
  mkdir -p "$work/$name/program" "$out"
  cp "$build/VeloInspect" "$work/$name/program/"
  cp "$config" "$work/$name/program/config.xml"
  (cd "$out" && exec env "${journey_env[@]}" "$work/$name/program/VeloInspect" >/dev/null 2>&1) &
  app_pid=$!
  local main
  main="$(wait_window "Velotrace System Inspector")" || { check "$name: the main window appears" false; return; }
  type_keys "$main" Return
  local info
  if info="$(wait_window "Velotrace System Info" 120)"; then
    shot "$name-sysinfo"
    [[ "$name" == delivered ]] && copy_rows_and_see_cut_value "$info"
    type_keys "$info" Escape
    check "$name: Esc closes the system information dialog" wait_gone "Velotrace System Info"
    type_keys "$main" alt+c
    check "$name: Alt+C writes the report" wait_file "$out/$report_name"
    shot "$name-main"
    if [[ "$name" == delivered ]]; then
      # The main window is template 102, 321 x 274 units; its status list
      # at 18, 72, 282 x 172. Only the report's row has a tooltip.
      local l t r b
      read -r l t r b <<<"$(template_rect "$main" 321 274 18 72 282 172)"
      check "$name: a tooltip shows over the report's status row" \
        eval 'tooltip_down $(((l + r) / 2)) $((t + 25)) $((b - 10)) >/dev/null'
    fi
  else
    check "$name: Enter opens the system information dialog" false
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

window_journey "$build/config.xml" "$work/delivered" delivered
report="$work/delivered/$report_name"
if [[ -f "$report" ]]; then
  check_delivered_report "$report" "${common_displays[@]}" "Volume size" "Free space"
  check_copied_rows "$report" "$work"
  check "a value cut by its column shows a tooltip wider than the column" \
    bash -c 'read -r _ _ width _ column <"$1" && ((width > column))' _ "$work/cut-value-tooltip.txt"
fi

# A prefix without installations: the status list's one row says so, with
# the red cross.
mkdir -p "$work/empty-prefix" "$work/no-installation"
cp "$build/VeloInspect" "$build/config.xml" "$work/no-installation/"
(cd "$work/no-installation" && exec env WINEPREFIX="$work/empty-prefix" ./VeloInspect >/dev/null 2>&1) &
app_pid=$!
if main="$(wait_window "Velotrace System Inspector")"; then
  sleep 1
  import -window root "$work/no-installation.png"
  [[ -n "${SCREENSHOT_DIR:-}" ]] && cp "$work/no-installation.png" "$SCREENSHOT_DIR/no-installation-main.png"
  read -r l t r b <<<"$(template_rect "$main" 321 274 18 72 282 172)"
  check "no installation: the status list shows the red cross" \
    test "$(red_pixels "$work/no-installation.png" "$l $t $r $b")" -ge 10
else
  check "no installation: the main window appears" false
fi
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

window_journey "$data/stable-config.xml" "$work/stable-window" stable
mkdir -p "$work/stable-command/program" "$work/stable-command/out"
cp "$build/veloinspect-report" "$work/stable-command/program/"
cp "$data/stable-config.xml" "$work/stable-command/program/config.xml"
check "veloinspect-report writes its report" \
  bash -c "'$work/stable-command/program/veloinspect-report' --output '$work/stable-command/out' >/dev/null 2>&1"
check "veloinspect-report writes the same bytes as the window" \
  cmp "$work/stable-window/$report_name" "$work/stable-command/out/$report_name"

# A locale of the test's own, so that the machine needs none installed.
mkdir -p "$work/locales" "$work/german-command"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8"
german=(LOCPATH="$work/locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8)
journey_env=("${german[@]}")
window_journey "$data/stable-config.xml" "$work/german-window" german
journey_env=()
env "${german[@]}" "$work/stable-command/program/veloinspect-report" --output "$work/german-command" >/dev/null 2>&1
check "under de_DE.UTF-8 the window writes a volume size with a point" \
  grep -qE $'^\tVolume size - [0-9]+\\.[0-9]{6}GB\r$' "$work/german-window/$report_name"
check "under de_DE.UTF-8 the window and the command write the same bytes" \
  cmp "$work/german-window/$report_name" "$work/german-command/$report_name"
check "... and the same bytes as in the C locale" \
  cmp "$work/german-window/$report_name" "$work/stable-window/$report_name"

command="$work/stable-command/program/veloinspect-report"
exit_status() {
  local want="$1"
  shift
  local status=0
  "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [[ "$status" == "$want" ]]
}
check "--help documents the options" \
  bash -c "'$command' --help | grep -q -- '--installation NAME' && '$command' --help | grep -q -- '--output DIR'"
check "--list names the versions and marks the default" \
  cmp <("$command" --list 2>/dev/null) <(printf '  velotrace 2023\n* velotrace 2024\n  velotrace 2024 for solidworks\n')
mkdir -p "$work/addin"
check "--installation chooses another version, whatever its letter case" \
  exit_status 0 "$command" --installation "VELOTRACE 2024 FOR SOLIDWORKS" --output "$work/addin"
check "the add-in edition's report has its SOLIDWORKS section" \
  grep -q $'^Velotrace for SOLIDWORKS profile\r$' "$work/addin/Velotrace Inspector summary for velotrace 2024 for solidworks.txt"
check "an unknown installation fails with 1 and names the installed ones" \
  exit_status 1 "$command" --installation 1999 --output "$work/addin"
check "... on standard error" grep -q 'installed: velotrace 2023, velotrace 2024' "$work/err.txt"
# The command line as command-line tools take it: what is asked, the exit
# status, and the one line on standard output or error that says it.
while IFS='|' read -r description status stream want arguments; do
  read -ra argv <<<"$arguments"
  check "$description: exit $status" exit_status "$status" "$command" "${argv[@]}"
  check "$description: says \"$want\"" grep -qxF -- "$want" "$work/$stream.txt"
  if [[ "$status" == 2 ]]; then
    check "$description: two lines, no help" test "$(wc -l <"$work/err.txt")" -eq 2
  fi
done <<'CASES'
--version prints the name and version|0|out|veloinspect-report (VeloInspect) 2.0.1|--version
-h shows the help|0|out|  -h, --help        show this text and stop|-h
an unknown option|2|err|veloinspect-report: unknown option '--verbose'|--verbose
... is followed by where to look|2|err|Try 'veloinspect-report --help' for more information.|--verbose
a stray argument|2|err|veloinspect-report: unexpected argument 'report.txt'|report.txt
the old way of choosing the installation|2|err|veloinspect-report: --version takes no value; the installation is chosen with --installation NAME|--version=x
an option without its value|2|err|veloinspect-report: --output needs a value|--output
an unknown format|2|err|veloinspect-report: unknown format "pdf" (formats: text, json, text,json)|--format pdf
CASES
check "a folder that does not exist fails with 1" exit_status 1 "$command" --output "$work/missing/folder"
check "... before collecting, and says which folder and why" \
  grep -qF "cannot write into $work/missing/folder: No such file or directory" "$work/err.txt"
touch "$work/a-file"
check "a file given as the folder fails with 1" exit_status 1 "$command" --output "$work/a-file"
check "... and says it is not a folder" grep -qF "cannot write into $work/a-file: it is not a folder" "$work/err.txt"

# A symbolic link at the report's name is refused and what it points to kept.
mkdir -p "$work/shared"
printf 'precious\n' >"$work/precious.txt"
ln -s "$work/precious.txt" "$work/shared/$report_name"
check "a symbolic link at the report's name fails with 1" exit_status 1 "$command" --output "$work/shared"
check "... leaves the file it points to alone" cmp <(printf 'precious\n') "$work/precious.txt"
check "... and names the path and the reason" \
  grep -qF "the report $work/shared/$report_name was not written: a symbolic link stands at that name" "$work/err.txt"

# A statement the WMI service refuses: the window's message, then the
# statement and why, on one line; its values are "false" and the exit status
# keeps its meaning.
mkdir -p "$work/bad-wql"
cp "$command" "$work/bad-wql/"
cat >"$work/bad-wql/config.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<VeloInspect>
  <PC Query="SELECT Name FROM Win32_NoSuchClass">
    <Item Display="Nothing" Value="Name"/>
  </PC>
  <CPU Query="SELECT Nmae FROM Win32_Processor">
    <Item Display="Processor" Value="Nmae"/>
  </CPU>
  <VERSION></VERSION>
  <CONFIG></CONFIG>
</VeloInspect>
XML
check "statements that WMI refuses still give the report" \
  exit_status 0 "$work/bad-wql/veloinspect-report" --output "$work/bad-wql"
check "... a class that does not exist is named with the statement" grep -qxF \
  "veloinspect-report: ERROR - Querying WMI: SELECT Name FROM Win32_NoSuchClass: there is no class Win32_NoSuchClass" \
  "$work/err.txt"
check "... and so is a property that does not" grep -qxF \
  "veloinspect-report: ERROR - Querying WMI: SELECT Nmae FROM Win32_Processor: the class Win32_Processor has no property Nmae" \
  "$work/err.txt"

# A report that is written but incomplete says what it misses and exits with 4.
mkdir -p "$work/cut-config" "$work/cut-out"
cp "$command" "$work/cut-config/"
head -c 300 "$build/config.xml" >"$work/cut-config/config.xml"
check "a config.xml cut short gives a report and exits with 4" \
  exit_status 4 "$work/cut-config/veloinspect-report" --output "$work/cut-out"
check "... and names the file, the line and the column of the fault" \
  grep -qE "report incomplete: $work/cut-config/config.xml stopped at a fault \(0x[0-9a-f]{8}\) at line [0-9]+, column [0-9]+" \
  "$work/err.txt"
check "... the report is there all the same" test -s "$work/cut-out/Velotrace Inspector summary.txt" -o -s "$work/cut-out/$report_name"
mkdir -p "$work/no-prefix"
check "no installation found gives a report and exits with 4" \
  exit_status 4 env WINEPREFIX="$work/no-prefix" "$command" --output "$work/no-prefix"
check "... naming the prefix looked in" \
  grep -qF "report incomplete: no Velotrace installation found in the Wine prefix $work/no-prefix" "$work/err.txt"
check "... and the registry file it could not read" grep -qF "cannot read $work/no-prefix/system.reg: No such file or directory" "$work/err.txt"
# A drive mapping that leads nowhere: the installation's folder is gone.
cp -r "$build/demo-prefix" "$work/gone-prefix"
rm -rf "$work/gone-prefix/drive_c/Program Files/Brennick/Velotrace 2024"
mkdir -p "$work/gone-out"
check "an installation folder that cannot be reached gives a report and exits with 4" \
  exit_status 4 env WINEPREFIX="$work/gone-prefix" "$command" --output "$work/gone-out"
check "... naming the folder and the version" \
  grep -qF 'report incomplete: the installation folder C:\Program Files\Brennick\Velotrace 2024\ of velotrace 2024 cannot be reached' \
  "$work/err.txt"
check "the demo installations make a complete report" exit_status 0 "$command" --output "$work/addin"
check "... with nothing on standard error" test ! -s "$work/err.txt"

# The JSON document and the requirements, against the demo installations
# with the delivered config.xml.
delivered="$build/veloinspect-report"
validate=(/usr/bin/python3 "$here/validate_report_json.py" "$here/../../docs/report.schema.json")
mkdir -p "$work/json" "$work/json-cut"
# This machine's OpenGL is Mesa's software renderer, which the example
# requirements name as a CAD support case's first suspect.
check "--format text,json --check writes both reports, and fails the software renderer: 3" \
  exit_status 3 "$delivered" --format text,json --check "$here/../../requirements.xml" --output "$work/json"
check "... names both on standard output, then a line per requirement" \
  bash -c "sed -n '1p' '$work/out.txt' | grep -q 'summary for velotrace 2024.txt\$' &&
           sed -n '2p' '$work/out.txt' | grep -q 'summary for velotrace 2024.json\$' &&
           grep -qx 'PASS Total physical memory: [0-9]*MB, at least 16384MB needed' '$work/out.txt' &&
           grep -q '^FAIL OpenGL renderer: llvmpipe (LLVM [0-9.]*, [0-9]* bits), none of \"llvmpipe\", .* allowed in it (OpenGL is drawn by the processor' '$work/out.txt' &&
           grep -q '^WARN Video memory: not collected, at least 4095MB needed (' '$work/out.txt'"
check "... the document follows the schema and holds every line of the text report" \
  "${validate[@]}" "$work/json/${report_name%.txt}.json" "$work/json/$report_name"
check "... and says which machine, when and what wrote it" /usr/bin/python3 -c '
import json, socket, sys
d = json.load(open(sys.argv[1]))
assert d["schemaVersion"] == 2 and d["tool"]["version"] == "2.0.1", d
assert d["host"] and d["host"].lower() == socket.gethostname().split(".")[0].lower(), d["host"]
assert d["collected"].endswith("Z"), d["collected"]' "$work/json/${report_name%.txt}.json"

# What changed since an earlier document, with a configuration whose values
# stay the same from one run to the next.
stable="$work/stable-command/program/veloinspect-report"
mkdir -p "$work/compare/first" "$work/compare/again" "$work/compare/edited"
"$stable" --format json --output "$work/compare/first" >/dev/null 2>&1
first="$work/compare/first/${report_name%.txt}.json"
check "--compare with a document of the same machine: nothing changed" \
  exit_status 0 "$stable" --compare "$first" --format text,json --output "$work/compare/again"
check "... said after the reports' paths, with the earlier time and host" \
  bash -c "[[ \$(wc -l <'$work/out.txt') == 3 ]] && sed -n '3p' '$work/out.txt' |
           grep -qx \"No change since \$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d[\"collected\"] + \" (\" + d[\"host\"] + \")\")' '$first')\""
/usr/bin/python3 - "$first" "$work/compare/edited.json" <<'PY'
import json, sys
document = json.load(open(sys.argv[1]))
hardware = next(s for s in document["sections"] if s["id"] == "hardware")
hardware["items"][0]["value"] = "Intel(R) Pentium(R) 4 CPU 3.00GHz"
hardware["items"].append({"display": "Monitor", "value": "DELL U2719D"})
json.dump(document, open(sys.argv[2], "w"))
PY
check "--compare with an older document: exit 0, its meaning kept" \
  exit_status 0 "$stable" --compare "$work/compare/edited.json" --format json --output "$work/compare/edited"
check "... a line for the changed processor" \
  grep -qx "CHANGED Hardware profile / Processor: Intel(R) Pentium(R) 4 CPU 3.00GHz -> $(grep -m1 $'^\tProcessor - ' "$work/stable-command/out/$report_name" | cut -d' ' -f3- | tr -d '\r')" \
  "$work/out.txt"
check "... and for the monitor gone" grep -qx "REMOVED Hardware profile / Monitor: DELL U2719D" "$work/out.txt"
check "... the same in the new document, which follows the schema" bash -c "
  ${validate[*]} '$work/compare/edited/${report_name%.txt}.json' &&
  python3 -c 'import json,sys; c=json.load(open(sys.argv[1]))[\"changes\"]; assert len(c[\"changed\"]) == 1 and c[\"removed\"][0][\"value\"] == \"DELL U2719D\", c' \
    '$work/compare/edited/${report_name%.txt}.json'"
check "--compare with a file that is not there exits with 2" \
  exit_status 2 "$stable" --compare "$work/compare/none.json" --output "$work/compare"
check "... and says so" grep -qxF "veloinspect-report: cannot compare with $work/compare/none.json: no such file" \
  "$work/err.txt"
check "--compare with a file that is no report exits with 2" \
  exit_status 2 "$stable" --compare "$data/stable-config.xml" --output "$work/compare"
check "... and says why" grep -qxF "veloinspect-report: cannot compare with $data/stable-config.xml: it is not JSON" \
  "$work/err.txt"
check "... and the text report is the one the window writes" \
  cmp <(product_sections "$work/json/$report_name") "$data/velotrace-2024-product-sections.txt"
check "an incomplete report's document says why and follows the schema" \
  bash -c "'$work/cut-config/veloinspect-report' --format json --output '$work/json-cut' >/dev/null 2>&1; [[ \$? == 4 ]] &&
           ${validate[*]} '$work/json-cut/${report_name%.txt}.json' &&
           grep -q '\"source\": \"config\"' '$work/json-cut/${report_name%.txt}.json'"
printf '<Requirements>\n  <Requirement item="Total physical memory" rule="at-least" value="4TB"/>\n</Requirements>\n' \
  >"$work/too-much.xml"
printf '<Requirements>\n  <Requirement item="Total physical memroy" rule="at-least" value="4GB"/>\n</Requirements>\n' \
  >"$work/misspelt.xml"
mkdir -p "$work/misspelt-out"
check "a requirement on an item nothing collects is an error of the file: 2" \
  exit_status 2 "$delivered" --check "$work/misspelt.xml" --output "$work/misspelt-out"
check "... said with its line" grep -qxF "veloinspect-report: $work/misspelt.xml:2: the item \"Total physical memroy\" is neither declared in config.xml nor given by a probe" "$work/err.txt"
check "... before anything is written" test -z "$(ls -A "$work/misspelt-out")"
check "a requirement of severity fail that is not met exits with 3" \
  exit_status 3 "$delivered" --check "$work/too-much.xml" --output "$work/json"
check "... and says so on standard output" grep -q '^FAIL Total physical memory: .*, at least 4TB needed$' "$work/out.txt"
check "a requirement not met takes precedence over an incomplete report: 3, not 4" \
  exit_status 3 "$work/cut-config/veloinspect-report" --check "$work/too-much.xml" --output "$work/json-cut"
printf '<Requirements>\n  <Requirement item="X" rule="bigger" value="1"/>\n</Requirements>\n' >"$work/bad.xml"
mkdir -p "$work/nothing"
check "an unknown rule exits with 2 before anything is written" \
  exit_status 2 "$command" --check "$work/bad.xml" --output "$work/nothing"
check "... naming the file and the line" grep -qF "$work/bad.xml:2: unknown rule \"bigger\"" "$work/err.txt"
check "... and leaves the folder empty" bash -c "[[ -z \$(ls -A '$work/nothing') ]]"
check "a missing requirements file exits with 2" exit_status 2 "$command" --check "$work/none.xml"
check "an unknown format exits with 2" exit_status 2 "$command" --format pdf
mkdir -p "$work/no-config"
cp "$command" "$work/no-config/"
check "without config.xml the command fails with 1" exit_status 1 "$work/no-config/veloinspect-report"
check "... and says why on standard error" grep -q "The 'config.xml' could not be read" "$work/err.txt"

# This machine captured and replayed: every fact the Linux build reads of
# the hardware and the operating system must come back the same.
mkdir -p "$work/capture/program" "$work/capture/live" "$work/capture/replay" "$work/capture/machine"
cp "$command" "$work/capture/program/"
cp "$data/capture-config.xml" "$work/capture/program/config.xml"
check "scripts/capture-machine captures this machine" \
  bash -c "'$here/../../scripts/capture-machine' '$work/capture/machine.tar.gz' >/dev/null && \
           tar -xzf '$work/capture/machine.tar.gz' -C '$work/capture/machine'"
check "... with the links of sysfs kept as links" test -L "$work/capture/machine/proc/self"
"$work/capture/program/veloinspect-report" --output "$work/capture/live" >/dev/null 2>&1 || true
check "--root reads the captured machine" \
  bash -c "'$work/capture/program/veloinspect-report' --root '$work/capture/machine' --output '$work/capture/replay' \
             >/dev/null 2>&1; [[ -s '$work/capture/replay/$report_name' ]]"
check "... and writes the live machine's report byte for byte" \
  cmp "$work/capture/live/$report_name" "$work/capture/replay/$report_name"

# The same machine with a monitor on a DisplayPort connector, as the kernel
# would show it (this VM has no DRM driver): a display adapter whose card's
# connector is connected and holds the monitor's EDID.
cp -a "$work/capture/machine" "$work/capture/monitor"
mkdir -p "$work/capture/monitor-program" "$work/capture/monitor-report"
cp "$command" "$work/capture/monitor-program/"
cat >"$work/capture/monitor-program/config.xml" <<'CONFIG'
<?xml version="1.0" encoding="utf-8"?>
<VeloInspect>
  <MONITOR></MONITOR>
  <PC Query="SELECT * FROM Win32_DesktopMonitor">
    <Item Display="Monitor id" Value="PNPDeviceID"/>
    <Item Display="Monitor driver" Value="Name"/>
  </PC>
</VeloInspect>
CONFIG
/usr/bin/python3 - "$work/capture/monitor/sys/bus/pci/devices/0000:0f:00.0" <<'PYTHON'
import os, sys
device = sys.argv[1]
for connector, status in (("card0-DP-1", "connected"), ("card0-HDMI-A-1", "disconnected")):
    os.makedirs(f"{device}/drm/card0/{connector}")
    with open(f"{device}/drm/card0/{connector}/status", "w") as out:
        out.write(status + "\n")
for name, value in (("class", "0x030000"), ("vendor", "0x10de"), ("device", "0x24b0")):
    with open(f"{device}/{name}", "w") as out:
        out.write(value + "\n")
# An EDID base block of a "DEL" monitor, product 0xA0C4, named in its
# display product name descriptor.
edid = bytearray(128)
edid[0:8] = bytes([0, 255, 255, 255, 255, 255, 255, 0])
edid[8:12] = bytes([0x10, 0xAC, 0xC4, 0xA0])
edid[18:20] = bytes([1, 4])
edid[75] = 0xFC
edid[77:90] = b"DELL U2723QE\n"
edid[127] = (256 - sum(edid[:127]) % 256) % 256
with open(f"{device}/drm/card0/card0-DP-1/edid", "wb") as out:
    out.write(edid)
PYTHON
"$work/capture/monitor-program/veloinspect-report" --root "$work/capture/monitor" \
  --output "$work/capture/monitor-report" >/dev/null 2>&1 || true
monitor_report="$work/capture/monitor-report/$report_name"
check "a captured machine's monitor is named from its connector's EDID" \
  grep -qx $'\tMonitor - DELL U2723QE\r' "$monitor_report"
check "... counted once, the disconnected connector left out" grep -qx $'\t# Monitors - 1\r' "$monitor_report"
check "... and is Win32_DesktopMonitor's, with its hardware id" \
  grep -qx $'\tMonitor id - DISPLAY\\\\DELA0C4\\\\card0-DP-1\r' "$monitor_report"
check "--root of a folder that does not exist fails with 1" exit_status 1 "$command" --root "$work/none"
check "... and says so" grep -qF "cannot read the captured machine in $work/none" "$work/err.txt"

finish_checks "linux journey"
