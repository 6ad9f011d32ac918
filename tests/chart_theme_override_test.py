"""A chart's theme override, the colours and fonts that its scheme colours and theme fonts resolve
against in place of the file's own theme, comes back with the chart of a word document and of a
workbook: its part, the chart's relationship to it and its content type, through the model and in
one step. Without it the chart's blue bars came back in the colours of the file's theme."""

import pathlib
import posixpath
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

from chart_office2007_test import KINDS, round_trips

A = "http://schemas.openxmlformats.org/drawingml/2006/main"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
THEME_OVERRIDE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/themeOverride"
OVERRIDE_TYPE = "application/vnd.openxmlformats-officedocument.themeOverride+xml"
CHART_PART = r"(word|xl)/charts/chart\d+\.xml"

COLOURS = "".join(f'<a:{name}><a:srgbClr val="{value}"/></a:{name}>' for name, value in (
    ("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "44546A"), ("lt2", "E7E6E6"),
    ("accent1", "00B050"), ("accent2", "0070C0"), ("accent3", "A5A5A5"), ("accent4", "FFC000"),
    ("accent5", "5B9BD5"), ("accent6", "70AD47"), ("hlink", "0563C1"), ("folHlink", "954F72")))
FONTS = "".join(f'<a:{kind}><a:latin typeface="{face}"/><a:ea typeface=""/><a:cs typeface=""/>'
                f"</a:{kind}>" for kind, face in (("majorFont", "Georgia"), ("minorFont", "Verdana")))
OVERRIDE = (f'<a:themeOverride xmlns:a="{A}"><a:clrScheme name="Green">{COLOURS}</a:clrScheme>'
            f'<a:fontScheme name="Serif">{FONTS}</a:fontScheme></a:themeOverride>')


def with_override(source, target):
    """A copy of `source` whose one chart relates to a theme override part, as Office writes one:
    beside the file's theme, with a content type of its own."""
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w") as out:
        names = original.namelist()
        [chart] = [name for name in names if re.fullmatch(CHART_PART, name)]
        folder, file = posixpath.split(chart)
        rels = f"{folder}/_rels/{file}.rels"
        location = posixpath.join(posixpath.dirname(folder), "theme/themeOverride1.xml")
        relationship = (f'<Relationship Id="rIdTheme" Type="{THEME_OVERRIDE}" '
                        'Target="../theme/themeOverride1.xml"/>')
        for name in names:
            data = original.read(name)
            if name == rels:
                data = data.replace(b"</Relationships>", f"{relationship}</Relationships>".encode())
            elif name == "[Content_Types].xml":
                data = data.replace(b"</Types>", (f'<Override PartName="/{location}" '
                                                  f'ContentType="{OVERRIDE_TYPE}"/></Types>').encode())
            out.writestr(name, data)
        if rels not in names:
            out.writestr(rels, f'<Relationships xmlns="{PACKAGE_RELS}">{relationship}</Relationships>')
        out.writestr(location, OVERRIDE)
    return target


def theme_override(package):
    """The theme override part that the chart of `package` relates to, with its content type; None
    when the chart relates to none."""
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        [chart] = [name for name in names if re.fullmatch(CHART_PART, name)]
        folder, file = posixpath.split(chart)
        rels = f"{folder}/_rels/{file}.rels"
        relationships = ElementTree.fromstring(archive.read(rels)) if rels in names else []
        targets = [r.get("Target") for r in relationships if r.get("Type") == THEME_OVERRIDE]
        if not targets:
            return None
        [target] = targets
        location = posixpath.normpath(posixpath.join(folder, target))
        types = ElementTree.fromstring(archive.read("[Content_Types].xml"))
        [kind] = [t.get("ContentType") for t in types if t.get("PartName") == f"/{location}"]
        return ElementTree.fromstring(archive.read(location)), kind


class ChartThemeOverrideTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_charts_theme_override_comes_back_with_its_chart(self):
        for kind in ("docx", "xlsx"):
            doc_type, make = KINDS[kind]
            plain = make(self.folder / f"plain.{kind}")
            source = with_override(plain, self.folder / f"in.{kind}")
            for road, output in round_trips(doc_type, source, self.folder).items():
                with self.subTest(kind=kind, road=road):
                    root, content_type = theme_override(output)
                    self.assertEqual(content_type, OVERRIDE_TYPE)
                    self.assertEqual(root.tag, f"{{{A}}}themeOverride")
                    accent = root.find(f"{{{A}}}clrScheme/{{{A}}}accent1/{{{A}}}srgbClr")
                    self.assertEqual(accent.get("val"), "00B050")
                    major = root.find(f"{{{A}}}fontScheme/{{{A}}}majorFont/{{{A}}}latin")
                    self.assertEqual(major.get("typeface"), "Georgia")
            # A chart without one gains none.
            for road, output in round_trips(doc_type, plain, self.folder).items():
                with self.subTest(kind=kind, road=road, override=False):
                    self.assertIsNone(theme_override(output))


if __name__ == "__main__":
    unittest.main()
