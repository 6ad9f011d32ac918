"""A chart that Office 2007 wrote means the same after the trip, in a presentation, a word document
and a workbook alike: Office 2007 took some chart elements that it left out to mean other values
than those that later readers take from the schema, and the package that comes back no longer
names Office 2007 as its writer. Judged by the chart's XML, through the model and in one step."""

import pathlib
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import pptx
import program
from sheet_drawings_test import write_workbook
from slide_fidelity_test import CHART_FRAME

C = "http://schemas.openxmlformats.org/drawingml/2006/chart"
NAMESPACES = {"c": C}
CHART_TYPE = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"
PROPERTIES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties"


def series(index, labels, extra=""):
    return (f'<c:ser><c:idx val="{index}"/><c:order val="{index}"/>{labels}<c:val><c:numRef>'
            f"<c:f>Sheet1!$B$2:$B$3</c:f><c:numCache><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v>"
            f"</c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt></c:numCache></c:numRef></c:val>{extra}"
            "</c:ser>")


def axis(kind, own, other, position, ticks=""):
    return (f'<c:{kind}><c:axId val="{own}"/><c:scaling><c:orientation val="minMax"/></c:scaling>'
            f'<c:delete val="0"/><c:axPos val="{position}"/>{ticks}<c:crossAx val="{other}"/>'
            f"</c:{kind}>")


# As Office 2007 writes a chart: a 3D view without its axes' angle, data labels that name only what
# they show, a line without its smoothing, a trendline that names neither its equation nor its R
# squared, axes without their tick marks and flags without their values (labels' delete among
# them); besides, what a chart says itself stays: deleted labels, a shown equation, a smoothed line
# and tick marks across the axis.
CHART = (
    f'<c:chartSpace xmlns:c="{C}"><c:chart><c:view3D><c:perspective val="30"/></c:view3D>'
    "<c:plotArea><c:layout/><c:lineChart><c:grouping val=\"standard\"/><c:varyColors/>"
    + series(0, '<c:dLbls><c:showVal val="1"/></c:dLbls>'
             '<c:trendline><c:trendlineType val="linear"/></c:trendline>')
    + series(1, '<c:dLbls><c:delete val="1"/></c:dLbls><c:trendline><c:trendlineType '
             'val="linear"/><c:dispEq val="1"/></c:trendline>', '<c:smooth val="1"/>')
    + series(2, "<c:dLbls><c:delete/></c:dLbls>")
    + '<c:axId val="1"/><c:axId val="2"/></c:lineChart>'
    + axis("catAx", 1, 2, "b")
    + axis("valAx", 2, 1, "l", '<c:majorTickMark val="cross"/>')
    + "</c:plotArea></c:chart></c:chartSpace>")

SHOWN = ("showLegendKey", "showVal", "showCatName", "showSerName", "showPercent", "showBubbleSize")


def meaning(chart):
    """What a chart's XML says of the elements that Office 2007 left out; None where it is silent.
    An element without its value has the schema's: true, or a tick mark across the axis."""
    def value(element, path, default="true"):
        found = element.find(path, NAMESPACES)
        if found is None:
            return None
        return {"1": "true", "0": "false"}.get(found.get("val"), found.get("val", default))
    plot = chart.find("c:chart/c:plotArea", NAMESPACES)
    return {
        "right angled": value(chart, "c:chart/c:view3D/c:rAngAx"),
        "varied colours": value(plot, "c:lineChart/c:varyColors"),
        "labels": [[value(labels, f"c:{name}") for name in ("delete",) + SHOWN]
                   for labels in plot.iterfind("c:lineChart/c:ser/c:dLbls", NAMESPACES)],
        "smooth": [value(s, "c:smooth") for s in plot.iterfind("c:lineChart/c:ser", NAMESPACES)],
        "trendlines": [(value(t, "c:dispRSqr"), value(t, "c:dispEq"))
                       for t in plot.iterfind("c:lineChart/c:ser/c:trendline", NAMESPACES)],
        "ticks": [(value(a, "c:majorTickMark", "cross"), value(a, "c:minorTickMark", "cross"))
                  for a in plot if a.tag in (f"{{{C}}}catAx", f"{{{C}}}valAx")],
    }


OFFICE_2007 = {
    "right angled": "false",
    "varied colours": "false",
    "labels": [[None, "false", "true", "false", "false", "false", "false"], ["true"] + [None] * 6,
               ["false"] + [None] * 6],
    "smooth": ["false", "true", "false"],
    "trendlines": [("false", "false"), ("false", "true")],
    "ticks": [("out", "none"), ("cross", "none")],
}
AS_WRITTEN = {
    "right angled": None,
    "varied colours": "true",
    "labels": [[None, None, "true", None, None, None, None], ["true"] + [None] * 6,
               ["true"] + [None] * 6],
    "smooth": [None, "true", None],
    "trendlines": [(None, None), (None, "true")],
    "ticks": [(None, None), ("cross", None)],
}


def presentation(path):
    slide = pptx.Slide([CHART_FRAME], relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
    return pptx.write(path, [slide], parts=[("ppt/charts/chart1.xml", CHART, CHART_TYPE)])


def document(path):
    workbook = docx.Media("rBook", "embeddings/Workbook1.xlsx", "package", b"PK\x03\x04 a book")
    part, run = docx.chart("rChart", workbook)
    return docx.write(path, f"<w:p>{run}</w:p>", parts=[part._replace(xml=CHART)])


def workbook(path):
    write_workbook(path)
    return path


KINDS = {"pptx": (4, presentation), "docx": (0, document), "xlsx": (1, workbook)}


def written_by(source, target, application, version, chart):
    """A copy of `source` whose chart is `chart` and whose extended properties name the
    application and version that wrote it."""
    properties = ('<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/'
                  f'extended-properties"><Application>{application}</Application>'
                  f"<AppVersion>{version}</AppVersion></Properties>")
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w") as out:
        for name in original.namelist():
            data = original.read(name)
            if re.fullmatch(r"(ppt|word|xl)/charts/chart\d+\.xml", name):
                data = chart.encode()
            elif name == "_rels/.rels":
                data = data.replace(b"</Relationships>", (
                    f'<Relationship Id="rIdApp" Type="{PROPERTIES}" Target="docProps/app.xml"/>'
                    "</Relationships>").encode())
            out.writestr(name, data)
        out.writestr("docProps/app.xml", properties)
    return target


def round_trips(doc_type, source, folder):
    """The exports of `source` through the model and in one step; fails unless every job
    answers 0."""
    resources = {name: folder / "res" for name in ("tmp_path", "img_uri_pattern", "att_uri_pattern")}
    model = folder / "model.pb"
    outputs = {"model": folder / f"model{source.suffix}", "w2w": folder / f"w2w{source.suffix}"}
    jobs = [
        {"cmd_type": program.IMPORT, "out_type": program.BYTES, "src_path": source,
         "dst_path": model, **resources},
        {"cmd_type": program.EXPORT, "src_path": model, "dst_path": outputs["model"], **resources},
        {"cmd_type": program.W2W, "src_path": source, "dst_path": outputs["w2w"],
         "tmp_path": folder / "w2w"},
    ]
    for flags in jobs:
        answer = program.respond({"doc_type": doc_type, **flags})
        if answer["retCode"] != 0:
            raise AssertionError(f"command {flags['cmd_type']} failed: {answer}")
    return outputs


def chart_of(package):
    with zipfile.ZipFile(package) as archive:
        (name,) = [n for n in archive.namelist()
                   if re.fullmatch(r"(ppt|word|xl)/charts/chart\d+\.xml", n)]
        return ElementTree.fromstring(archive.read(name))


class ChartOffice2007Test(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_what_office_2007_left_out_comes_back_as_it_meant_it(self):
        writers = [("Microsoft Office PowerPoint", "12.0000", OFFICE_2007),
                   ("Microsoft Excel", "14.0300", AS_WRITTEN),
                   ("Another Office", "12.0000", AS_WRITTEN)]
        for kind, (doc_type, make) in KINDS.items():
            plain = make(self.folder / f"plain.{kind}")
            for application, version, expected in writers:
                source = written_by(plain, self.folder / f"in.{kind}", application, version, CHART)
                for road, output in round_trips(doc_type, source, self.folder).items():
                    with self.subTest(kind=kind, writer=(application, version), road=road):
                        self.assertEqual(meaning(chart_of(output)), expected)


if __name__ == "__main__":
    unittest.main()
