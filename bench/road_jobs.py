"""What the benchmarks of whole processes share: their arguments, a folder for each size, the
measure of one process, and LibreOffice headless saving a file again."""

import argparse
import os
import pathlib
import shutil
import subprocess
import tempfile


def options(description, sizes):
    """The program to measure and the sizes to measure it at, from the command line."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("program")
    parser.add_argument("--sizes", type=int, nargs="+", default=sizes)
    return parser.parse_args()


def folders(sizes):
    """Yields each size with an empty folder of its own; all are gone at the end."""
    with tempfile.TemporaryDirectory() as temporary:
        for size in sizes:
            folder = pathlib.Path(temporary) / str(size)
            folder.mkdir()
            yield size, folder


def measure(command):
    """Runs `command` to its end; returns (seconds, peak resident bytes). Raises on failure.

    The seconds are processor time, user and system, of the process and of the children it waited
    for, which a loaded machine disturbs less than the time on the clock."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    returncode = os.waitstatus_to_exitcode(status)
    if returncode != 0 or (output.startswith(b"{") and b'"retCode":0' not in output):
        raise RuntimeError(f"{command[0]} failed ({returncode}): {output[:300]!r}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def libreoffice(source, folder, extension, run=measure):
    """What `run` measures of LibreOffice headless converting `source` to `extension` in `folder`,
    or None when it is not installed or writes nothing."""
    if shutil.which("soffice") is None:
        return None
    out = folder / "libreoffice"
    measured = run(["soffice", f"-env:UserInstallation=file://{folder}/profile", "--headless",
                    "--convert-to", extension, "--outdir", str(out), str(source)])
    # It answers success also when it wrote nothing.
    return measured if (out / source.name).exists() else None
