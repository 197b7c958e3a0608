# Shared steps of the end-to-end journeys: the display helpers, and comparing
# report files. Sourced.

source "$(dirname "${BASH_SOURCE[0]}")/../display_lib.sh"

# The part of a report from its product section on, byte for byte.
product_sections() { sed -n '/^Velotrace profile\r$/,$p' "$1" | { printf '\r\n=================\r\n'; cat; }; }

has_entry() { grep -qF "$(printf '\t%s - ' "$2")" "$1"; }

# Whether the report has a line "<tab><line>", the report read as its
# Latin-1 text without its CRs.
report_has_line() {
  iconv -f latin1 -t utf-8 "$1" | tr -d '\r' | grep -qxF -- "$(printf '\t%s' "$2")"
}
# Whether the report has a line "<tab><item> - <value>" for this value.
report_has_value() {
  iconv -f latin1 -t utf-8 "$1" | tr -d '\r' | grep -q -- "^$(printf '\t').* - $(sed 's/[][\.*^$/]/\\&/g' <<<"$2")\$"
}

# How many pixels of the picture's rectangle "LEFT TOP RIGHT BOTTOM" are
# the red of the status list's cross.
red_pixels() {
  local l t r b
  read -r l t r b <<<"$2"
  convert "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage \
    -fx '(r > 0.6 && g < 0.35 && b < 0.35) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# The checks on what the system information dialog copied and showed
# (copy_rows_and_see_cut_value of each journey), against the report.
check_copied_rows() {
  local report="$1" copied="$2"
  check "Ctrl+C copies the selected row as its report line" \
    bash -c '[[ $(wc -l <"$1") == 1 ]] && grep -q " - " "$1"' _ "$copied/copied-ctrl-c.txt"
  check "... which the report has" report_has_line "$report" "$(cat "$copied/copied-ctrl-c.txt")"
  check "the context menu's Copy copies another row" \
    bash -c '[[ $(wc -l <"$1") == 1 ]] && ! cmp -s "$1" "$2"' _ "$copied/copied-menu.txt" "$copied/copied-ctrl-c.txt"
  check "... which the report has" report_has_line "$report" "$(cat "$copied/copied-menu.txt")"
}

# check_delivered_report REPORT DISPLAY...: the report of the demo's
# velotrace 2024 with the delivered config.xml: its product sections byte for
# byte, an entry for each display text, CR LF line ends.
check_delivered_report() {
  local report="$1"
  shift
  check "the product sections are the expected bytes" \
    cmp -s <(product_sections "$report") "$data/velotrace-2024-product-sections.txt"
  local display
  for display in "$@"; do
    check "the report lists \"$display\"" has_entry "$report" "$display"
  done
  check "every line of the report ends in CR LF" bash -c "! grep -qv \$'\\r\$' '$report'"
  # The drivers are asked in copies of the program: their answers must come
  # back, not the fallbacks.
  check "the OpenGL driver answered through its copy" \
    grep -qF "$(printf '\tOpenGL extensions (click here for list) - Yes\r')" "$report"
  check "the OpenCL runtime answered through its copy" \
    grep -qF "$(printf '\tOpenCL runtime loaded - Yes\r')" "$report"
}

# Every machine has these; the scripts add what their platform has besides.
common_displays=("Processor" "Number of cores" "Total physical memory" "Memory load"
                 "FMA3 instructions supported" "OpenGL vendor" "OpenGL extensions (click here for list)"
                 "OpenCL runtime loaded" "# Monitors" "Operating system" "Version" "Architecture"
                 "Administrator rights")
