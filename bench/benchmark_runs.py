"""The figures of one run of a benchmark program of bench/: each benchmark by name, and its time."""

import json
import os
import subprocess
import tempfile


def runs(program):
    """Runs every benchmark of the program once; answers their records by name."""
    # The program's own timing lines go to its standard output, so the figures go to a file.
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "runs.json")
        subprocess.run([program, "--benchmark_out_format=json", f"--benchmark_out={out}"],
                       check=True, capture_output=True)
        with open(out) as file:
            return {run["name"]: run for run in json.load(file)["benchmarks"]}


def seconds(run):
    """The wall time of one iteration of a record, in seconds."""
    return run["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
