#!/usr/bin/env python3
"""Makes the C++ files that protoc wrote register their descriptors on first use, not at start-up.

protoc makes each file register its descriptor with the generated pool from a static initialiser,
which parses the whole descriptor: for the project's files, tens of millions of instructions that
every process paid before main. Without it, a file registers itself and what it imports the first
time one of its classes needs its descriptors. A lookup by name in the generated pool then finds
only the files registered so far, so such lookups register the file they need first (see
collab/ooxml/pb/package_files.h). protobuf adds a file registered late to the pool's database
without a lock, so the rewrite lists each file's descriptor table in a section of its own, from
which a program registers every file at once before a second thread starts.

Rewrites each given .pb.cc in place; fails if one does not hold the initialiser exactly once.
"""

import re
import sys
from pathlib import Path

_RUNNER = re.compile(
    r"^// Force running AddDescriptors\(\) at dynamic initialization time\.\n"
    r"PROTOBUF_ATTRIBUTE_INIT_PRIORITY2 static ::_pbi::AddDescriptorsRunner \w+\(&(\w+)\);\n",
    re.MULTILINE)
# Lists the file's table in a section of its own, from which RegisterEveryGeneratedFile
# (collab/core/base/protoutil/generated_files.h) registers them all before a second thread starts.
_LISTED = (
    "// Registered on first use, not at start-up (tools/proto/register_on_demand.py), or with\n"
    "// every other file before a second thread starts.\n"
    "__attribute__((section(\"brevane_pb_files\"), used, retain))\n"
    "static const ::_pbi::DescriptorTable* const brevane_pb_file = &\\1;\n")


def rewrite(text):
    """Returns `text` with its registering initialiser replaced by its table's listing.

    Raises ValueError if it has none."""
    result, count = _RUNNER.subn(_LISTED, text)
    if count != 1:
        raise ValueError(f"expected one registering initialiser, found {count}")
    return result


def main():
    for name in sys.argv[1:]:
        path = Path(name)
        try:
            path.write_text(rewrite(path.read_text()))
        except ValueError as error:
            sys.exit(f"register_on_demand: {path}: {error}")


if __name__ == "__main__":
    main()
