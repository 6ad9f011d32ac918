"""The HTML tree of office-exported pages against html5lib's reading of the same bytes: LibreOffice
writes the pages from the corpus's word documents."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from html_judges import first_difference, probe, probe_tree, reference_tree

CORPUS = pathlib.Path(os.environ["BREVANE_SHARED_DIR"]) / "corpus" / "docx"
SOFFICE = shutil.which("soffice")


def main():
    if SOFFICE is None:
        sys.exit("soffice is needed to write the pages")
    documents = sorted(CORPUS.glob("*.docx"))[::23]
    with tempfile.TemporaryDirectory() as folder:
        for document in documents:
            shutil.copy(document, folder)
        subprocess.run([SOFFICE, "--headless", "-env:UserInstallation=file://" + folder + "/user",
                        "--convert-to", "html", "--outdir", folder + "/out"]
                       + [str(pathlib.Path(folder, d.name)) for d in documents],
                       check=True, capture_output=True, timeout=600)
        pages = sorted(pathlib.Path(folder, "out").glob("*.html"))
        assert len(pages) > len(documents) // 2, (len(pages), len(documents))
        for page in pages:
            difference = first_difference(probe_tree(page), reference_tree(page.read_bytes()))
            assert difference is None, "%s differs at line %d: %r, not %r" % (
                (page.name,) + difference)
            assert probe("styled", page) == probe("styled", page), page.name
    print("%d office pages agree" % len(pages))


main()
