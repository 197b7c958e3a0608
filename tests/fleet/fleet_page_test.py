#!/usr/bin/python3
"""The fleet page as a technician uses it, in Debian's Chromium (headless,
driven through chromedriver): what the rows, the counts, the search box,
the "Failing only" switch and a host's detail show, checked against what
the store holds, read independently with SQL.

    fleet_page_test.py STORE PAGE SCREENSHOT

Prints a line per check, "ok: ..." or "FAILED: ...", and exits 1 when one
failed.
"""
import sqlite3
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

failures = 0


def check(description, condition, detail=""):
    global failures
    if condition:
        print("ok: %s" % description)
    else:
        failures += 1
        print("FAILED: %s%s" % (description, " (%s)" % detail if detail else ""))


def latest_collections(store):
    """Each host's latest collection: id, host, status."""
    return store.execute(
        "SELECT c.id, c.host, c.status FROM collections c WHERE c.id = ("
        " SELECT id FROM collections WHERE host = c.host ORDER BY COALESCE(collected, loaded) DESC, id DESC LIMIT 1)"
    ).fetchall()


def hosts_with(store, latest, sql, *parameters):
    ids = {row[0] for row in store.execute(sql, parameters)}
    return {host for collection, host, _ in latest if collection in ids}


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1400,900",
                     "--hide-scrollbars", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def shown_hosts(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#hosts tr.host')).filter(r => !r.hidden)"
        ".map(r => r.cells[0].textContent);")


def main(store_path, page, screenshot):
    store = sqlite3.connect(store_path)
    latest = latest_collections(store)
    all_hosts = {host for _, host, _ in latest}
    failing = hosts_with(store, latest, "SELECT collection_id FROM findings WHERE status = 'FAIL'") | {
        host for _, host, status in latest if status in ("not collected", "unreadable")}
    renderer_fails = hosts_with(store, latest,
                                "SELECT collection_id FROM findings WHERE status = 'FAIL' AND item = 'OpenGL renderer'")
    renderer_findings = hosts_with(store, latest,
                                   "SELECT collection_id FROM findings WHERE status <> 'PASS' AND item = 'OpenGL renderer'")
    ryzen = hosts_with(store, latest, "SELECT collection_id FROM items WHERE display = 'Processor' AND value LIKE '%5950X%'")
    # A host whose driver changed from its previous collection to its latest.
    changed = store.execute(
        "SELECT c.host, p.collected, pi.value, ci.value FROM collections c"
        " JOIN collections p ON p.host = c.host AND p.collected < c.collected"
        " JOIN items ci ON ci.collection_id = c.id AND ci.display = 'Graphics driver version'"
        " JOIN items pi ON pi.collection_id = p.id AND pi.display = 'Graphics driver version'"
        " WHERE ci.value <> pi.value AND c.status <> 'unreadable' AND p.status <> 'unreadable'"
        " AND NOT EXISTS (SELECT 1 FROM collections n WHERE n.host = c.host AND n.collected > c.collected)"
        " AND NOT EXISTS (SELECT 1 FROM collections m WHERE m.host = c.host AND m.collected > p.collected"
        "                 AND m.collected < c.collected)"
        " ORDER BY c.host LIMIT 1").fetchone()
    check("the store holds hosts that fail, are warned, changed and run the processor searched for",
          len(failing) > 10 and len(renderer_fails) > 5 and ryzen and changed is not None)

    driver = browser()
    try:
        driver.get("file://" + page)
        errors = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        check("the page loads without a script error", not errors, "; ".join(errors))
        rows = driver.find_elements(By.CSS_SELECTOR, "#hosts tr.host")
        check("one row per host, each host once", len(rows) == len(all_hosts) and set(shown_hosts(driver)) == all_hosts,
              "%d rows for %d hosts" % (len(rows), len(all_hosts)))
        heights = driver.execute_script(
            "return Array.from(document.querySelectorAll('#hosts tr.host')).map(r => r.getBoundingClientRect().height);")
        check("every row is one line high", max(heights) == min(heights) and max(heights) < 30,
              "heights %s to %s" % (min(heights), max(heights)))
        headings = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#heading th")]
        check("the findings come right after the status", headings[:3] == ["Host", "Status", "Findings"], headings)
        right = driver.execute_script("return document.querySelector('#heading th:nth-child(3)').getBoundingClientRect().right;")
        check("... and are on the screen", right <= 1400, right)
        check("the summary counts the hosts", driver.find_element(By.ID, "shown").text ==
              "Showing all %d hosts" % len(all_hosts), driver.find_element(By.ID, "shown").text)

        # The heading stays in view however far the table is scrolled.
        driver.execute_script("document.querySelector('main').scrollTop = 1e9;")
        places = driver.execute_script(
            "var main = document.querySelector('main').getBoundingClientRect();"
            "var head = document.querySelector('#heading th').getBoundingClientRect();"
            "var search = document.getElementById('search').getBoundingClientRect();"
            "return [main.top, head.top, head.bottom, search.top, document.querySelector('main').scrollTop];")
        check("scrolled to the end, the heading and the search box stay in view",
              places[4] > 1000 and abs(places[1] - places[0]) <= 1 and places[2] < 900 and places[3] >= 0, places)
        driver.execute_script("document.querySelector('main').scrollTop = 0;")

        # The tints: a host that fails, one only warned, one with nothing to say.
        tints = driver.execute_script(
            "function tint(kind) { var row = document.querySelector('#hosts tr.host.' + kind);"
            " return row ? getComputedStyle(row.cells[0]).backgroundColor : null; }"
            "return [tint('fail'), tint('warn'), tint('ok')];")
        check("FAIL rows are tinted red, WARN rows amber, the others not",
              tints[0] == "rgb(253, 228, 228)" and tints[1] == "rgb(255, 244, 214)" and
              tints[2] == "rgba(0, 0, 0, 0)", tints)

        search = driver.find_element(By.ID, "search")
        search.send_keys("5950x")
        check("the search box finds the hosts of a processor, whatever the case", set(shown_hosts(driver)) == ryzen,
              "%d shown, %d expected" % (len(shown_hosts(driver)), len(ryzen)))
        check("... and says how many of how many it shows",
              driver.find_element(By.ID, "shown").text == "Showing %d of %d hosts" % (len(ryzen), len(all_hosts)),
              driver.find_element(By.ID, "shown").text)
        search.clear()
        search.send_keys(changed[0])
        check("a host's name finds that host", shown_hosts(driver) == [changed[0]], shown_hosts(driver))
        search.clear()
        search.send_keys("nothing-is-called-this")
        check("a search that finds nothing says so",
              not shown_hosts(driver) and driver.find_element(By.ID, "empty").is_displayed())
        search.clear()
        search.send_keys(" ")
        search.send_keys(Keys.BACKSPACE)
        check("an empty search shows every host again", len(shown_hosts(driver)) == len(all_hosts))

        driver.find_element(By.ID, "failing").click()
        shown = set(shown_hosts(driver))
        check("\"Failing only\" shows the hosts that fail a requirement or were not collected or read",
              shown == failing, "%d shown, %d expected" % (len(shown), len(failing)))
        driver.find_element(By.ID, "failing").click()

        chip = driver.find_element(By.CSS_SELECTOR, "#requirements button[data-item='OpenGL renderer']")
        check("the requirement's count says how many hosts fail it",
              chip.text.startswith("OpenGL renderer %d FAIL" % len(renderer_fails)), chip.text)
        chip.click()
        shown = set(shown_hosts(driver))
        check("... clicked, it shows those hosts", shown == renderer_findings and
              chip.get_attribute("aria-pressed") == "true", "%d shown, %d expected" % (len(shown), len(renderer_findings)))
        chip.click()
        check("... clicked again, every host", len(shown_hosts(driver)) == len(all_hosts) and
              chip.get_attribute("aria-pressed") == "false")

        # A host's detail: what changed since its previous collection.
        search.send_keys(changed[0])
        row = driver.find_element(By.CSS_SELECTOR, "#hosts tr.host:not([hidden])")
        row.click()
        detail = driver.find_element(By.CSS_SELECTOR, "#hosts tr.detail")
        text = detail.text
        check("a click opens the host's detail with what changed since its previous collection",
              "Changes since the previous collection (%s)" % changed[1] in text and
              "Graphics driver version %s \u2192 %s" % (changed[2], changed[3]) in text, text[:600])
        check("... its collections, and its report", "Collections" in text and "Hardware profile" in text and
              "Total physical memory" in text)
        driver.save_screenshot(screenshot)
        row.click()
        check("a second click closes it", not driver.find_elements(By.CSS_SELECTOR, "#hosts tr.detail"))
        row.send_keys(Keys.ENTER)
        check("Enter on a row opens it too", len(driver.find_elements(By.CSS_SELECTOR, "#hosts tr.detail")) == 1)
        row.send_keys(Keys.ENTER)
        search.clear()
        search.send_keys(" ")
        search.send_keys(Keys.BACKSPACE)

        # What the store keeps beside a failed requirement is in the status.
        both = store.execute("SELECT host, reason FROM collections WHERE status = 'requirements not met'"
                             " AND reason LIKE 'no Velotrace installation found%' ORDER BY host LIMIT 1").fetchone()
        if both:
            status = driver.execute_script(
                "return Array.from(document.querySelectorAll('#hosts tr.host'))"
                ".find(r => r.cells[0].textContent === arguments[0]).cells[1].textContent;", both[0])
            check("a host that fails a requirement and has no installation says both",
                  status == "requirements not met: " + both[1], status)
        else:
            check("the store holds a host that fails a requirement and has no installation", False)

        # A name made to break out of the page stays text.
        odd = [host for host in all_hosts if "<" in host]
        cells = driver.execute_script(
            "return Array.from(document.querySelectorAll('#hosts tr.host td:first-child')).map(c => c.textContent);")
        check("a host name with markup is shown as it is and runs nothing",
              odd and all(host in cells for host in odd) and
              driver.execute_script("return document.getElementById('injected');") is None, odd)

        memory = headings.index("Memory")
        driver.find_element(By.CSS_SELECTOR, "#heading th:nth-child(%d)" % (memory + 1)).click()
        values = driver.execute_script(
            "return Array.from(document.querySelectorAll('#hosts tr.host')).map(r => r.cells[arguments[0]].textContent)"
            ".filter(v => v).slice(0, 400);", memory)
        numbers = [int(v.rstrip("MB")) for v in values]
        check("a click on Memory sorts by the amount, not the text", numbers == sorted(numbers) and
              len(set(numbers)) > 2, values[:10])
    finally:
        driver.quit()
    print("fleet page: %s" % ("%d failed" % failures if failures else "all passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
