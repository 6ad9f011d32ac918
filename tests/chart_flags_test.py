"""A chart's flags (a deleted title, axis or data labels, varied colours, a smoothed line) mean the
same to the program and to every other reader, in a presentation, a word document and a workbook:
an element without its val is on, as the chart schema has it, and a flag that the model holds
without a val is off, as the model's readers take it, and is written so. Judged by the chart's XML
and by openpyxl, through the model and in one step."""

import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile

import program
from chart_office2007_test import C, KINDS, axis, chart_of, round_trips, series, written_by
from openpyxl.chart.chartspace import ChartSpace
from openpyxl.xml.functions import fromstring

NAMESPACES = {"c": C}
PLOT = "c:chart/c:plotArea/c:lineChart"

# Each flag of the chart: where it stands, the val that the source gives it (None for none), and
# what that means.
FLAGS = {
    "title deleted": ("c:chart/c:autoTitleDeleted", None, True),
    "varied colours": (f"{PLOT}/c:varyColors", "0", False),
    "labels shown": (f"{PLOT}/c:ser[1]/c:dLbls/c:delete", "0", False),
    "labels deleted": (f"{PLOT}/c:ser[2]/c:dLbls/c:delete", None, True),
    "smooth": (f"{PLOT}/c:ser[1]/c:smooth", None, True),
    "straight": (f"{PLOT}/c:ser[2]/c:smooth", "false", False),
    "axis shown": ("c:chart/c:plotArea/c:catAx/c:delete", "0", False),
}
# The names of the flags in the model's JSON.
MODEL_NAMES = ("autoTitleDeleted", "varyColors", "deleteKeyword", "smooth")


def flag(name):
    value = FLAGS[name][1]
    return "" if value is None else f' val="{value}"'


CHART = (
    f'<c:chartSpace xmlns:c="{C}"><c:chart><c:autoTitleDeleted{flag("title deleted")}/>'
    f'<c:plotArea><c:layout/><c:lineChart><c:grouping val="standard"/>'
    f'<c:varyColors{flag("varied colours")}/>'
    + series(0, f'<c:dLbls><c:delete{flag("labels shown")}/></c:dLbls>',
             f'<c:smooth{flag("smooth")}/>')
    + series(1, f'<c:dLbls><c:delete{flag("labels deleted")}/></c:dLbls>',
             f'<c:smooth{flag("straight")}/>')
    + '<c:axId val="1"/><c:axId val="2"/></c:lineChart>'
    + axis("catAx", 1, 2, "b") + axis("valAx", 2, 1, "l")
    + "</c:plotArea></c:chart></c:chartSpace>")
MEANT = {name: meant for name, (_, _, meant) in FLAGS.items()}


def meaning(chart):
    """What the chart's XML says of each flag: an element without val is on."""
    def on(path):
        value = chart.find(path, NAMESPACES).get("val", "true")
        return {"1": True, "true": True, "0": False, "false": False}[value]
    return {name: on(path) for name, (path, _, _) in FLAGS.items()}


def openpyxl_meaning(package):
    """What openpyxl makes of the workbook's chart."""
    with zipfile.ZipFile(package) as archive:
        space = ChartSpace.from_tree(fromstring(archive.read("xl/charts/chart1.xml")))
    (line,) = space.chart.plotArea._charts
    axes = {type(each).__name__: each for each in space.chart.plotArea._axes}
    return {
        "title deleted": space.chart.autoTitleDeleted,
        "varied colours": line.varyColors,
        "labels shown": line.ser[0].dLbls.delete,
        "labels deleted": line.ser[1].dLbls.delete,
        "smooth": line.ser[0].smooth,
        "straight": line.ser[1].smooth,
        "axis shown": axes["TextAxis"].delete,
    }


def model_flags(node, found=None):
    """The flags of a JSON model by name, in document order, each its object."""
    found = {name: [] for name in MODEL_NAMES} if found is None else found
    if isinstance(node, dict):
        for key, value in node.items():
            if key in found and isinstance(value, dict):
                found[key].append(value)
            model_flags(value, found)
    elif isinstance(node, list):
        for value in node:
            model_flags(value, found)
    return found


class ChartFlagsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.resources = {name: self.folder / "res"
                          for name in ("tmp_path", "img_uri_pattern", "att_uri_pattern")}

    def source(self, kind):
        doc_type, make = KINDS[kind]
        plain = make(self.folder / f"plain.{kind}")
        return doc_type, written_by(plain, self.folder / f"in.{kind}", "Microsoft Excel", "16.0300",
                                    CHART)

    def test_a_flag_means_what_its_package_says(self):
        for kind in KINDS:
            doc_type, source = self.source(kind)
            for road, output in round_trips(doc_type, source, self.folder).items():
                with self.subTest(kind=kind, road=road):
                    self.assertEqual(meaning(chart_of(output)), MEANT)
                    if kind == "xlsx":
                        self.assertEqual(openpyxl_meaning(output), MEANT)

    def test_a_flag_that_the_model_holds_without_val_is_off(self):
        doc_type, source = self.source("docx")
        model = self.folder / "model.json"
        answer = program.respond({"doc_type": doc_type, "cmd_type": program.IMPORT,
                                  "out_type": program.JSON, "src_path": source, "dst_path": model,
                                  **self.resources})
        self.assertEqual(answer["retCode"], 0, answer)
        revision = json.loads(model.read_text())
        read = {name: [each.get("val") for each in flags]
                for name, flags in model_flags(revision).items()}
        self.assertEqual(read, {"autoTitleDeleted": [True], "varyColors": [False],
                                "deleteKeyword": [False, True, False, False],
                                "smooth": [True, False]})
        for flags in model_flags(revision).values():
            for each in flags:
                each.clear()
        model.write_text(json.dumps(revision))
        exported = self.folder / "out.docx"
        answer = program.respond({"doc_type": doc_type, "cmd_type": program.EXPORT,
                                  "src_path": model, "dst_path": exported, **self.resources})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(meaning(chart_of(exported)), dict.fromkeys(FLAGS, False))
        back = self.folder / "back.json"
        answer = program.respond({"doc_type": doc_type, "cmd_type": program.IMPORT,
                                  "out_type": program.JSON, "src_path": exported,
                                  "dst_path": back, **self.resources})
        self.assertEqual(answer["retCode"], 0, answer)
        again = model_flags(json.loads(back.read_text()))
        self.assertEqual({name: [each.get("val") for each in flags]
                          for name, flags in again.items()},
                         {name: [False] * len(flags) for name, flags in read.items()})


if __name__ == "__main__":
    unittest.main()
