"""Whole processes on the word road: one import and one export, beside python-docx.

Prints the time and peak memory of each process, the ratios to python-docx opening and saving the
same file, and the growth of each job from a tenth of a size to the whole of it for the shapes
whose cost should be linear. A benchmark, not a test: it fails nothing.

    word_road.py PROGRAM [--big-docx SCRIPT] [--shapes-only] [--shape NAME]...
"""

import argparse
import os
import pathlib
import resource
import subprocess
import sys
import tempfile
import zlib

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
    """(import seconds, import bytes), (export seconds, export bytes) of one round trip. Pictures go
    through a folder of their own under URLs naming it, so that the import writes a model."""
    model, target, resources = folder / "model.pb", folder / "out.docx", folder / "resources"
    job = [str(program), f"--doc_type={WORD}", f"--out_type={BYTES}", f"--tmp_path={resources}",
           f"--img_uri_pattern={resources}", f"--att_uri_pattern={resources}"]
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


def write_with_pictures(path, n):
    """A package with `n` paragraphs, each showing a picture of its own."""
    body = "".join(
        "<w:p>" + docx.inline_picture(f"rIdP{i}").replace(
            'id="1" name="Picture 1"', f'id="{i + 1}" name="P{i}"') + "</w:p>" for i in range(n))
    return docx.write(path, body, media=[
        docx.Media(f"rIdP{i}", f"media/image{i}.png", "image", distinct_png(i)) for i in range(n)])


def distinct_png(i):
    """The fixture's picture with a text chunk that makes its bytes those of no other."""
    text = b"tEXtComment\0" + str(i).encode()
    chunk = (len(text) - 4).to_bytes(4, "big") + text + zlib.crc32(text).to_bytes(4, "big")
    end = docx.PICTURE_BYTES.index(b"IEND") - 4
    return docx.PICTURE_BYTES[:end] + chunk + docx.PICTURE_BYTES[end:]


def sections(n):
    section = '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>'
    return "".join(f"<w:p><w:pPr>{section}</w:pPr><w:r><w:t>s{i}</w:t></w:r></w:p>"
                   for i in range(n))


def write_with_headers(path, n):
    """A package with `n` sections, each with a header and a footer of its own and a bookmark in
    its text, which every header and footer must pass over."""
    parts, body = [], []
    for i in range(n):
        for kind, tag in (("header", "hdr"), ("footer", "ftr")):
            parts.append(docx.Part(
                f"{kind}{i}.xml", f"{kind}+xml", kind, f"rId{kind}{i}",
                f'<w:{tag} xmlns:w="{docx.MAIN}"><w:p><w:r><w:t>{kind} {i}</w:t></w:r></w:p>'
                f"</w:{tag}>"))
        body.append(
            f'<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rIdheader{i}"/>'
            f'<w:footerReference w:type="default" r:id="rIdfooter{i}"/>'
            f'<w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:pPr><w:bookmarkStart w:id="{i}" '
            f'w:name="b{i}"/><w:r><w:t>s{i}</w:t></w:r><w:bookmarkEnd w:id="{i}"/></w:p>')
    return docx.write(path, "".join(body), parts=parts)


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
    ("pictures", 5_000, write_with_pictures),
    ("comments", 5_000, write_with_comments),
    ("sections", 5_000, lambda path, n: docx.write(path, sections(n))),
    ("headers and footers", 5_000, write_with_headers),
]


def megabytes(size):
    return f"{size / 2**20:6.0f} MB"


def compare(program, big_docx, folder):
    """Ours beside python-docx on the files of `big_docx`."""
    print(f"{'paragraphs':>10} {'import':>18} {'export':>18} {'python-docx':>18} {'ratio':>6}")
    totals = {}
    for size in SIZES:
        source = folder / f"big-{size}.docx"
        subprocess.run([PYTHON, str(big_docx), str(size), str(source)], check=True)
        imported, exported = ours(program, source, folder)
        judge = best([PYTHON, "-c", PYTHON_DOCX, str(source), str(folder / "judge.docx")])
        totals[size] = imported[0] + exported[0]
        print(f"{size:>10} {imported[0]:7.2f} s {megabytes(imported[1])} "
              f"{exported[0]:7.2f} s {megabytes(exported[1])} "
              f"{judge[0]:7.2f} s {megabytes(judge[1])} {totals[size] / judge[0]:5.2f}x")
    print(f"{SIZES[-1]:,} against {SIZES[1]:,} paragraphs: "
          f"{totals[SIZES[-1]] / totals[SIZES[1]]:.1f}x for {SIZES[-1] // SIZES[1]}x the size")


def growth(program, folder, names):
    """Each job of each shape at a tenth of its size and at the whole, and how much it grew."""
    print(f"{'shape':>20} {'size':>7} {'job':>6} {'tenth':>18} {'whole':>18} {'growth':>7}")
    for name, size, write in SHAPES:
        if names and name not in names:
            continue
        jobs = []  # per size: (import seconds, bytes), (export seconds, bytes)
        for n in (size // 10, size):
            jobs.append(ours(program, write(folder / f"shape-{n}.docx", n), folder))
        rows = [("import", jobs[0][0], jobs[1][0]), ("export", jobs[0][1], jobs[1][1]),
                ("both", [jobs[0][0][0] + jobs[0][1][0], max(jobs[0][0][1], jobs[0][1][1])],
                 [jobs[1][0][0] + jobs[1][1][0], max(jobs[1][0][1], jobs[1][1][1])])]
        for job, (tenth, tenth_bytes), (whole, whole_bytes) in rows:
            label = f"{name:>20} {size:>7,}" if job == "import" else " " * 28
            print(f"{label} {job:>6} {tenth:7.2f} s {megabytes(tenth_bytes)} "
                  f"{whole:7.2f} s {megabytes(whole_bytes)} {whole / tenth:6.1f}x")
    print("(growth: ten times the size should take about ten times as long; start-up flattens it;\n"
          " memory is the peak of one process, and of either for both)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", type=pathlib.Path)
    parser.add_argument("--big-docx", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2] / "shared/bin/big-docx")
    parser.add_argument("--shapes-only", action="store_true", help="no comparison with python-docx")
    parser.add_argument("--shape", action="append", default=[], choices=[s[0] for s in SHAPES],
                        help="measure only this shape; may be repeated")
    arguments = parser.parse_args()
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    with tempfile.TemporaryDirectory(prefix="word-road-") as name:
        folder = pathlib.Path(name)
        if not arguments.shapes_only:
            if arguments.big_docx.exists():
                compare(arguments.program, arguments.big_docx, folder)
                print()
            else:
                print(f"{arguments.big_docx} is missing: no comparison with python-docx\n")
        growth(arguments.program, folder, arguments.shape)


if __name__ == "__main__":
    main()
