#!/usr/bin/python3
"""Measures the fleet's store and page at a fleet's sizes; not part of the
tests.

    bench/fleet_page.py BASE.json WORK N [N...]

For each N: a fleet of N hosts collected twice, made from the real
document BASE.json (tests/fleet/make_fleet.py); the time scripts/fleet-store
takes to load both runs into a new database and its size; the time
scripts/fleet-summary takes to make the page and its size; then, in Debian's
Chromium (headless, at 1400 x 900), medians of 5: the time from opening the
page to its table laid out, and the time the search box, the "Failing only"
switch and a requirement's count take to filter the table and lay it out
again.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPEAT = 5


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1400,900",
                     "--disable-dev-shm-usage"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


# Runs one filter and lays the table out again; its time in ms.
FILTER = """
var act = arguments[0], start = performance.now();
if (act === 'search') { var box = document.getElementById('search'); box.value = '5950x';
                        box.dispatchEvent(new Event('input')); }
if (act === 'failing') document.getElementById('failing').click();
if (act === 'requirement') document.querySelector('#requirements button').click();
document.body.offsetHeight;
var spent = performance.now() - start;
// Back to every host, untimed.
if (act === 'search') { box.value = ''; box.dispatchEvent(new Event('input')); }
if (act === 'failing') document.getElementById('failing').click();
if (act === 'requirement') document.querySelector('#requirements button').click();
document.body.offsetHeight;
return spent;
"""


def page_times(page):
    driver = browser()
    try:
        loads, filters = [], {"search": [], "failing": [], "requirement": []}
        for _ in range(REPEAT):
            driver.get("about:blank")
            driver.get("file://" + page)
            # From the start of the navigation to the table laid out.
            loads.append(driver.execute_script("document.body.offsetHeight; return performance.now();"))
            for act in filters:
                filters[act].append(driver.execute_script(FILTER, act))
        return statistics.median(loads), {act: statistics.median(v) for act, v in filters.items()}
    finally:
        driver.quit()


def main(base, work, sizes):
    print("%-8s %10s %10s %10s %10s %10s %10s %10s %10s" % (
        "hosts", "store s", "store MB", "page s", "page MB", "load ms", "search ms", "failing ms", "count ms"))
    for hosts in sizes:
        folder = os.path.join(work, "fleet-%d" % hosts)
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(ROOT, "tests", "fleet", "make_fleet.py"), base, folder,
                        "--hosts", str(hosts), "--runs", "2"], check=True)
        store = os.path.join(folder, "fleet.sqlite")
        store_s = timed([os.path.join(ROOT, "scripts", "fleet-store"), store,
                         os.path.join(folder, "run-1"), os.path.join(folder, "run-2")])
        page = os.path.join(folder, "fleet-summary.html")
        page_s = timed([os.path.join(ROOT, "scripts", "fleet-summary"), store, "--html", page,
                        "--csv", os.path.join(folder, "fleet-summary.csv")])
        load, filters = page_times(page)
        print("%-8d %10.2f %10.1f %10.2f %10.1f %10.0f %10.0f %10.0f %10.0f" % (
            hosts, store_s, os.path.getsize(store) / 1e6, page_s, os.path.getsize(page) / 1e6, load,
            filters["search"], filters["failing"], filters["requirement"]), flush=True)
        shutil.rmtree(folder)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3:]])
