"""Whole processes on the sheet road: a busy workbook through the model and back in one job,
beside openpyxl loading and saving it and LibreOffice saving it again.

Prints, for workbooks of 10,000 and 100,000 rows of ten busy columns (numbers, shared strings,
dates, percentages, formulas with cached values, booleans, long texts, styled numbers, inline
strings and formulas into a second sheet, with merges and a defined name), the processor time and
peak memory of our one-step round trip (command 4), of openpyxl and of LibreOffice headless
converting .xlsx to .xlsx, the ratios between them and the growth of each from the smaller
workbook to the larger; then the import alone (to a model file) and the export alone (from it),
each with its peak memory and the cells it handles per second; last, the figures of the largest
workbook beside their goals. A judge that is not installed is left out. A benchmark, not a test: it
fails nothing.

The goals, at 100,000 rows: the round trip in at most a quarter of openpyxl's time and half of
LibreOffice's, each of our jobs within 0.5 GB at its peak, and at most 11 times the time of
10,000 rows. What the steps towards them took at 100,000 rows, in processor seconds of the round
trip (its share of openpyxl's time, of LibreOffice's), of the import alone and of the export
alone, and the largest peak, measured on a machine that others were loading (openpyxl's own time
moved from 19 to 29 s between runs):

- every formula parsed as the import reads it, before any step: 8.2 s (0.28, 0.65), 4.0 s,
  3.8 s, 779 MB;
- a formula that reads as the one above it moved down takes its model instead of being parsed
  again, and the formula graphs work out once what they ask of such equal models: 6.3 s (0.33 of
  a faster openpyxl run, 0.58), 3.4 s, 3.4 s, 779 MB;
- the calculation data of the cells move into the sheet's store instead of being copied there and
  freed, in the import and in the rebuild from a model file, and the formula graphs read the
  models there. On a machine loaded twice as much, whose clock times moved by a tenth between
  runs of one build, the round trip took 7.4 to 9.3 s (0.26 to 0.38, 0.49 to 0.64) against
  9.1 s (0.35, 0.57) of the step before in the same hour, 776 MB; so the instructions of 10,000
  rows, which load does not move, are its measure: the import 2.30 G before, 2.06 G after, the
  export alone 2.05 G and 1.95 G, the round trip 4.41 G and 4.08 G;
- the rows of a worksheet read straight off the parser's events, without an element tree of each
  row, wherever they are of the plain form: in instructions of 10,000 rows of big-xlsx, the import
  2.30 G before, 2.21 G after, the round trip 4.61 G and 4.52 G, the same model file; the peak
  5 MB more (the parser's events of one more step, held while a row is read), 750 MB. Expat's own
  parsing is now most of reading the worksheet, 0.69 G of the import's 2.21 G;
- the package's entries deflated at zlib's level 5, not 6: the export alone 3.0 to 3.5 s before,
  1.9 to 2.0 s after (one pair of runs each); in instructions of 10,000 rows, the export 1.95 G
  and 1.80 G, the round trip 4.01 G and 3.85 G; the package 2% larger (7.32 MB, not 7.17 MB).
- the plain markup of every part (tags of ASCII names, attribute values and texts without
  references but to the predefined entities) read straight off its bytes, the rest through Expat:
  in instructions of 10,000 rows of big-xlsx, the import 2.21 G before, 1.78 G after, the round
  trip 0.44 G less, the same model file and peak; reading the worksheet's XML, 0.8 G before, is
  0.36 G, a third of it inflating the part;
- the import's work per cell after the XML, and the rebuild from a model file, done once per
  distinct formula model where it was done per cell (the graphs' groups and node records; a stored
  batch's calculation data copy the model of an equal one rather than parse it, and the check
  before the rebuild reads each model once), a flush sorting keys rather than nodes, formula texts
  moved without a string per reference: in instructions of 10,000 rows, the import 0.10 G less
  (1.98 G to 1.88 G), the export alone 0.25 G less (1.95 G to 1.70 G, the deflate step's share
  aside), the same model file and peak;
- each distinct formula model kept once in the sheet's store, shared by the calculation data that
  hold it, and neither copied nor freed per cell where the import's batch or the stored batch knows
  it equal to one before: the peak 776 MB before, 462 MB after (big-xlsx 729 MB and 478 MB); in
  instructions of 10,000 rows, the import 1.49 G and 1.20 G, the export alone 1.54 G and 1.45 G,
  the round trip 3.09 G and 2.60 G, the same model file.

The peak is the workbook's: each formula cell keeps in the worksheet's store its properties as
the file gave them (its text) and the record of its result, some 0.6 KB a formula, where it kept
its own parsed model too, some 2.8 KB; a model is kept once. Reading a worksheet holds some 16 MB
of the parser's events.
"""

import sys
import zipfile

from road_jobs import folders, libreoffice, measure, options

SHEET, IMPORT, EXPORT, ROUND_TRIP = 1, 1, 2, 4
BYTES = 2
SIZES = (10_000, 100_000)
# The goals, at the largest size.
OF_OPENPYXL, OF_LIBREOFFICE, PEAK_BYTES, GROWTH = 0.25, 0.5, 2**29, 11
# The cells of a row of the busy sheet, and of the second sheet.
ROW_CELLS, DATA_CELLS = 10, 100
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPES = "http://schemas.openxmlformats.org/package/2006/content-types"
WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()
OPENPYXL = """
import openpyxl, sys
openpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])
"""


def text(index, words):
    return " ".join(WORDS[(index + k) % len(WORDS)] for k in range(words))


def busy_row(r, strings):
    """The cells of row `r` (1-based) as XML; shared strings are numbered from `strings`."""
    n = r - 1
    return (
        f'<row r="{r}">'
        f'<c r="A{r}"><v>{n * 0.25}</v></c>'
        f'<c r="B{r}" t="s"><v>{n % strings}</v></c>'
        f'<c r="C{r}" s="1"><v>{40000 + n % 3000}</v></c>'
        f'<c r="D{r}" s="2"><v>{(n % 100) / 100}</v></c>'
        f'<c r="E{r}"><f>A{r}*2+D{r}</f><v>{n * 0.5 + (n % 100) / 100}</v></c>'
        f'<c r="F{r}" t="b"><v>{n % 2}</v></c>'
        f'<c r="G{r}" t="s"><v>{strings + n % 50}</v></c>'
        f'<c r="H{r}" s="3"><v>{n * 1.5}</v></c>'
        f'<c r="I{r}" t="inlineStr"><is><t>inline {n}</t></is></c>'
        f'<c r="J{r}"><f>Data!A{n % 100 + 1}+A{r}</f><v>{n % 100 + n * 0.25}</v></c>'
        "</row>")


def write_workbook(path, rows):
    strings = [f"text {i}" for i in range(1000)] + [text(i, 40) for i in range(50)]
    merged = range(1, rows + 1, 1000)
    merges = "".join(f'<mergeCell ref="K{r}:L{r}"/>' for r in merged)
    sheet = (f'<worksheet xmlns="{MAIN}"><dimension ref="A1:J{rows}"/><sheetData>'
             + "".join(busy_row(r, 1000) for r in range(1, rows + 1))
             + f'</sheetData><mergeCells count="{len(merged)}">{merges}'
             "</mergeCells></worksheet>")
    data = (f'<worksheet xmlns="{MAIN}"><sheetData>'
            + "".join(f'<row r="{r}"><c r="A{r}"><v>{r}</v></c></row>' for r in range(1, 101))
            + "</sheetData></worksheet>")
    shared = (f'<sst xmlns="{MAIN}" count="{len(strings)}" uniqueCount="{len(strings)}">'
              + "".join(f"<si><t>{s}</t></si>" for s in strings) + "</sst>")
    styles = (f'<styleSheet xmlns="{MAIN}"><numFmts count="1"><numFmt numFmtId="164" '
              'formatCode="#,##0.000"/></numFmts><fonts count="2"><font><sz val="11"/>'
              '<name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font>'
              '</fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill>'
              '<patternFill patternType="gray125"/></fill></fills><borders count="1"><border>'
              "<left/><right/><top/><bottom/><diagonal/></border></borders>"
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>'
              '</cellStyleXfs><cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" '
              'borderId="0" xfId="0"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" '
              'xfId="0" applyNumberFormat="1"/><xf numFmtId="10" fontId="0" fillId="0" '
              'borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="1" '
              'fillId="0" borderId="0" xfId="0" applyNumberFormat="1" applyFont="1"/></cellXfs>'
              "</styleSheet>")
    workbook = (f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets>'
                '<sheet name="Busy" sheetId="1" r:id="rId1"/><sheet name="Data" sheetId="2" '
                'r:id="rId2"/></sheets><definedNames><definedName name="Amounts">'
                f"Busy!$A$1:$A${rows}</definedName></definedNames></workbook>")
    kinds = "application/vnd.openxmlformats-officedocument.spreadsheetml"
    parts = {
        "[Content_Types].xml": (
            f'<Types xmlns="{TYPES}"><Default Extension="rels" ContentType="application/'
            'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
            f'ContentType="application/xml"/><Override PartName="/xl/workbook.xml" '
            f'ContentType="{kinds}.sheet.main+xml"/><Override PartName="/xl/worksheets/'
            f'sheet1.xml" ContentType="{kinds}.worksheet+xml"/><Override PartName="/xl/'
            f'worksheets/sheet2.xml" ContentType="{kinds}.worksheet+xml"/><Override PartName='
            f'"/xl/sharedStrings.xml" ContentType="{kinds}.sharedStrings+xml"/><Override '
            f'PartName="/xl/styles.xml" ContentType="{kinds}.styles+xml"/></Types>'),
        "_rels/.rels": (
            f'<Relationships xmlns="{PACKAGE_RELS}"><Relationship Id="rId1" Type="{RELS}/'
            'officeDocument" Target="xl/workbook.xml"/></Relationships>'),
        "xl/_rels/workbook.xml.rels": (
            f'<Relationships xmlns="{PACKAGE_RELS}">'
            f'<Relationship Id="rId1" Type="{RELS}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rId2" Type="{RELS}/worksheet" Target="worksheets/sheet2.xml"/>'
            f'<Relationship Id="rId3" Type="{RELS}/sharedStrings" Target="sharedStrings.xml"/>'
            f'<Relationship Id="rId4" Type="{RELS}/styles" Target="styles.xml"/>'
            "</Relationships>"),
        "xl/workbook.xml": workbook,
        "xl/worksheets/sheet1.xml": sheet,
        "xl/worksheets/sheet2.xml": data,
        "xl/sharedStrings.xml": shared,
        "xl/styles.xml": styles,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, content in parts.items():
            package.writestr(name, '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                             + content)
    return path


def ours(program, source, folder):
    return measure([str(program), f"--doc_type={SHEET}", f"--cmd_type={ROUND_TRIP}",
                    f"--src_path={source}", f"--dst_path={folder / 'ours.xlsx'}"])


def import_alone(program, source, folder):
    return measure([str(program), f"--doc_type={SHEET}", f"--cmd_type={IMPORT}",
                    f"--out_type={BYTES}", f"--src_path={source}",
                    f"--dst_path={folder / 'model.pb'}", f"--tmp_path={folder}"])


def export_alone(program, folder):
    return measure([str(program), f"--doc_type={SHEET}", f"--cmd_type={EXPORT}",
                    f"--src_path={folder / 'model.pb'}", f"--dst_path={folder / 'export.xlsx'}",
                    f"--tmp_path={folder}"])


def openpyxl(source, folder):
    try:
        return measure(["/usr/bin/python3", "-c", OPENPYXL, str(source),
                        str(folder / "openpyxl.xlsx")])
    except RuntimeError:
        return None


def main():
    arguments = options(__doc__.splitlines()[0], SIZES)
    results, alone = {}, {}
    for size, folder in folders(arguments.sizes):
        source = write_workbook(folder / "busy.xlsx", size)
        results[size] = (ours(arguments.program, source, folder), openpyxl(source, folder),
                         libreoffice(source, folder, "xlsx"))
        alone[size] = (import_alone(arguments.program, source, folder),
                       export_alone(arguments.program, folder))
    print(f"{'rows':>7} {'ours s':>7} {'ours MB':>7} {'openpyxl s':>10} {'opx MB':>6} {'LO s':>7} "
          f"{'LO MB':>6} {'of openpyxl':>11} {'of LO':>6}")
    for size, ((seconds, peak), theirs, lo) in results.items():
        line = f"{size:>7} {seconds:>7.2f} {peak / 2**20:>7.0f}"
        line += f" {theirs[0]:>10.2f} {theirs[1] / 2**20:>6.0f}" if theirs else f" {'-':>10} {'-':>6}"
        line += f" {lo[0]:>7.2f} {lo[1] / 2**20:>6.0f}" if lo else f" {'-':>7} {'-':>6}"
        line += f" {seconds / theirs[0]:>11.3f}" if theirs else f" {'-':>11}"
        line += f" {seconds / lo[0]:>6.3f}" if lo else ""
        print(line)
    print(f"{'rows':>7} {'import s':>8} {'MB':>5} {'cells/s':>9} {'export s':>8} {'MB':>5} "
          f"{'cells/s':>9}")
    for size, ((import_seconds, import_peak), (export_seconds, export_peak)) in alone.items():
        cells = size * ROW_CELLS + DATA_CELLS
        print(f"{size:>7} {import_seconds:>8.2f} {import_peak / 2**20:>5.0f} "
              f"{cells / import_seconds:>9.0f} {export_seconds:>8.2f} {export_peak / 2**20:>5.0f} "
              f"{cells / export_seconds:>9.0f}")
    sizes = sorted(results)
    if len(sizes) > 1:
        small, large = results[sizes[0]], results[sizes[-1]]
        print(f"growth from {sizes[0]} to {sizes[-1]} rows: ours {large[0][0] / small[0][0]:.1f}x"
              + (f", openpyxl {large[1][0] / small[1][0]:.1f}x" if small[1] and large[1] else "")
              + (f", LibreOffice {large[2][0] / small[2][0]:.1f}x" if small[2] and large[2] else ""))
    print_goals(results, alone)


def print_goals(results, alone):
    """The figures of the largest workbook beside their goals, each held or missed."""
    sizes = sorted(results)
    largest = sizes[-1]
    (seconds, peak), theirs, lo = results[largest]
    peak = max([peak] + [job[1] for job in alone[largest]])
    rows = []
    if theirs:
        rows.append(("time of openpyxl's", f"{seconds / theirs[0]:.3f}", seconds / theirs[0],
                     OF_OPENPYXL, f"{OF_OPENPYXL}"))
    if lo:
        rows.append(("time of LibreOffice's", f"{seconds / lo[0]:.3f}", seconds / lo[0],
                     OF_LIBREOFFICE, f"{OF_LIBREOFFICE}"))
    rows.append(("peak of any job", f"{peak / 2**20:.0f} MB", peak, PEAK_BYTES,
                 f"{PEAK_BYTES / 2**20:.0f} MB"))
    if len(sizes) > 1:
        growth = seconds / results[sizes[0]][0][0]
        rows.append((f"time of {sizes[0]} rows'", f"{growth:.1f}x", growth, GROWTH, f"{GROWTH}x"))
    print(f"goals at {largest} rows:")
    for name, shown, figure, goal, goal_shown in rows:
        print(f"  {name:<22} {shown:>8}   at most {goal_shown:<8} "
              f"{'held' if figure <= goal else 'missed'}")


if __name__ == "__main__":
    sys.exit(main())
