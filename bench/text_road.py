"""Whole imports of text inputs: a 20 MB plain-text file beside LibreOffice converting it to .docx,
and a 5 MB page of the kind that office applications export and a 5 MB Markdown document, each
beside pandoc making a .docx of it; then one big table of a Markdown file and of a page, at two
sizes, and the memory that each further cell takes.

Prints the processor time and peak memory of each process and the ratios. A benchmark, not a test:
it fails nothing.

A table's import grows by about 6,800 bytes a cell of a Markdown table and 5,900 a cell of a page
table (of which the model that the import builds holds about 4,000): a Markdown table of 20,000
rows and 20 columns peaks at 2.6 GiB, a page table of 3,000 rows and 50 columns at 0.9 GiB.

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


def measure(command, answers=False):
    """Runs `command` to its end; returns (processor seconds, peak resident bytes). With `answers`,
    the process must also answer retCode 0 on standard output, as ours does."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or (answers and b'"retCode":0' not in output):
        raise RuntimeError(f"{command[0]} failed: {output[:300]!r}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def best(command, answers=False):
    runs = [measure(command, answers) for _ in range(TIMES)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def text_file(path, size):
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8") as out:
        written = 0
        while written < size:
            line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 20))) + "\n"
            out.write(line)
            written += len(line.encode())


def write_parts(path, size, seed, make_part, head="", tail=""):
    """Writes `head`, then parts of about `size` bytes in all, then `tail`. Each part is
    make_part(rng, words, written): a random choice among its kinds around 5 to 30 words."""
    rng = random.Random(seed)
    parts = [head]
    written = len(head)
    while written < size:
        words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(5, 30)))
        part = make_part(rng, words, written)
        parts.append(part)
        written += len(part.encode())
    parts.append(tail)
    pathlib.Path(path).write_text("".join(parts), encoding="utf-8")


def office_part(rng, words, written):
    """Of a page shaped as office applications export them: classes, mso properties, runs in
    spans, numbered paragraphs and tables."""
    kind = rng.randrange(10)
    if kind < 6:
        return (f"<p class=MsoNormal style='margin-bottom:6.0pt'><span style='font-size:12.0pt;"
                f"font-family:\"Times New Roman\",serif;mso-ansi-language:EN-US'>{words} "
                f"<b>bold</b> <i>italic</i></span></p>\n")
    if kind < 8:
        return (f"<p class=MsoListParagraph style='mso-list:l0 level1 lfo1'><span "
                f"style='mso-list:Ignore'>·</span><span>{words}</span></p>\n")
    cells = "".join(f"<td width=120 valign=top style='border:solid windowtext 1.0pt'>"
                    f"<p class=MsoNormal>{w}</p></td>" for w in words.split()[:4])
    return f"<table class=MsoTableGrid border=1><tr>{cells}</tr><tr>{cells}</tr></table>\n"


OFFICE_HEAD = ("<html><head><meta charset=utf-8><style>p.MsoNormal{margin:0cm;font-size:11.0pt;"
               "font-family:Calibri}\n@list l0:level1{mso-level-number-format:bullet;"
               "mso-level-text:\\F0B7;font-family:Symbol}</style></head><body lang=EN-US>")


def markdown_part(rng, words, written):
    """Of a long README: headings, paragraphs with emphasis, code and links, nested and task
    lists, quotes, code blocks and pipe tables."""
    kind = rng.randrange(20)
    if kind < 2:
        return f"{'#' * rng.randint(1, 4)} {words[:40]}\n\n"
    if kind < 10:
        return (f"{words} *italic* and **bold {rng.choice(WORDS)}**, `code()`, ~~struck~~ "
                f"and [a link](https://example.org/{written}).\nA second line {words[:30]}.\n\n")
    if kind < 13:
        return (f"- {words}\n  - nested *{rng.choice(WORDS)}*\n- [x] done {words[:20]}\n"
                f"- [ ] open\n\n1. first\n2. second {words[:20]}\n\n")
    if kind < 15:
        return f"> {words}\n> quoted **on**\n\n"
    if kind < 17:
        return f"```\nint x = {written};\n  return {rng.choice(WORDS)};\n```\n\n"
    cells = words.split()[:4]
    return ("| " + " | ".join(cells) + " |\n|" + "---|" * len(cells) + "\n" +
            ("| " + " | ".join(reversed(cells)) + " |\n") * 3 + "\n")


def markdown_table(path, rows, columns):
    with open(path, "w", encoding="utf-8") as out:
        out.write("| " + " | ".join(f"head {c}" for c in range(columns)) + " |\n|" +
                  "---|" * columns + "\n")
        for row in range(rows):
            out.write("| " + " | ".join(f"cell {row} {c} données" for c in range(columns)) + " |\n")


def page_table(path, rows, columns):
    with open(path, "w", encoding="utf-8") as out:
        out.write("<html><body><table border=1><thead><tr>" +
                  "".join(f"<th>head {c}</th>" for c in range(columns)) + "</tr></thead>")
        for row in range(rows):
            out.write("<tr>" + "".join(f"<td>cell {row} {c} données</td>" for c in range(columns)) +
                      "</tr>\n")
        out.write("</table></body></html>")


def report_table(name, program, folder, write, rows, columns):
    """The import of a table of `rows` and of twice as many: times, peaks, and the bytes of peak
    memory that each cell of the second adds."""
    figures = []
    for count in (rows, 2 * rows):
        source = folder / f"table-{count}{pathlib.Path(name).suffix}"
        write(source, count, columns)
        figures.append(ours(program, source, folder))
    per_cell = (figures[1][1] - figures[0][1]) / (rows * columns)
    print(f"{name} of {columns} columns: {rows:,} rows {figures[0][0]:.2f} s "
          f"{figures[0][1] / 2**20:.0f} MiB, {2 * rows:,} rows {figures[1][0]:.2f} s "
          f"{figures[1][1] / 2**20:.0f} MiB, {per_cell:,.0f} bytes a cell")


def ours(program, source, folder):
    model = folder / "model.pb"
    return best([program, f"--doc_type={WORD}", f"--cmd_type={IMPORT}", f"--src_path={source}",
                 f"--dst_path={model}", f"--out_type={BYTES}"], answers=True)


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
        write_parts(page, 5 * 2**20, 2, office_part, OFFICE_HEAD, "</body></html>")
        if shutil.which("pandoc"):
            pandoc = ["pandoc", "-f", "html", "-t", "docx", "-o", str(folder / "page.docx"),
                      str(page)]
            report("5 MB office page", ours(program, page, folder), "pandoc", best(pandoc))
        markdown = folder / "readme.md"
        write_parts(markdown, 5 * 2**20, 3, markdown_part)
        if shutil.which("pandoc"):
            pandoc = ["pandoc", "-f", "gfm", "-t", "docx", "-o", str(folder / "readme.docx"),
                      str(markdown)]
            report("5 MB Markdown", ours(program, markdown, folder), "pandoc", best(pandoc))
        report_table("Markdown table.md", program, folder, markdown_table, 2_000, 20)
        report_table("page table.html", program, folder, page_table, 600, 50)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
