"""Whole imports of text inputs: a 20 MB plain-text file beside LibreOffice converting it to .docx,
and a 5 MB page of the kind that office applications export beside pandoc making a .docx of it.

Prints the processor time and peak memory of each process and the ratios. A benchmark, not a test:
it fails nothing.

    text_road.py PROGRAM
"""

import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

WORD, IMPORT, BYTES = 0, 1, 2
TIMES = int(os.environ.get("TEXT_ROAD_TIMES", 1))  # the best of this many runs of each process
WORDS = ["alpha", "beta", "gamma", "delta", "épsilon", "日本語", "données", "zeta", "theta", "Grüße"]


def measure(command):
    """Runs `command` to its end; returns (processor seconds, peak resident bytes)."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or (output and b'"retCode":0' not in output):
        raise RuntimeError(f"{command[0]} failed: {output[:300]!r}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def best(command):
    runs = [measure(command) for _ in range(TIMES)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def text_file(path, size):
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8") as out:
        written = 0
        while written < size:
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 20))) + "\n"
            out.write(line)
            written += len(line.encode())


def office_page(path, size):
    """A page shaped as office applications export them: classes, mso properties, runs in spans,
    numbered paragraphs and tables."""
    rng = random.Random(2)
    head = ("<html><head><meta charset=utf-8><style>p.MsoNormal{margin:0cm;font-size:11.0pt;"
            "font-family:Calibri}\n@list l0:level1{mso-level-number-format:bullet;"
            "mso-level-text:\\F0B7;font-family:Symbol}</style></head><body lang=EN-US>")
    parts = [head]
    written = len(head)
    while written < size:
        words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 30)))
        kind = rng.randrange(10)
        if kind < 6:
            part = (f"<p class=MsoNormal style='margin-bottom:6.0pt'><span style='font-size:12.0pt;"
                    f"font-family:\"Times New Roman\",serif;mso-ansi-language:EN-US'>{words} "
                    f"<b>bold</b> <i>italic</i></span></p>\n")
        elif kind < 8:
            part = (f"<p class=MsoListParagraph style='mso-list:l0 level1 lfo1'><span "
                    f"style='mso-list:Ignore'>·</span><span>{words}</span></p>\n")
        else:
            cells = "".join(f"<td width=120 valign=top style='border:solid windowtext 1.0pt'>"
                            f"<p class=MsoNormal>{w}</p></td>" for w in words.split()[:4])
            part = f"<table class=MsoTableGrid border=1><tr>{cells}</tr><tr>{cells}</tr></table>\n"
        parts.append(part)
        written += len(part.encode())
    parts.append("</body></html>")
    pathlib.Path(path).write_text("".join(parts), encoding="utf-8")


def ours(program, source, folder):
    model = folder / "model.pb"
    return best([program, f"--doc_type={WORD}", f"--cmd_type={IMPORT}", f"--src_path={source}",
                 f"--dst_path={model}", f"--out_type={BYTES}"])


def report(name, ours_result, theirs_name, theirs_result):
    (ours_seconds, ours_bytes), (theirs_seconds, theirs_bytes) = ours_result, theirs_result
    print(f"{name}: ours {ours_seconds:.2f} s {ours_bytes / 2**20:.0f} MiB, {theirs_name} "
          f"{theirs_seconds:.2f} s {theirs_bytes / 2**20:.0f} MiB, "
          f"{theirs_seconds / max(ours_seconds, 1e-9):.1f} times faster")


def main():
    program = str(pathlib.Path(sys.argv[1]).resolve())
    folder = pathlib.Path(tempfile.mkdtemp())
    try:
        text = folder / "big.txt"
        text_file(text, 20 * 2**20)
        if shutil.which("soffice"):
            office = ["soffice", "--headless", f"-env:UserInstallation=file://{folder}/profile",
                      "--convert-to", "docx", "--outdir", str(folder), str(text)]
            report("20 MB text", ours(program, text, folder), "LibreOffice", best(office))
        page = folder / "page.html"
        office_page(page, 5 * 2**20)
        if shutil.which("pandoc"):
            pandoc = ["pandoc", "-f", "html", "-t", "docx", "-o", str(folder / "page.docx"),
                      str(page)]
            report("5 MB office page", ours(program, page, folder), "pandoc", best(pandoc))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
