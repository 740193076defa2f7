#!/usr/bin/env python3
"""Writes the tables of Unicode properties that the program carries, as ranges of
code points, from the Unicode Character Database's files (Debian's package
unicode-data installs them in /usr/share/unicode):

  src/platform/DefaultIgnorableTable.cpp  Default_Ignorable_Code_Point, from
                                          DerivedCoreProperties.txt
  src/platform/WhiteSpaceTable.cpp        White_Space, from PropList.txt

Neither GLib nor the toolkit offers these properties as Unicode lists them, so
the program carries the tables. Run this again with newer files to move to
another Unicode version; the platform tests compare the committed tables with
the installed files.

    tools/unicode_tables.py [DATABASE-FOLDER [OUTPUT-FOLDER]]
"""
import pathlib
import re
import sys

DEFAULT_DATABASE = pathlib.Path("/usr/share/unicode")
ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = ROOT / "src" / "platform"

# (property, the database's file, the table's name in the program)
TABLES = [
    ("Default_Ignorable_Code_Point", "DerivedCoreProperties", "DefaultIgnorableTable"),
    ("White_Space", "PropList", "WhiteSpaceTable"),
]


def version_of(lines, source):
    """The Unicode version the file's first line names."""
    match = re.match(r"#\s*" + source + r"-(\d+\.\d+\.\d+)\.txt", lines[0]) if lines else None
    if match is None:
        sys.exit("the file's first line names no version of " + source + ".txt")
    return match.group(1)


def ranges_of(lines, prop):
    """The property's ranges, sorted, with adjacent ones joined."""
    ranges = []
    for line in lines:
        fields = line.split("#", 1)[0].split(";")
        if len(fields) != 2 or fields[1].strip() != prop:
            continue
        codes = fields[0].strip().split("..")
        ranges.append((int(codes[0], 16), int(codes[-1], 16)))
    if not ranges:
        sys.exit("the file lists no " + prop)
    ranges.sort()
    joined = [ranges[0]]
    for first, last in ranges[1:]:
        if first <= joined[-1][1] + 1:
            joined[-1] = (joined[-1][0], max(joined[-1][1], last))
        else:
            joined.append((first, last))
    return joined


def write_table(database, output, prop, source, name):
    lines = (database / (source + ".txt")).read_text(encoding="utf-8").splitlines()
    version = version_of(lines, source)
    rows = "\n".join("    {{0x{:04X}, 0x{:04X}}},".format(first, last) for first, last in ranges_of(lines, prop))
    (output / (name + ".cpp")).write_text(
        "// Unicode " + version + ", " + prop + ": written by\n"
        "// tools/unicode_tables.py from the Unicode Character Database's\n"
        "// " + source + "-" + version + ".txt (Debian's unicode-data package).\n"
        "// Do not edit: run the script again on another version's file.\n"
        '#include "platform/' + name + '.h"\n'
        "\n"
        "namespace " + name + " {\n"
        "\n"
        'const char kUnicodeVersion[] = "' + version + '";\n'
        "\n"
        "const CodePointRange kRanges[] = {\n" + rows + "\n"
        "};\n"
        "\n"
        "const std::size_t kRangeCount = sizeof kRanges / sizeof kRanges[0];\n"
        "\n"
        "}  // namespace " + name + "\n",
        encoding="utf-8")


def main():
    database = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_DATABASE
    output = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_OUTPUT
    for prop, source, name in TABLES:
        write_table(database, output, prop, source, name)


if __name__ == "__main__":
    main()
