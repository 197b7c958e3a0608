#!/usr/bin/python3
"""Makes a fleet's collected folders from one real JSON document of the
report command, for the fleet page's test and its benchmark.

    make_fleet.py BASE.json OUT --hosts N [--runs R] [--seed S]

Writes OUT/run-1 ... OUT/run-R, each with a folder per host as the playbook
fetches them. Every host gets its own processor, memory, video adapter,
driver, OpenGL renderer, free space and runtimes, and the findings of the
base document's requirements are worked out again for those values, in the
lines the command writes. From run to run some hosts get a new driver or
more memory; a few fail to be collected, and one document in a hundred is
cut short. The same seed makes the same fleet.
"""
import argparse
import copy
import datetime
import json
import os
import random

PROCESSORS = [
    ("Intel(R) Core(TM) i7-12700K", 12, 20, 3600),
    ("Intel(R) Core(TM) i9-13900K", 24, 32, 3000),
    ("Intel(R) Xeon(R) W-2245 CPU @ 3.90GHz", 8, 16, 3900),
    ("AMD Ryzen 9 5950X 16-Core Processor", 16, 32, 3400),
    ("AMD Ryzen 7 PRO 5850U with Radeon Graphics", 8, 16, 1900),
    ("Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz", 6, 6, 3000),
    ("Intel(R) Core(TM) i3-7100 CPU @ 3.90GHz", 2, 4, 3900),
]
# Adapter, renderer, video memory (MB), OpenCL GPU with dedicated memory.
VIDEO = [
    ("NVIDIA RTX A4000", "NVIDIA RTX A4000/PCIe/SSE2", 16384, "Yes"),
    ("NVIDIA Quadro P2200", "Quadro P2200/PCIe/SSE2", 5120, "Yes"),
    ("AMD Radeon Pro W6600", "AMD Radeon Pro W6600", 8192, "Yes"),
    ("Intel(R) UHD Graphics 770", "Intel(R) UHD Graphics 770", 1024, "No"),
    ("Microsoft Basic Display Adapter", "GDI Generic", 0, "No"),
    ("Microsoft Remote Display Adapter", "GDI Generic", 0, "No"),
]
MEMORY = [8192, 16384, 16384, 32768, 32768, 65536, 131072]
RUNTIME = "Microsoft Visual C++ 2015-2022 Redistributable (x64) - 14.38.33135"
PLACES = ["ws", "cam", "cad", "lab", "shop"]


def need_text(finding):
    """What the requirement asks, as its line states it: the line less its
    status, item and found value, and less the message."""
    line = finding["line"]
    head = "%s %s: " % (finding["status"], finding["item"])
    rest = line[len(head):]
    found = finding.get("found")
    for prefix in ([found + ", "] if found else []) + ["not collected, ", "not installed, "]:
        if rest.startswith(prefix):
            rest = rest[len(prefix):]
            break
    message = finding.get("message")
    if message and rest.endswith(" (%s)" % message):
        rest = rest[:-len(message) - 3]
    return rest


def refind(finding, met, found):
    """The finding again, for another value found."""
    status = "PASS" if met else ("FAIL" if finding["severity"] == "fail" else "WARN")
    shown = found if found is not None else ("not installed" if finding["rule"] == "present" else "not collected")
    line = "%s %s: %s, %s" % (status, finding["item"], shown, need_text(finding))
    if status != "PASS" and finding.get("message"):
        line += " (%s)" % finding["message"]
    result = dict(finding)
    result.update(status=status, found=found, line=line,
                  verdict="met" if met else ("not-collected" if found is None else "not-met"))
    return result


def checked(finding, facts):
    """Whether the facts meet one of the shipped requirements, and what was
    found."""
    item, rule, value = finding["item"], finding["rule"], finding.get("value")
    if item == "Total physical memory":
        return facts["memory"] >= int(value[:-2]), "%dMB" % facts["memory"]
    if item == "OpenGL renderer":
        return not any(word in facts["renderer"] for word in value.split("|")), facts["renderer"]
    if item == "Graphics driver date":
        return facts["driver_age_days"] <= 730, facts["driver_date"]
    if item == "Video memory":
        return facts["video_memory"] >= int(value[:-2]), "%dMB" % facts["video_memory"]
    if item == "OpenCL GPU with dedicated memory":
        return facts["opencl_gpu"] == value, facts["opencl_gpu"]
    if item == "Free space":
        return facts["free_gb"] >= float(value[:-2]), "%.6fGB" % facts["free_gb"]
    if rule == "present":
        return facts["runtime"], facts["runtime_version"] if facts["runtime"] else None
    if item == "Number of cores":
        return facts["cores"] >= int(value), str(facts["cores"])
    return finding["status"] == "PASS", finding.get("found")


def facts_of(rng, today):
    name, cores, threads, clock = rng.choice(PROCESSORS)
    adapter, renderer, video_memory, opencl_gpu = rng.choice(VIDEO)
    age = rng.choice([60, 200, 400, 700, 900, 1500])
    return {"processor": name, "cores": cores, "threads": threads, "clock": clock,
            "memory": rng.choice(MEMORY), "adapter": adapter, "renderer": renderer,
            "video_memory": video_memory, "opencl_gpu": opencl_gpu,
            "driver": "31.0.15.%d" % rng.randint(1000, 5999), "driver_age_days": age,
            "driver_date": (today - datetime.timedelta(days=age)).strftime("%m/%d/%Y"),
            "free_gb": round(rng.uniform(3, 900), 6), "runtime": rng.random() > 0.1,
            "runtime_version": "14.38.33135"}


def document_of(base, host, facts, when):
    document = copy.deepcopy(base)
    document["host"] = host
    document["collected"] = when.strftime("%Y-%m-%dT%H:%M:%SZ")
    document["date"] = when.strftime("%Y-%m-%d")
    document["dateLine"] = when.strftime("%B %d, %Y").replace(" 0", " ")
    # The base's installations where it has them (the playbook's document of
    # the demo prefix does), else two of the document's form.
    if not base.get("installedVersions"):
        document["installedVersions"] = [
            {"name": name, "directory": "C:\\Program Files\\Velotrace\\" + name.split()[-1],
             "userDirectory": None, "sharedDirectory": None, "startupUnits": None}
            for name in ("velotrace 2023", "velotrace 2024")]
    document["selectedVersion"] = base.get("selectedVersion") or document["installedVersions"][-1]["name"]
    document["complete"] = True
    document["notes"] = []
    values = {"Processor": facts["processor"], "Number of cores": str(facts["cores"]),
              "Number of logical processors": str(facts["threads"]),
              "Maximum clock speed (MHz)": str(facts["clock"]),
              "Total physical memory": "%dMB" % facts["memory"],
              "OpenGL renderer": facts["renderer"],
              "OpenCL GPU with dedicated memory": facts["opencl_gpu"],
              "Free space": "%.6fGB" % facts["free_gb"]}
    video = [{"display": "Video adapter", "value": facts["adapter"]},
             {"display": "Video memory", "value": "%dMB" % facts["video_memory"]},
             {"display": "Graphics driver version", "value": facts["driver"]},
             {"display": "Graphics driver date", "value": facts["driver_date"]}]
    for section in document["sections"]:
        items = []
        for item in section["items"]:
            if item["display"] in values:
                item = dict(item, value=values[item["display"]])
            items.append(item)
            if item["display"] == "Hardware acceleration":
                items.extend(video)
        if section["id"] == "operatingSystem" and facts["runtime"]:
            items.append({"display": RUNTIME.split(" - ")[0], "value": facts["runtime_version"]})
        section["items"] = items
    findings = []
    for finding in base.get("findings", []):
        met, found = checked(finding, facts)
        findings.append(refind(finding, met, found))
    document["findings"] = findings
    return document


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("base")
    parser.add_argument("out")
    parser.add_argument("--hosts", type=int, required=True)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    with open(options.base, encoding="utf-8") as source:
        base = json.load(source)
    rng = random.Random(options.seed)
    start = datetime.datetime(2026, 11, 2, 7, 30, tzinfo=datetime.timezone.utc)
    hosts = ["%s-%05d" % (rng.choice(PLACES), number) for number in range(1, options.hosts + 1)]
    facts = {host: facts_of(rng, start.date()) for host in hosts}
    for run in range(options.runs):
        folder = os.path.join(options.out, "run-%d" % (run + 1))
        when = start + datetime.timedelta(days=7 * run)
        for number, host in enumerate(hosts):
            os.makedirs(os.path.join(folder, host), exist_ok=True)
            if run > 0 and rng.random() < 0.15:
                changed = dict(facts[host])
                changed["driver"] = "31.0.15.%d" % rng.randint(6000, 6999)
                changed["driver_age_days"] = 20
                changed["driver_date"] = (when.date() - datetime.timedelta(days=20)).strftime("%m/%d/%Y")
                if rng.random() < 0.3:
                    changed["memory"] = facts[host]["memory"] * 2
                facts[host] = changed
            if rng.random() < 0.02:
                failed = os.path.join(folder, host, "failed.txt")
                with open(failed, "w", encoding="utf-8") as out:
                    out.write("failed: Copy the report command: ssh: connect to host %s port 22: "
                              "Connection timed out\n" % host)
                # Written when that run failed, as the playbook would have.
                stamp = (when + datetime.timedelta(seconds=number * 3)).timestamp()
                os.utime(failed, (stamp, stamp))
                continue
            moment = when + datetime.timedelta(seconds=number * 3)
            text = json.dumps(document_of(base, host, facts[host], moment), indent=2, ensure_ascii=False)
            if rng.random() < 0.01:
                text = text[:len(text) // 3]
            name = "Velotrace Inspector summary for velotrace 2024.json"
            with open(os.path.join(folder, host, name), "w", encoding="utf-8") as out:
                out.write(text + "\n")


if __name__ == "__main__":
    main()
