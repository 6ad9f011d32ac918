"""Whole processes on the word road: one import and one export, beside python-docx.

Prints the time and peak memory of each process, the ratios to python-docx opening and saving the
same file, and the growth from a tenth of a size to the whole of it for the shapes whose cost
should be linear. A benchmark, not a test: it fails nothing.

    word_road.py PROGRAM [--big-docx SCRIPT]
"""

import argparse
import os
import pathlib
import resource
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import docx  # noqa: E402

WORD, IMPORT, EXPORT, BYTES = 0, 1, 2, 2
PYTHON = "/usr/bin/python3"
PYTHON_DOCX = "import docx, sys; docx.Document(sys.argv[1]).save(sys.argv[2])"
SIZES = (100, 5_000, 50_000)
TIMES = int(os.environ.get("WORD_ROAD_TIMES", 3))  # the best of this many runs of each process


def measure(command):
    """Runs `command` to its end; returns (seconds, peak resident bytes). Raises on failure.

    The seconds are processor time, user and system, which a loaded machine disturbs less than
    the time on the clock."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    seconds = usage.ru_utime + usage.ru_stime
    if process.returncode != 0 or (output and b'"retCode":0' not in output.replace(b" ", b"")):
        raise RuntimeError(f"{command[0]} failed ({process.returncode}): {output[:300]!r}")
    return seconds, usage.ru_maxrss * 1024


def best(command):
    runs = [measure(command) for _ in range(TIMES)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def ours(program, source, folder):
    """(import seconds, import bytes), (export seconds, export bytes) of one round trip."""
    model, target = folder / "model.pb", folder / "out.docx"
    job = [str(program), f"--doc_type={WORD}", f"--out_type={BYTES}"]
    imported = best(job + [f"--cmd_type={IMPORT}", f"--src_path={source}", f"--dst_path={model}"])
    exported = best(job + [f"--cmd_type={EXPORT}", f"--src_path={model}", f"--dst_path={target}"])
    return imported, exported


# ---- Shapes whose cost must grow with their size alone ----


def table_rows(n):
    row = '<w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr>'
    return '<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>' + row * n + "</w:tbl><w:p/>"


def runs(n):
    return "<w:p>" + "".join(
        f'<w:r><w:rPr>{"<w:b/>" if i % 2 else "<w:i/>"}</w:rPr><w:t>run {i} </w:t></w:r>'
        for i in range(n)) + "</w:p>"


def pictures(n):
    return "".join(
        "<w:p>" + docx.INLINE_PICTURE.replace('id="1" name="Picture 1"', f'id="{i + 1}" name="P{i}"')
        + "</w:p>" for i in range(n))


def sections(n):
    section = '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>'
    return "".join(f"<w:p><w:pPr>{section}</w:pPr><w:r><w:t>s{i}</w:t></w:r></w:p>"
                   for i in range(n))


def write_with_comments(path, n):
    """A package with `n` paragraphs, each with a comment of its own."""
    body = "".join(
        f'<w:p><w:commentRangeStart w:id="{i}"/><w:r><w:t>text {i}</w:t></w:r>'
        f'<w:commentRangeEnd w:id="{i}"/><w:r><w:commentReference w:id="{i}"/></w:r></w:p>'
        for i in range(n))
    comments = "".join(
        f'<w:comment w:id="{i}" w:author="A" w:date="2024-01-15T10:00:00Z"><w:p><w:r>'
        f"<w:t>comment {i}</w:t></w:r></w:p></w:comment>" for i in range(n))
    part = docx.Part("comments.xml", "comments+xml", "comments", "rId9",
                     f'<w:comments xmlns:w="{docx.MAIN}">{comments}</w:comments>')
    return docx.write(path, body, parts=[part])


SHAPES = [
    ("table rows", 20_000, lambda path, n: docx.write(path, table_rows(n))),
    ("runs in a paragraph", 50_000, lambda path, n: docx.write(path, runs(n))),
    ("pictures", 5_000, lambda path, n: docx.write(path, pictures(n), picture=True)),
    ("comments", 5_000, write_with_comments),
    ("sections", 5_000, lambda path, n: docx.write(path, sections(n))),
]


def megabytes(size):
    return f"{size / 2**20:6.0f} MB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", type=pathlib.Path)
    parser.add_argument("--big-docx", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2] / "shared/bin/big-docx")
    arguments = parser.parse_args()
    folder = pathlib.Path(tempfile.mkdtemp(prefix="word-road-"))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    if arguments.big_docx.exists():
        print(f"{'paragraphs':>10} {'import':>18} {'export':>18} {'python-docx':>18} {'ratio':>6}")
        totals = {}
        for size in SIZES:
            source = folder / f"big-{size}.docx"
            subprocess.run([PYTHON, str(arguments.big_docx), str(size), str(source)], check=True)
            imported, exported = ours(arguments.program, source, folder)
            judge = best([PYTHON, "-c", PYTHON_DOCX, str(source), str(folder / "judge.docx")])
            totals[size] = imported[0] + exported[0]
            print(f"{size:>10} {imported[0]:7.2f} s {megabytes(imported[1])} "
                  f"{exported[0]:7.2f} s {megabytes(exported[1])} "
                  f"{judge[0]:7.2f} s {megabytes(judge[1])} {totals[size] / judge[0]:5.2f}x")
        print(f"{SIZES[-1]:,} against {SIZES[1]:,} paragraphs: "
              f"{totals[SIZES[-1]] / totals[SIZES[1]]:.1f}x for {SIZES[-1] // SIZES[1]}x the size")
    else:
        print(f"{arguments.big_docx} is missing: no comparison with python-docx")

    print(f"\n{'shape':>20} {'size':>7} {'tenth':>9} {'whole':>9} {'growth':>7}")
    for name, size, write in SHAPES:
        seconds = []
        for n in (size // 10, size):
            source = write(folder / f"shape-{n}.docx", n)
            (import_seconds, _), (export_seconds, _) = ours(arguments.program, source, folder)
            seconds.append(import_seconds + export_seconds)
        print(f"{name:>20} {size:>7,} {seconds[0]:7.2f} s {seconds[1]:7.2f} s "
              f"{seconds[1] / seconds[0]:6.1f}x")
    print("(growth: ten times the size should take about ten times as long; start-up flattens it)")


if __name__ == "__main__":
    main()
