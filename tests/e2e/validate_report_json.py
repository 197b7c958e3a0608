"""Validates JSON reports against docs/report.schema.json (draft 2020-12).

Usage: validate_report_json.py SCHEMA REPORT.json [TEXT_REPORT.txt]

With the text report of the same run, also checks that every line of it has
its item in the document with the same strings (the text report writes '?'
for what Latin-1 cannot hold, so such characters count as equal).
"""
import json
import sys

import jsonschema


def text_lines(path):
    lines = []
    previous = ""
    with open(path, "rb") as report:
        for raw in report.read().decode("latin-1").split("\r\n"):
            if raw.startswith("\t"):
                lines.append(raw)
            elif raw and not raw.startswith("=") and previous.startswith("="):
                lines.append("== " + raw)
            previous = raw
    return lines


def json_lines(document):
    lines = []
    for section in document["sections"]:
        lines.append("== " + section["title"])
        if not section["hasData"]:
            lines.append("\tNo data exists for report")
        for item in section["items"]:
            lines.append("\t%s - %s" % (item["display"], item["value"]))
    return [line.encode("latin-1", "replace").decode("latin-1") for line in lines]


def main():
    with open(sys.argv[1]) as schema_file:
        schema = json.load(schema_file)
    with open(sys.argv[2], encoding="utf-8") as report_file:
        document = json.load(report_file)
    jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker()).validate(document)
    if len(sys.argv) > 3:
        want = text_lines(sys.argv[3])
        have = json_lines(document)
        if want != have:
            for a, b in zip(want, have):
                if a != b:
                    print("text: %r\njson: %r" % (a, b), file=sys.stderr)
                    break
            sys.exit("the JSON document does not hold the text report's lines")


if __name__ == "__main__":
    main()
