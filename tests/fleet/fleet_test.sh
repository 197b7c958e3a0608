#!/usr/bin/env bash
# The fleet collection for real: deploy/ansible/collect.yml against two hosts
# of an inventory on this machine (local connection, each with its working
# folder and the demo Wine prefix; the second made to fail by asking for a
# version it does not have), then scripts/fleet-summary over what came back,
# with a document that is not JSON and one that does not follow the schema
# added beside them.
# Usage: fleet_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath "$1")"
source "$root/tests/display_lib.sh"
work="$(mktemp -d)"
trap '[[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"' EXIT

cat >"$work/inventory.ini" <<INVENTORY
[workstations]
ws-alpha veloinspect_linux_dir=$work/hosts/ws-alpha
ws-beta veloinspect_linux_dir=$work/hosts/ws-beta veloinspect_installation="velotrace 1999"

[workstations:vars]
ansible_connection=local
ansible_python_interpreter=/usr/bin/python3
veloinspect_prefix=$build/demo-prefix
veloinspect_linux_program=$build/veloinspect-report
veloinspect_requirements=$root/requirements.xml
INVENTORY

status=0
(cd "$work" && ANSIBLE_NOCOLOR=1 ANSIBLE_LOCAL_TEMP="$work/ansible-tmp" timeout 300 \
  ansible-playbook -i inventory.ini "$root/deploy/ansible/collect.yml" >"$work/playbook.txt" 2>&1) || status=$?
check "the playbook runs to its end although one host fails" test "$status" = 0
check "... and lists that host with its error at the end" \
  grep -q 'ws-beta: Run the report command: veloinspect-report: no installed Velotrace version is named' \
  "$work/playbook.txt"
check "... and only that host" bash -c "! grep -q '\"ws-alpha: ' '$work/playbook.txt'"
alpha="$work/collected/ws-alpha/Velotrace Inspector summary for velotrace 2024.json"
check "the other host's document is fetched into collected/ws-alpha/" test -s "$alpha"
check "... follows the schema and holds the requirements' findings" \
  bash -c "/usr/bin/python3 '$root/tests/e2e/validate_report_json.py' '$root/docs/report.schema.json' '$alpha' &&
           grep -q '\"findings\"' '$alpha'"
check "the failed host's folder says why" grep -q 'no installed Velotrace version' "$work/collected/ws-beta/failed.txt"

# The fleet's store, in SQLite as Python's own sqlite3 reads it.
store="$work/fleet.sqlite"
query() { /usr/bin/python3 -c 'import sqlite3, sys
for row in sqlite3.connect(sys.argv[1]).execute(sys.argv[2]): print("|".join("" if v is None else str(v) for v in row))' "$store" "$1"; }
export store
export -f query
check "the playbook loads what it collected into the store" test -s "$store"
check "... the collected host with its document's host, time, version, items and findings" bash -c "
  [[ \"\$(query \"SELECT program_version, selected_version, status FROM collections WHERE source LIKE '%ws-alpha%'\")\" == '2.0.1|velotrace 2024|requirements not met' ]] &&
  [[ \$(query \"SELECT COUNT(*) FROM items i JOIN collections c ON c.id = i.collection_id WHERE c.source LIKE '%ws-alpha%' AND i.display = 'Processor'\") -ge 1 ]] &&
  query \"SELECT f.line FROM findings f JOIN collections c ON c.id = f.collection_id WHERE f.status = 'FAIL'\" | grep -q '^FAIL OpenGL renderer: llvmpipe' &&
  query \"SELECT collected FROM collections WHERE source LIKE '%ws-alpha%'\" | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z\$'"
check "... and the failed host with its error" bash -c "
  query \"SELECT host, status, reason FROM collections WHERE host = 'ws-beta'\" | grep -q '^ws-beta|not collected|failed: Run the report command'"

check "... and makes the fleet's page from it" test -s "$work/fleet-summary.html"

mkdir -p "$work/collected/ws-gamma" "$work/collected/ws-delta" "$work/collected/ws-epsilon" "$work/collected/ws-zeta"
printf '{"tool": {"name": "VeloInspect"' >"$work/collected/ws-gamma/cut.json"
printf '{"tool": {"name": "VeloInspect", "version": "2.0.1"}}\n' >"$work/collected/ws-delta/partial.json"
/usr/bin/python3 -c 'import json, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
document["host"] = "ws-zeta"
document["sections"][0]["items"][0]["value"] = 5
json.dump(document, open(sys.argv[2], "w", encoding="utf-8"))' "$alpha" "$work/collected/ws-zeta/odd.json"
check "the summary of a folder is written" "$root/scripts/fleet-summary" "$work/collected"
csv="$work/collected/fleet-summary.csv"
html="$work/collected/fleet-summary.html"
# The documents name the machine they ran on: both hosts of the inventory
# are this one.
this_host="$(query "SELECT host FROM collections WHERE source LIKE '%ws-alpha%'")"
check "the CSV has a heading, the findings after the status, and a row per host" \
  bash -c "[[ \$(head -1 '$csv') == Host,Status,Findings,Velotrace\ version,Processor,Memory,* && \$(wc -l <'$csv') == 7 ]]"
# This machine's OpenGL is Mesa's software renderer, which the shipped
# requirements fail.
check "... the collected host with its status, the requirement it fails, version, processor and memory" \
  bash -c "grep -q '^$this_host,requirements not met,\"\\?FAIL OpenGL renderer: llvmpipe.*,velotrace 2024,.*,[0-9]*MB,' '$csv'"
check "... the failed host with its error" bash -c "grep -q '^ws-beta,\"\\?not collected: failed: Run the report command' '$csv'"
check "... a document that is not JSON says so" bash -c "grep -q '^ws-gamma,\"\\?unreadable: not JSON' '$csv'"
check "... one that is no report says so" bash -c "grep -q '^ws-delta,unreadable: not a report document' '$csv'"
check "... a host without a document says so" bash -c "grep -q '^ws-epsilon,not collected: no report in the folder' '$csv'"
check "... and a document that does not follow the schema, where" \
  bash -c "grep -q '^ws-zeta,\"\\?unreadable: does not follow the schema at sections/0/items/0/value' '$csv'"
for host in "$this_host" ws-beta ws-gamma ws-delta ws-epsilon; do
  check "the page names $host" grep -q "\"$host\"" "$html"
done
check "the page needs no network" bash -c "! grep -qE '(src|href)=\"(https?:)?//' '$html'"

# Loading again, with the documents that cannot be read beside them: those
# are kept with their reasons, and what was there stays once.
before="$(query 'SELECT COUNT(*) FROM collections')"
check "the store takes the folder again" "$root/scripts/fleet-store" "$store" "$work/collected"
check "... adding only what it did not hold: ws-gamma, ws-delta, ws-epsilon and ws-zeta" \
  test "$(query 'SELECT COUNT(*) FROM collections')" -eq $((before + 4))
check "... a document that is not JSON is kept with its reason" bash -c "
  query \"SELECT status, reason FROM collections WHERE host = 'ws-gamma'\" | grep -q '^unreadable|not JSON: '"
check "... a host without a document too" bash -c "
  query \"SELECT status, reason FROM collections WHERE host = 'ws-epsilon'\" | grep -qx 'not collected|no report in the folder'"
check "... and a third load adds nothing" bash -c "
  '$root/scripts/fleet-store' '$store' '$work/collected' | grep -qx '0 collections added, 6 already in $store'"


# The same failure in a later run is a collection of its own: the host's
# history keeps every run, and its latest is the failure.
touch -d '+1 hour' "$work/collected/ws-beta/failed.txt"
check "a host that fails again with the same message is kept again" bash -c "
  '$root/scripts/fleet-store' '$store' '$work/collected' | grep -qx '1 collections added, 5 already in $store' &&
  [[ \$(query \"SELECT COUNT(*) FROM collections WHERE host = 'ws-beta'\") == 2 ]]"

# A fleet of 300 hosts collected twice, made from the collected host's real
# document; beside it, the report command run for real on this machine with
# no installation (it fails a requirement too), and a document whose host
# name is markup.
/usr/bin/python3 "$here/make_fleet.py" "$alpha" "$work/fleet" --hosts 300 --runs 2
mkdir -p "$work/fleet/more/bare" "$work/fleet/more/odd" "$work/empty-prefix"
(WINEPREFIX="$work/empty-prefix" "$build/veloinspect-report" --format json --check "$root/requirements.xml" \
  --output "$work/fleet/more/bare" >/dev/null 2>&1) || true
/usr/bin/python3 -c 'import json, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
document["host"] = "</script><b id=\"injected\">ws</b>"
json.dump(document, open(sys.argv[2], "w", encoding="utf-8"))' "$alpha" "$work/fleet/more/odd/odd.json"
check "the store takes the fleet's two runs" \
  "$root/scripts/fleet-store" "$store" "$work/fleet/run-1" "$work/fleet/run-2" "$work/fleet/more"
check "... keeping what a document misses beside the requirement it fails" bash -c "
  query \"SELECT status, reason FROM collections WHERE source LIKE '%more/bare%'\" |
    grep -q '^requirements not met|no Velotrace installation found in the Wine prefix'"
check "the page is made from the store" "$root/scripts/fleet-summary" "$store"
check "... beside it" test -s "$work/fleet-summary.html"
/usr/bin/python3 "$here/fleet_page_test.py" "$store" "$work/fleet-summary.html" "$work/fleet-page.png" \
  | tee "$work/page-checks.txt"
check "the page in Chromium shows what the store holds" grep -qx 'fleet page: all passed' "$work/page-checks.txt"

finish_checks "fleet"
