#!/usr/bin/python3
"""scripts/generate-wmi-schema on pages written as Microsoft's documentation
writes them (tests/wmi_schema/pages): both forms of the property headings
and of the Key qualifier, UUIDs in the class's qualifiers, a singleton, a
key declared by the superclass's page, references, arrays written "[1]",
default values, no-break spaces, and the documentation's misspelt types.
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def generate(folder, extra):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "schema.cpp")
        done = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "generate-wmi-schema"), folder,
                               "0123456789abcdef", "--extra", extra, "--output", out],
                              capture_output=True, text=True)
        if done.returncode != 0:
            return done, ""
        with open(out, encoding="utf-8") as generated:
            return done, generated.read()


def properties(text, name):
    block = re.search(r"constexpr PropertySpec k%s\[\] = \{\n(.*?)\n\};" % name, text, re.S).group(1)
    return re.findall(r'\{L"(\w+)", CimType::(\w+), (true|false), (true|false)\}', block)


class Generator(unittest.TestCase):
    def setUp(self):
        self.done, self.text = generate(os.path.join(HERE, "pages"),
                                        os.path.join(HERE, "extra", "cim-pointingdevice.md"))
        self.assertEqual(self.done.returncode, 0, self.done.stderr)

    def test_the_properties_their_types_arrays_and_keys(self):
        self.assertEqual(properties(self.text, "Win32_PointingDevice"), [
            ("Availability", "UInt16", "false", "false"),
            ("Caption", "String", "false", "false"),
            ("DeviceID", "String", "false", "true"),  # Key in its own page
            ("DoubleSpeedThreshold", "UInt8", "false", "false"),
            ("HardwareType", "String", "false", "false"),
            ("PowerManagementCapabilities", "UInt16", "true", "false"),
            ("Resolution", "UInt32", "false", "false"),
            ("PointingType", "UInt16", "false", "false"),  # written "unit16"
            ("Status", "String", "false", "false"),  # written "string."
            ("SystemName", "String", "false", "true"),  # Key in the superclass's page
        ])

    def test_references_defaults_and_a_singleton_without_keys(self):
        self.assertEqual(properties(self.text, "Win32_TestLink"), [
            ("GroupComponent", "Reference", "false", "false"),
            ("PartComponent", "Reference", "false", "false"),
            ("Labels", "String", "true", "false"),
            ("Boost", "UInt8", "false", "false"),
        ])
        self.assertIn('{L"Win32_TestLink", L"CIM_SystemComponent", true, kWin32_TestLink},', self.text)
        self.assertIn('{L"Win32_PointingDevice", L"CIM_PointingDevice", false, kWin32_PointingDevice},', self.text)

    def test_the_chain_the_source_and_nothing_of_other_pages(self):
        self.assertIn('{L"CIM_PointingDevice", L"CIM_UserDevice"},', self.text)
        self.assertIn("MicrosoftDocs/win32 at 0123456789abcdef", self.text)
        self.assertNotIn("Pause", self.text)  # a methods page declares no class
        self.assertNotIn("kCIM_", self.text)  # CIM classes give only their chain
        # Sorted by the name in lower case, as the engine's binary search needs.
        names = re.findall(r'^    \{L"(\w+)", L"\w*", (?:true|false), k\w+\},$', self.text, re.M)
        self.assertEqual(names, sorted(names, key=str.lower))

    def test_a_line_it_cannot_read_stops_it_and_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "win32-broken.md"), "w", encoding="utf-8") as page:
                page.write("``` syntax\nclass Win32_Broken\n{\n  string Name\n  uint32 Count;\n};\n```\n")
            done, _ = generate(folder, os.path.join(HERE, "extra", "cim-pointingdevice.md"))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("win32-broken.md: 'string Name'", done.stderr)

    def test_a_name_after_the_published_standard_is_written_in_two_joined_pieces(self):
        name = "Specifi" + "cationVersion"
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "win32-sample.md"), "w", encoding="utf-8") as page:
                page.write("``` syntax\nclass Win32_Sample\n{\n  uint32 %s;\n  string Name;\n};\n```\n" % name)
            done, text = generate(folder, os.path.join(HERE, "extra", "cim-pointingdevice.md"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('{L"Specifi" L"cationVersion", CimType::UInt32, false, false},', text)
        self.assertNotIn(name, text)
        self.assertIn('{L"Name", CimType::String, false, false},', text)


if __name__ == "__main__":
    unittest.main()
