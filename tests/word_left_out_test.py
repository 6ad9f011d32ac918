"""Content of a word document that the model has no place for, through the program: the import and
the one-step trip keep the rest, answer 0 and warn once of each kind, with how many there were and
where the first lay. What the model keeps in another form, and markup that neither holds data nor
changes what a reader sees, gives no warning."""

import pathlib
import re
import shutil
import tempfile
import unittest
import zipfile

import docx
import program
from program import BYTES, IMPORT, W2W, WORD

LEFT_OUT = re.compile(r"W/WordImport:(.*)\x1b")
DRAWING_MAIN = f"{docx.DRAWING}/main"
DIAGRAM = f"{docx.DRAWING}/diagram"


def paragraph(text, inside=""):
    return f"<w:p>{inside}<w:r><w:t>{text}</w:t></w:r></w:p>"


def table(*rows, properties=""):
    cells = "".join(f"<w:tr>{exceptions}<w:tc>{paragraph(text)}</w:tc></w:tr>"
                    for exceptions, text in rows)
    return (f"<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>{properties}</w:tblPr>"
            f"<w:tblGrid><w:gridCol w:w=\"3000\"/></w:tblGrid>{cells}</w:tbl>")


SHADING = '<w:shd w:val="clear" w:color="auto" w:fill="F3F2F1"/>'
BORDERS = '<w:tblBorders><w:top w:val="single" w:sz="18" w:space="0" w:color="FF0000"/></w:tblBorders>'
MARGINS = '<w:tblCellMar><w:top w:w="105" w:type="dxa"/></w:tblCellMar>'
INDENT = '<w:tblInd w:w="-900" w:type="dxa"/>'
LOOK = '<w:tblLook w:val="04A0"/>'
PERMISSION = '<w:permStart w:id="7" w:edGrp="everyone"/>'
# A content control among runs, which stays one among the runs around the markup that holds it.
CONTROL = '<w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>controlled</w:t></w:r></w:sdtContent></w:sdt>'
DIAGRAM_RUN = (
    f'<w:r><w:drawing><wp:inline xmlns:wp="{docx.OPENXML}/drawingml/2006/wordprocessingDrawing">'
    '<wp:extent cx="914400" cy="914400"/><wp:docPr id="1" name="Diagram 1"/>'
    f'<a:graphic xmlns:a="{DRAWING_MAIN}"><a:graphicData uri="{DIAGRAM}">'
    f'<dgm:relIds xmlns:dgm="{DIAGRAM}" r:dm="rId11" r:lo="rId12" r:qs="rId13" r:cs="rId14"/>'
    "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
# Markup that a reader sees nothing of, or that the model keeps: a row's exception borders,
# shading and margins go to its cells, and one that its table gives already changes nothing.
HARMLESS = (
    '<w:p w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3"><w:bookmarkStart w:id="0" w:name="here"/>'
    '<w:proofErr w:type="spellStart"/><w:r w:rsidR="00A1B2C3"><w:t>Speling</w:t></w:r>'
    '<w:proofErr w:type="spellEnd"/><w:bookmarkEnd w:id="0"/>'
    "<w:r><w:lastRenderedPageBreak/><w:t>kept</w:t></w:r></w:p>"
    + table(("", "plain"), (f"<w:tblPrEx>{BORDERS}{SHADING}{MARGINS}</w:tblPrEx>", "in its cells"))
    + table((f"<w:tblPrEx>{INDENT}{LOOK}</w:tblPrEx>", "as its table"), properties=INDENT + LOOK)
    + table(('<w:tblPrEx><w:tblW w:w="0" w:type="auto"/></w:tblPrEx>', "the same width")))

# name: (body, the warnings of the import, and those of the one-step trip when they differ; None
# for no trip)
CASES = {
    "range permissions": (
        paragraph("first") + PERMISSION + paragraph("open to all")
        + paragraph("and", '<w:permEnd w:id="7"/><w:permStart w:id="8" w:edGrp="everyone"/>')
        + '<w:permEnd w:id="8"/>',
        ["2 editing permissions over ranges (w:permStart) are left out, the first after paragraph 1"
         " of /word/document.xml"]),
    "rows' exceptions": (
        paragraph("before") + table(("", "plain"), (f"<w:tblPrEx>{INDENT}</w:tblPrEx>", "indented"))
        + table(("", "a"), ("", "b"), (f"<w:tblPrEx>{BORDERS}{LOOK}</w:tblPrEx>", "looked"),
                properties=INDENT),
        ["2 rows' exceptions to their table's width, indent, layout or look, or their tracked changes"
         " (w:tblPrEx) are left out, the first in row 2 of table 1 of /word/document.xml"]),
    "directions over runs": (
        paragraph("left") + paragraph("mixed", '<w:bdo w:val="rtl"><w:r><w:t>backwards</w:t></w:r></w:bdo>')
        + f'<w:p><w:dir w:val="rtl"><w:r><w:t>right to left</w:t></w:r>{CONTROL}</w:dir></w:p>',
        ["2 directions set over runs (w:bdo, w:dir), whose text is kept, are left out, the first in"
         " paragraph 2 of /word/document.xml"]),
    "chunks and sub-documents": (
        paragraph("master") + '<w:altChunk r:id="rId9"/>'
        + '<w:p><w:subDoc r:id="rId10"/></w:p>',
        ["1 embedded chunks of another format (w:altChunk) are left out, the first after paragraph 1"
         " of /word/document.xml",
         "1 sub-documents (w:subDoc) are left out, the first in paragraph 2 of /word/document.xml"]),
    # Only the one-step trip carries diagrams, which this one's parts would not make whole.
    "diagrams": (
        paragraph("text") + f"<w:p>{DIAGRAM_RUN}</w:p>",
        ["1 diagrams and ink drawings are left out, the first in paragraph 2 of /word/document.xml"],
        None),
    "smart tags": (
        paragraph("before")
        + '<w:p><w:smartTag w:uri="urn:schemas-microsoft-com:office:smarttags" w:element="place">'
        '<w:smartTagPr><w:attr w:name="kind" w:val="city"/></w:smartTagPr>'
        '<w:smartTag w:element="City"><w:r><w:t>Oslo</w:t></w:r></w:smartTag></w:smartTag>'
        f'<w:r><w:t>in winter</w:t></w:r><w:smartTag w:element="date">{CONTROL}</w:smartTag></w:p>',
        ["3 smart tags (w:smartTag), whose text is kept, are left out, the first in paragraph 2 of"
         " /word/document.xml"]),
    # Around paragraphs, runs, a row and a cell.
    "custom XML": (
        '<w:customXml w:uri="urn:invoice" w:element="invoice">'
        '<w:customXmlPr><w:attr w:name="id" w:val="7"/></w:customXmlPr>'
        + paragraph("Invoice", f'<w:customXml w:element="number"><w:r><w:t>42</w:t></w:r>{CONTROL}</w:customXml>')
        + "</w:customXml>"
        '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr>'
        '<w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid>'
        f'<w:customXml w:element="line"><w:tr><w:customXml w:element="amount"><w:tc>{paragraph("9.50")}'
        "</w:tc></w:customXml></w:tr></w:customXml></w:tbl>" + paragraph("after"),
        ["4 custom XML elements (w:customXml), whose content is kept, are left out, the first at the"
         " start of /word/document.xml"]),
    "harmless markup": (HARMLESS, []),
}


class WordLeftOutTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, command, source, target, **flags):
        answer = program.respond({"doc_type": WORD, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(program.error_lines(answer), [])
        return LEFT_OUT.findall(answer["retMsg"])

    def test_each_kind_is_warned_of_once_with_its_count_and_first_place(self):
        for name, (body, imported, *tripped) in CASES.items():
            with self.subTest(name):
                source = docx.write(self.folder / "in.docx", body)
                self.assertEqual(self.job(IMPORT, source, self.folder / "model.pb",
                                          out_type=BYTES), imported)
                if tripped == [None]:
                    continue
                output = self.folder / "out.docx"
                self.assertEqual(self.job(W2W, source, output), tripped[0] if tripped else imported)
                # What the left-out markup held is still there.
                with zipfile.ZipFile(output) as package:
                    text = "".join(re.findall(r"<w:t>([^<]+)</w:t>",
                                              package.read("word/document.xml").decode()))
                for words in re.findall(r"<w:t>([^<]+)</w:t>", body):
                    self.assertIn(words, text, name)


if __name__ == "__main__":
    unittest.main()
