#!/usr/bin/env python3
"""Writes src/platform/DefaultIgnorableTable.cpp: the code points of Unicode's
Default_Ignorable_Code_Point property as ranges, from the Unicode Character
Database's DerivedCoreProperties.txt (Debian's package unicode-data installs it
as /usr/share/unicode/DerivedCoreProperties.txt).

Neither GLib nor the toolkit offers the property, so the program carries the
table. Run this again with a newer file to move to another Unicode version;
the platform tests compare the committed table with the installed file.

    tools/default_ignorable_table.py [DerivedCoreProperties.txt [output.cpp]]
"""
import pathlib
import re
import sys

PROPERTY = "Default_Ignorable_Code_Point"
DEFAULT_INPUT = "/usr/share/unicode/DerivedCoreProperties.txt"
ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = ROOT / "src" / "platform" / "DefaultIgnorableTable.cpp"


def version_of(lines):
    """The Unicode version the file's first line names."""
    match = re.match(r"#\s*DerivedCoreProperties-(\d+\.\d+\.\d+)\.txt", lines[0]) if lines else None
    if match is None:
        sys.exit("the file's first line names no version of DerivedCoreProperties.txt")
    return match.group(1)


def ranges_of(lines):
    """The property's ranges, sorted, with adjacent ones joined."""
    ranges = []
    for line in lines:
        fields = line.split("#", 1)[0].split(";")
        if len(fields) != 2 or fields[1].strip() != PROPERTY:
            continue
        codes = fields[0].strip().split("..")
        ranges.append((int(codes[0], 16), int(codes[-1], 16)))
    if not ranges:
        sys.exit("the file lists no " + PROPERTY)
    ranges.sort()
    joined = [ranges[0]]
    for first, last in ranges[1:]:
        if first <= joined[-1][1] + 1:
            joined[-1] = (joined[-1][0], max(joined[-1][1], last))
        else:
            joined.append((first, last))
    return joined


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_INPUT)
    output = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_OUTPUT
    lines = source.read_text(encoding="utf-8").splitlines()
    version = version_of(lines)
    rows = "\n".join("    {{0x{:04X}, 0x{:04X}}},".format(first, last) for first, last in ranges_of(lines))
    output.write_text(
        "// Unicode " + version + ", " + PROPERTY + ": written by\n"
        "// tools/default_ignorable_table.py from the Unicode Character Database's\n"
        "// DerivedCoreProperties-" + version + ".txt (Debian's unicode-data package).\n"
        "// Do not edit: run the script again on another version's file.\n"
        '#include "platform/DefaultIgnorableTable.h"\n'
        "\n"
        "namespace DefaultIgnorableTable {\n"
        "\n"
        'const char kUnicodeVersion[] = "' + version + '";\n'
        "\n"
        "const CodePointRange kRanges[] = {\n" + rows + "\n"
        "};\n"
        "\n"
        "const std::size_t kRangeCount = sizeof kRanges / sizeof kRanges[0];\n"
        "\n"
        "}  // namespace DefaultIgnorableTable\n",
        encoding="utf-8")


if __name__ == "__main__":
    main()
