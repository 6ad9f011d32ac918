"""Runs two builds over every .docx, .xlsx and .pptx of a folder: import to a model file, export
back; compares the model files byte for byte, the exported packages part by part and whole, and
the messages with their numbers masked. Both builds run with the same seeds and a fixed clock, so that
generated ids and dates agree.

    compare_builds.py OLD NEW FOLDER"""
import concurrent.futures as cf
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SHIM = r"""#define _GNU_SOURCE
#include <string.h>
#include <time.h>
#include <sys/time.h>
/* Same seeds and the same clock on every run, so that two builds can be compared byte for byte. */
int getentropy(void *buffer, size_t length) { memset(buffer, 0, length); return 0; }
int clock_gettime(clockid_t clock, struct timespec *t) { (void)clock; t->tv_sec = 1767225600; t->tv_nsec = 0; return 0; }
int gettimeofday(struct timeval *t, void *zone) { (void)zone; t->tv_sec = 1767225600; t->tv_usec = 0; return 0; }
time_t time(time_t *t) { if (t) *t = 1767225600; return 1767225600; }
"""

# The document type of each kind of file.
KINDS = {".docx": 0, ".xlsx": 1, ".pptx": 4}
MASK = re.compile(rb"[0-9]+|\[[^]\n]*\]")  # timings, clock times, time points, program names


def trip(program, source, folder, keep, fixed):
    """Runs in `folder` (the same path for both builds, which the model names) and moves the
    results to `keep`."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    job = [program, f"--doc_type={KINDS[source.suffix]}", "--out_type=2", f"--tmp_path={folder}",
           f"--img_uri_pattern={folder}", f"--att_uri_pattern={folder}"]
    model, target = folder / "model.pb", folder / f"out{source.suffix}"
    env = dict(os.environ, LD_PRELOAD=str(fixed))
    a = subprocess.run(job + ["--cmd_type=1", f"--src_path={source}", f"--dst_path={model}"],
                       capture_output=True, timeout=600, env=env)
    b = subprocess.run(job + ["--cmd_type=2", f"--src_path={model}", f"--dst_path={target}"],
                       capture_output=True, timeout=600, env=env) if model.exists() else None
    keep.mkdir()
    if target.exists():
        shutil.move(target, keep / target.name)
    kept = keep / target.name
    return (MASK.sub(b"N", a.stdout), model.read_bytes() if model.exists() else None,
            MASK.sub(b"N", b.stdout) if b else None, kept if kept.exists() else None)


def package(path):
    """The package's bytes, with the times of its stored entries masked: those are the times of
    the files that the job wrote, which no clock of the job fixes."""
    if path is None:
        return None
    data = bytearray(path.read_bytes())
    try:
        with zipfile.ZipFile(path) as z:
            stored = {i.header_offset for i in z.infolist() if i.compress_type == zipfile.ZIP_STORED}
            at = z.start_dir
    except zipfile.BadZipFile:
        return bytes(data)
    for offset in stored:
        data[offset + 10:offset + 14] = bytes(4)
    while data[at:at + 4] == b"PK\x01\x02":
        names, extra, comment = (int.from_bytes(data[at + k:at + k + 2], "little") for k in (28, 30, 32))
        if int.from_bytes(data[at + 42:at + 46], "little") in stored:
            data[at + 12:at + 16] = bytes(4)
        at += 46 + names + extra + comment
    return bytes(data)


def parts(path):
    if path is None:
        return None
    try:
        with zipfile.ZipFile(path) as z:
            return [(i.filename, z.read(i)) for i in z.infolist()]
    except zipfile.BadZipFile:
        return path.read_bytes()



def main():
    old, new, corpus = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    with tempfile.TemporaryDirectory(prefix="compare-builds-") as work:
        fixed = pathlib.Path(work) / "fixed.so"
        fixed.with_suffix(".c").write_text(SHIM)
        subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", str(fixed),
                        str(fixed.with_suffix(".c"))], check=True)

        def one(source):
            with tempfile.TemporaryDirectory(dir=work) as name:
                job = pathlib.Path(name) / "job"
                x = trip(old, source, job, pathlib.Path(name) / "old", fixed)
                y = trip(new, source, job, pathlib.Path(name) / "new", fixed)
                pairs = (("import output", x[0], y[0]), ("model", x[1], y[1]),
                         ("export output", x[2], y[2]), ("package", parts(x[3]), parts(y[3])),
                         ("package bytes", package(x[3]), package(y[3])))
                return source.name, [what for what, p, q in pairs if p != q]

        files = sorted(path for path in corpus.iterdir() if path.suffix in KINDS)
        bad = 0
        with cf.ThreadPoolExecutor(3) as pool:
            for name, diffs in pool.map(one, files):
                if diffs:
                    bad += 1
                    print(name, ", ".join(diffs))
        print(f"{len(files)} files, {bad} differ")
        return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
