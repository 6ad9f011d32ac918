"""Whole processes on the slide road: a deck into the model and back out, beside LibreOffice
saving the same file again.

Prints, for decks of 200 and 2,000 busy slides (a title and two text boxes of mixed runs, a table
every fifth slide, a picture every tenth), the processor time and peak memory of our round trip
(import to a model file, then export) and of LibreOffice headless converting .pptx to .pptx, the
ratios between them and the growth of each from the smaller deck to the larger. LibreOffice is
left out when it is not installed or writes nothing. A benchmark, not a test: it fails nothing.

    slide_road.py PROGRAM [--sizes N...]
"""

import os
import pathlib
import sys

from road_jobs import folders, libreoffice, measure, options

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import pptx  # noqa: E402

SLIDE, IMPORT, EXPORT, BYTES = 4, 1, 2, 2
SIZES = (200, 2_000)
TIMES = int(os.environ.get("SLIDE_ROAD_TIMES", 1))  # the best of this many runs of each process
PICTURE = bytes.fromhex(  # a 1 x 1 PNG
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360f8ffff3f0005fe02fea7d6a4e10000000049454e44ae426082")


def best(command):
    runs = [measure(command) for _ in range(TIMES)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def table(shape_id, rows=4, cols=3):
    cells = "".join(
        "<a:tr h=\"370840\">" + "".join(
            f"<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/>"
            f"<a:t>r{r} c{c}</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>" for c in range(cols))
        + "</a:tr>" for r in range(rows))
    grid = "<a:gridCol w=\"2438400\"/>" * cols
    return (
        f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape_id}" name="Table {shape_id}"/>'
        "<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"914400\" "
        "y=\"3657600\"/><a:ext cx=\"7315200\" cy=\"1483360\"/></p:xfrm><a:graphic><a:graphicData "
        'uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblPr/>'
        f"<a:tblGrid>{grid}</a:tblGrid>{cells}</a:tbl></a:graphicData></a:graphic>"
        "</p:graphicFrame>")


def busy_slide(i):
    shapes = [
        pptx.text_box([[f"Slide {i}: ", "a title"]], shape_id=2),
        pptx.text_box([[f"Point {p} of slide {i}, ", "with a second run ", "and a third"]
                       for p in range(4)], shape_id=3),
        pptx.text_box([["Notes-like text ", f"{i}"] for _ in range(2)], shape_id=4),
    ]
    if i % 5 == 0:
        shapes.append(table(5))
    if i % 10 == 0:
        shapes.append(pptx.picture("rIdM1", shape_id=6))
    return shapes


def ours(program, source, folder):
    """(seconds, peak bytes) of one round trip: the import and the export added, the larger peak.
    Pictures go through a folder of their own under URLs naming it, so that the import writes a
    model."""
    model, target, resources = folder / "model.pb", folder / "ours.pptx", folder / "resources"
    job = [str(program), f"--doc_type={SLIDE}", f"--out_type={BYTES}", f"--tmp_path={resources}",
           f"--img_uri_pattern={resources}", f"--att_uri_pattern={resources}"]
    imported = best(job + [f"--cmd_type={IMPORT}", f"--src_path={source}", f"--dst_path={model}"])
    exported = best(job + [f"--cmd_type={EXPORT}", f"--src_path={model}", f"--dst_path={target}"])
    return imported[0] + exported[0], max(imported[1], exported[1])


def main():
    arguments = options(__doc__.splitlines()[0], SIZES)
    results = {}
    for size, folder in folders(arguments.sizes):
        source = pptx.write(folder / "deck.pptx", [busy_slide(i) for i in range(size)],
                            media=[("image1.png", PICTURE)])
        results[size] = (ours(arguments.program, source, folder),
                         libreoffice(source, folder, "pptx", best))
    print(f"{'slides':>7} {'ours s':>8} {'ours MB':>8} {'LO s':>8} {'LO MB':>8} "
          f"{'time ratio':>10} {'memory ratio':>12}")
    for size, ((seconds, peak), lo) in results.items():
        if lo is None:
            print(f"{size:>7} {seconds:>8.2f} {peak / 2**20:>8.0f}")
            continue
        print(f"{size:>7} {seconds:>8.2f} {peak / 2**20:>8.0f} {lo[0]:>8.2f} {lo[1] / 2**20:>8.0f} "
              f"{seconds / lo[0]:>10.3f} {peak / lo[1]:>12.3f}")
    sizes = sorted(results)
    if len(sizes) > 1:
        small, large = results[sizes[0]], results[sizes[-1]]
        print(f"growth from {sizes[0]} to {sizes[-1]} slides: ours {large[0][0] / small[0][0]:.1f}x"
              + (f", LibreOffice {large[1][0] / small[1][0]:.1f}x" if small[1] else ""))


if __name__ == "__main__":
    main()
