"""Stops sent in the first milliseconds of a job, and how many of them go unanswered.

Starts a small word import again and again and sends SIGTERM after a random delay from 0 to
--within milliseconds, counted from the moment the program's image has replaced the starting
process. A job answers once, with 1093 or its own answer, from the moment the program holds its
stops; before that the signal ends it where it stands. Prints how many of the starts went
unanswered, the share of each millisecond of delay that did, and the longest delay at which one
did: the window in which a stop is lost. Then the median moment at which the program held its
stops, as its signal mask in /proc shows it; polling adds up to a millisecond. With --held the
program is started with the stops blocked, as docs/program.md suggests, which leaves no window. A
benchmark, not a test: it fails nothing.

    early_stops.py PROGRAM [--starts N] [--within MS] [--held]
"""

import argparse
import collections
import json
import pathlib
import random
import statistics
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import docx  # noqa: E402

WORD, IMPORT, JSON = 0, 1, 1
STOPS = {signal.SIGTERM, signal.SIGINT, signal.SIGHUP}


def one_answer(output):
    """Whether `output` is exactly one line of JSON with a code."""
    lines = output.splitlines()
    if len(lines) != 1:
        return False
    try:
        return "retCode" in json.loads(lines[0])
    except ValueError:
        return False


def stopped_start(command, delay, held):
    """Starts `command`, sends SIGTERM `delay` seconds after its exec, and returns whether the job
    answered once."""
    # Popen returns once the exec has happened: it waits for the pipe that the exec closes.
    job = subprocess.Popen(
        command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
        preexec_fn=(lambda: signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)) if held else None)
    end = time.perf_counter() + delay
    while time.perf_counter() < end:
        pass
    job.send_signal(signal.SIGTERM)
    output, _ = job.communicate(timeout=60)
    return job.returncode == 0 and one_answer(output)


def hold_moment(command):
    """Milliseconds from the exec of `command` to the moment its signal mask holds SIGTERM, or
    None when it ended first."""
    job = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.perf_counter()
    moment = None
    try:
        while moment is None and job.poll() is None:
            status = pathlib.Path(f"/proc/{job.pid}/status").read_text()
            blocked = int(status.split("SigBlk:")[1].split()[0], 16)
            if blocked & (1 << (signal.SIGTERM - 1)):
                moment = (time.perf_counter() - start) * 1000
    except (OSError, IndexError):
        pass
    job.wait()
    return moment


def sweep(command, arguments):
    """Stops each start after a random delay; returns the starts and the unanswered ones for each
    millisecond of delay, and the longest delay in seconds of an unanswered one, or None."""
    generator = random.Random(0)
    unanswered = collections.Counter()
    sent = collections.Counter()
    latest = None
    for _ in range(arguments.starts):
        delay = generator.uniform(0, arguments.within) / 1000
        bucket = int(delay * 1000)
        sent[bucket] += 1
        if not stopped_start(command, delay, arguments.held):
            unanswered[bucket] += 1
            latest = max(latest or 0, delay)
    return sent, unanswered, latest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--starts", type=int, default=200)
    parser.add_argument("--within", type=float, default=15.0, help="milliseconds")
    parser.add_argument("--held", action="store_true")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        source = work / "stopped.docx"
        docx.write(source, docx.paragraphs("Stopped early"))
        command = [str(pathlib.Path(arguments.program).resolve()), f"--doc_type={WORD}",
                   f"--cmd_type={IMPORT}", f"--out_type={JSON}", f"--src_path={source}",
                   f"--dst_path={work / 'result.json'}", f"--tmp_path={work / 'tmp'}"]
        sent, unanswered, latest = sweep(command, arguments)
        total = sum(unanswered.values())
        print(f"{total} of {arguments.starts} stops within {arguments.within:g} ms went unanswered")
        print(f"{'ms':>3} {'sent':>5} {'unanswered':>10}")
        for bucket in sorted(sent):
            print(f"{bucket:>3} {sent[bucket]:>5} {unanswered[bucket]:>10}")
        if latest is not None:
            print(f"the latest unanswered stop came {latest * 1000:.2f} ms after the exec")
        if not arguments.held:
            moments = [m for m in (hold_moment(command) for _ in range(50)) if m is not None]
            print(f"the program held its stops {statistics.median(moments):.2f} ms after the exec "
                  f"(median of {len(moments)} starts)")


if __name__ == "__main__":
    main()
