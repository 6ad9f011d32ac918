"""A small package of each kind whose one picture is the bytes asked for, for the tests of this
folder that follow a picture through a job."""

import zipfile
from typing import Callable, NamedTuple

import docx
import pptx
import sheet_drawings_test

WORD, SHEET, SLIDE = 0, 1, 4


class Kind(NamedTuple):
    doc_type: int
    extension: str
    write_package: Callable  # (path) -> a package with one picture at `entry`
    entry: str

    def write(self, path, picture=docx.PICTURE_BYTES):
        """Writes the package at `path` with `picture` as its picture; returns `path`."""
        self.write_package(path)
        with zipfile.ZipFile(path) as archive:
            entries = {name: archive.read(name) for name in archive.namelist()}
        entries[self.entry] = picture
        with zipfile.ZipFile(path, "w") as archive:
            for name, content in entries.items():
                archive.writestr(name, content)
        return path


KINDS = [
    Kind(WORD, "docx",
         lambda path: docx.write(path, "<w:p>" + docx.inline_picture("rId7") + "</w:p>",
                                 picture=True), "word/media/image1.png"),
    Kind(SHEET, "xlsx", sheet_drawings_test.write_workbook, "xl/media/image1.png"),
    Kind(SLIDE, "pptx",
         lambda path: pptx.write(path, [[pptx.picture("rIdM1")]],
                                 media=[("image1.png", docx.PICTURE_BYTES)]), "ppt/media/image1.png"),
]


def entries(package):
    """The bytes of every entry of `package`."""
    with zipfile.ZipFile(package) as archive:
        return [archive.read(name) for name in archive.namelist()]
