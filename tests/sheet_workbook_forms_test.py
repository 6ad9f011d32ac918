"""Forms that real workbooks take and the round trip must keep, each in a small workbook of our own
written by hand, sent through the program and read back with openpyxl or as XML."""

import pathlib
import posixpath
import re
import shutil
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree
from xml.sax.saxutils import quoteattr

import program
import streamed_import_test
from program import judge
from sheet_hostile_test import MAIN, RELS, TYPES, files_of, relationships, write


def sheet_xml(rows, before="", after=""):
    """A worksheet part: `before` goes ahead of the sheet data, `after` behind it."""
    return (f'<worksheet xmlns="{MAIN}" xmlns:r="http://schemas.openxmlformats.org/officeDocument/'
            f'2006/relationships">{before}<sheetData>{rows}</sheetData>{after}</worksheet>')


def add_parts(files, owner, parts):
    """Adds to `files` the parts `parts` (path in the package, relationship type, content type or
    None for a part already there, text) and relates each from the part `owner`, by ids p1, p2..."""
    folder, name = posixpath.split(owner)
    rows = []
    for n, (path, kind, content_type, text) in enumerate(parts, 1):
        files[path] = text
        if content_type is not None:
            override = f'<Override PartName="/{path}" ContentType="{TYPES}.{content_type}+xml"/>'
            files["[Content_Types].xml"] = files["[Content_Types].xml"].replace(
                "</Types>", override + "</Types>")
        rows.append((f"p{n}", kind, posixpath.relpath(path, folder)))
    rels = posixpath.join(folder, "_rels", name + ".rels")
    added = relationships(*rows).split(">", 1)[1]
    files[rels] = files.get(rels, relationships()).replace("</Relationships>", added)


def pivot_files(cache_source, data_fields, more=None):
    """A workbook of a sheet Data (names and amounts in A1:B4) and a sheet Pivot whose pivot table
    at A3 sums the amounts by name over a cache of `cache_source` (its element), with the data
    fields `data_fields` (their elements); `more` adds parts of the workbook, as add_parts takes
    them."""
    text = lambda reference, value: (f'<c r="{reference}" t="inlineStr"><is><t>{value}</t></is>'
                                     '</c>')
    data = f'<row r="1">{text("A1", "Name")}{text("B1", "Amount")}</row>' + "".join(
        f'<row r="{r}">{text(f"A{r}", name)}<c r="B{r}"><v>{r - 1}</v></c></row>'
        for r, name in ((2, "a"), (3, "b"), (4, "c")))
    files = files_of([sheet_xml(data), sheet_xml(f'<row r="3">{text("A3", "Row Labels")}</row>')],
                     names=["Data", "Pivot"])
    cache = (f'<pivotCacheDefinition xmlns="{MAIN}" xmlns:r="{RELS}" refreshOnLoad="1">'
             f'{cache_source}<cacheFields count="2"><cacheField name="Name" numFmtId="0">'
             '<sharedItems count="3"><s v="a"/><s v="b"/><s v="c"/></sharedItems></cacheField>'
             '<cacheField name="Amount" numFmtId="0"><sharedItems containsSemiMixedTypes="0" '
             'containsString="0" containsNumber="1" containsInteger="1" minValue="1" '
             'maxValue="3"/></cacheField></cacheFields></pivotCacheDefinition>')
    columns = data_fields.count("<dataField ")
    table = (f'<pivotTableDefinition xmlns="{MAIN}" name="Sums" cacheId="1" dataCaption="Values">'
             f'<location ref="A3:{"ABC"[columns]}7" firstHeaderRow="1" firstDataRow="1" '
             'firstDataCol="1"/><pivotFields count="2"><pivotField axis="axisRow" showAll="0">'
             '<items count="4"><item x="0"/><item x="1"/><item x="2"/><item t="default"/>'
             '</items></pivotField><pivotField dataField="1" showAll="0"/></pivotFields>'
             '<rowFields count="1"><field x="0"/></rowFields>'
             + ('<colFields count="1"><field x="-2"/></colFields>' if columns > 1 else "")
             + f'<dataFields count="{columns}">{data_fields}</dataFields></pivotTableDefinition>')
    cache_part = "xl/pivotCache/pivotCacheDefinition1.xml"
    add_parts(files, "xl/workbook.xml", [(cache_part, "pivotCacheDefinition",
                                          "spreadsheetml.pivotCacheDefinition", cache),
                                         *(more or [])])
    add_parts(files, "xl/worksheets/sheet2.xml", [("xl/pivotTables/pivotTable1.xml", "pivotTable",
                                                   "spreadsheetml.pivotTable", table)])
    add_parts(files, "xl/pivotTables/pivotTable1.xml",
              [(cache_part, "pivotCacheDefinition", None, cache)])
    files["xl/workbook.xml"] = files["xl/workbook.xml"].replace(
        "</workbook>", '<pivotCaches><pivotCache cacheId="1" r:id="p1"/></pivotCaches></workbook>')
    return files


def styles_xml(fonts, cell_xfs):
    """A styles part of the fonts and cell formats given (their elements), with one fill pair and
    one border."""
    return (f'<styleSheet xmlns="{MAIN}"><fonts count="{fonts.count("<font>")}">{fonts}'
            '</fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill>'
            '<patternFill patternType="gray125"/></fill></fills><borders count="1"><border/>'
            '</borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" '
            f'borderId="0"/></cellStyleXfs><cellXfs>{cell_xfs}</cellXfs><cellStyles count="1">'
            '<cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>')


class SheetWorkbookFormsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def round_trip(self, files, name="in"):
        """Writes the parts `files`, sends them through the model and back; returns the package."""
        source = write(self.folder / f"{name}.xlsx", files)
        folder = self.folder / name
        folder.mkdir()
        return program.sheet_round_trip(source, folder)

    def part(self, package, name):
        with zipfile.ZipFile(package) as archive:
            return ElementTree.fromstring(archive.read(name))

    def read(self, package, script):
        """What `script` prints of the workbook, which it has as `w`, with openpyxl."""
        return judge("import openpyxl, sys\nw = openpyxl.load_workbook(sys.argv[1])\n" + script,
                     package)

    def assertReadsBack(self, files, script, expected):
        """Sends the parts `files` through the model and back and compares what `script` prints
        of the result; returns the package."""
        package = self.round_trip(files)
        self.assertEqual(self.read(package, script), expected)
        return package

    def test_cells_of_white_space_keep_it(self):
        # A reader strips white space from the ends of a text that is not marked to keep it, so a
        # cell of a tab alone would come back empty.
        shared = (f'<sst xmlns="{MAIN}"><si><t xml:space="preserve">\t</t></si><si><t>plain</t>'
                  '</si><si><t xml:space="preserve">\r\n</t></si><si><t xml:space="preserve">  '
                  '</t></si><si><r><t xml:space="preserve">\t</t></r></si></sst>')
        cells = ''.join(f'<c r="{c}1" t="s"><v>{n}</v></c>' for n, c in enumerate("ABCDE"))
        cells += ('<c r="F1" t="inlineStr"><is><t xml:space="preserve">\t</t></is></c>'
                  '<c r="G1" t="str"><f>CHAR(9)</f><v xml:space="preserve">\t</v></c>')
        package = self.round_trip(files_of([sheet_xml(f'<row r="1">{cells}</row>')], shared=shared))
        found = self.read(package, "print([c.value for c in w.active[1]])\n")
        self.assertEqual(found, "['\\t', 'plain', '\\n', '  ', '\\t', '\\t', '=CHAR(9)']\n")
        texts = [(t.text, t.get("{http://www.w3.org/XML/1998/namespace}space"))
                 for t in self.part(package, "xl/sharedStrings.xml").iter(f"{{{MAIN}}}t")]
        self.assertEqual(sorted(set(texts) - {(None, None), ("plain", None)}),
                         [("\t", "preserve"), ("\n", "preserve"), ("  ", "preserve")])

    def test_blank_runs_of_rich_text_keep_their_own_look(self):
        # White space shows its font and size in its width and its underline as a line, so a blank
        # run of a look of its own is kept as written; one of its neighbour's look may join it.
        run = lambda text, look="": (f'<r>{f"<rPr>{look}</rPr>" if look else ""}'
                                     f'<t xml:space="preserve">{text}</t></r>')
        rich = (run("Name", "<b/>") + run(" ", '<i/><sz val="11"/>') + run("   ", '<sz val="14"/>')
                + run("here") + run(" ") + run("  ", "<u/>"))
        shared = f'<sst xmlns="{MAIN}"><si>{rich}</si></sst>'
        cells = f'<c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is>{rich}</is></c>'
        package = self.round_trip(files_of([sheet_xml(f'<row r="1">{cells}</row>')], shared=shared))
        shared = list(self.part(package, "xl/sharedStrings.xml").iter(f"{{{MAIN}}}si"))
        found = []
        for cell in self.part(package, "xl/worksheets/sheet1.xml").iter(f"{{{MAIN}}}c"):
            text = (shared[int(cell.find(f"{{{MAIN}}}v").text)] if cell.get("t") == "s"
                    else cell.find(f"{{{MAIN}}}is"))
            found.append([(r.find(f"{{{MAIN}}}t").text,
                           [(p.tag.split("}")[1], p.get("val")) for p in r.iterfind(f"{{{MAIN}}}rPr/*")])
                          for r in text.iterfind(f"{{{MAIN}}}r")])
        runs = [("Name", [("b", "true")]), (" ", [("i", "true"), ("sz", "11")]),
                ("   ", [("sz", "14")]), ("here ", []), ("  ", [("u", None)])]
        self.assertEqual(found, [runs, runs])

    def test_rows_keep_their_height_hidden_state_and_level_without_cells(self):
        rows = ('<row r="1"><c r="A1"><v>1</v></c></row>'
                '<row r="3" ht="30" customHeight="1"/><row r="400" ht="5.25" customHeight="1"/>'
                '<row r="2000" hidden="1"/><row r="2001" outlineLevel="2" hidden="1"/>'
                '<row r="60000" ht="40" customHeight="1"/>')
        self.assertReadsBack(files_of([sheet_xml(rows)]),
                             "print(sorted((i, d.ht, d.hidden, d.outlineLevel) for i, d in "
                             "w.active.row_dimensions.items() if i != 1))\n",
                             "[(3, 30.0, False, 0), (400, 5.25, False, 0), (2000, None, True, 0), "
                             "(2001, None, True, 2), (60000, 40.0, False, 0)]\n")

    def test_validations_that_only_prompt_or_name_a_lost_list(self):
        rules = ('<dataValidations count="3"><dataValidation type="none" showInputMessage="1" '
                 'promptTitle="Hint" prompt="Type a name" sqref="A1:A32"/><dataValidation '
                 'showInputMessage="1" prompt="Untyped" sqref="B1"/><dataValidation type="list" '
                 'allowBlank="1" sqref="C1:C5"><formula1>#REF!</formula1></dataValidation>'
                 '</dataValidations>')
        self.assertReadsBack(files_of([sheet_xml('<row r="1"><c r="D1"><v>1</v></c></row>',
                                                 after=rules)]),
                             "print(sorted((str(v.sqref), v.type, v.formula1, v.prompt) "
                             "for v in w.active.data_validations.dataValidation))\n",
                             "[('A1:A32', None, None, 'Type a name'), "
                             "('B1', None, None, 'Untyped'), ('C1:C5', 'list', '#REF!', None)]\n")

    def test_links_to_a_sheet_without_a_cell_and_past_the_used_cells(self):
        # Sheets and defined names are named as formulas name them, letters without case; a place
        # without a sheet's name lies on the link's own sheet; a place past the used cells of its
        # sheet stays where it is.
        places = ["Other", "'Other'!C3", "'other'", "OTHER!B2", "rates", "D4:e5", "Other!A5000",
                  "Other!AB7"]
        links = "".join(f'<hyperlink ref="A{n}" location="{quoteattr(place)[1:-1]}"/>'
                        for n, place in enumerate(places, 1))
        links = f'<hyperlinks>{links}<hyperlink ref="Z900" r:id="out"/></hyperlinks>'
        rows = "".join(f'<row r="{n}"><c r="A{n}"><v>{n}</v></c></row>' for n in range(1, 9))
        files = files_of([sheet_xml(rows, after=links), sheet_xml("")], names=["Data", "Other"],
                         defined='<definedNames><definedName name="Rates">Other!$B$3:$B$4'
                                 '</definedName></definedNames>')
        files["xl/worksheets/_rels/sheet1.xml.rels"] = relationships(
            ("out", "hyperlink", "https://example.com/a")).replace("/>", ' TargetMode="External"/>')
        found = self.read(self.round_trip(files),
                          "print(sorted((c, l.location, l.target) for c, l in "
                          "((c.coordinate, c.hyperlink) for r in w['Data'].iter_rows() "
                          "for c in r) if l))\n")
        written = ["Other", "'Other'!C3", "'other'", "'Other'!B2", "'Other'!B3:B4", "'Data'!D4:E5",
                   "'Other'!A5000", "'Other'!AB7"]
        self.assertEqual(found, str([(f"A{n}", place, None) for n, place in enumerate(written, 1)]
                                    + [("Z900", None, "https://example.com/a")]) + "\n")

    def test_names_that_differ_in_the_case_of_a_letter_beyond_ascii_are_one(self):
        # Spreadsheets take names that differ only in the case of any letter for one name: the
        # second of two such sheets is renamed as for letters of ASCII, and links name a sheet or
        # a defined name in any case of their letters.
        places = ["äPFEL!B2", "'ς'!C3", "GRÖẞE", "ÄPFEL"]
        links = "".join(f'<hyperlink ref="A{n}" location="{place}"/>'
                        for n, place in enumerate(places, 1))
        rows = "".join(f'<row r="{n}"><c r="A{n}"><v>{n}</v></c></row>' for n in range(1, 5))
        files = files_of([sheet_xml(rows, after=f"<hyperlinks>{links}</hyperlinks>"),
                          sheet_xml(""), sheet_xml("")], names=["Äpfel", "äpfel", "Σ"],
                         defined='<definedNames><definedName name="Größe">Σ!$B$3:$B$4'
                                 '</definedName></definedNames>')
        package = self.round_trip(files)
        sheets = self.part(package, "xl/workbook.xml").iter(f"{{{MAIN}}}sheet")
        self.assertEqual([sheet.get("name") for sheet in sheets], ["Äpfel", "äpfel (2)", "Σ"])
        found = self.read(package, "print([c.hyperlink.location for r in w['Äpfel'].iter_rows() "
                                   "for c in r if c.hyperlink])\n")
        self.assertEqual(found, str(["'Äpfel'!B2", "'Σ'!C3", "'Σ'!B3:B4", "ÄPFEL"]) + "\n")

    def test_links_keep_their_blocks_or_say_why_not(self):
        # A link over a block comes back once over that block, a reversed one turned round, each
        # block of a ref of several its own; over whole rows or columns it comes back to the
        # sheet's edge. A ref that names no cells is left out, and one warning says so; a link
        # through a relationship that the sheet lacks is left out with a warning of its own.
        cases = [("C3:D4", ["C3:D4"]), ("F2:E1", ["E1:F2"]), ("A6 C7", ["A6", "C7"]),
                 ("H1:H1048576", ["H1:H1048576"]), ("J:J", ["J:J"]), ("A1:B2:C3", []),
                 ("A0", []), ("AAAA1", []), ("", [])]
        whole = [("A2:XFD2", ["A2:XFD2"]), ("4:4", ["4:4"])]
        to_other = lambda ref: f'<hyperlink ref="{ref}" location="Other!B2"/>'
        data = ("".join(map(to_other, (ref for ref, _ in cases)))
                + '<hyperlink ref="L2:K3" r:id="out"/><hyperlink ref="N5" r:id="gone"/>')
        rows = '<row r="1"><c r="A1"><v>1</v></c></row>'
        files = files_of([sheet_xml(rows, after=f"<hyperlinks>{data}</hyperlinks>"),
                          sheet_xml(rows, after="<hyperlinks>" + "".join(
                              to_other(ref) for ref, _ in whole) + "</hyperlinks>"),
                          sheet_xml("")], names=["Data", "Whole", "Other"])
        files["xl/worksheets/_rels/sheet1.xml.rels"] = relationships(
            ("out", "hyperlink", "https://example.com/a")).replace("/>", ' TargetMode="External"/>')
        source = write(self.folder / "links.xlsx", files)
        model, through_model, in_one_job = (self.folder / name for name in (
            "links.pb", "through_model.xlsx", "in_one_job.xlsx"))
        jobs = [({"cmd_type": program.IMPORT, "dst_path": model, "out_type": program.BYTES},
                 source),
                ({"cmd_type": program.EXPORT, "dst_path": through_model}, model),
                ({"cmd_type": program.W2W, "dst_path": in_one_job}, source)]
        answers = [program.respond({"doc_type": 1, "src_path": src, "tmp_path": self.folder / "tmp",
                                    **flags}) for flags, src in jobs]
        for answer in answers:
            self.assertEqual(answer["retCode"], 0, answer["retMsg"][-2000:])
        for answer in answers[0], answers[2]:
            self.assertIn('worksheet(Data) 4 hyperlinks are left out as their ref names no cells, '
                          'the first "A1:B2:C3"', answer["retMsg"])
            self.assertIn('the hyperlink of cell N5 on sheet "Data" is left out: its relationship '
                          '"gone" leads nowhere', answer["retMsg"])
        expected = {"Data": [(ref, "'Other'!B2", None) for _, refs in cases for ref in refs]
                    + [("K2:L3", None, "https://example.com/a")],
                    "Whole": [(ref, "'Other'!B2", None) for _, refs in whole for ref in refs]}
        for package in through_model, in_one_job:
            with zipfile.ZipFile(package) as archive:
                for number, name in enumerate(["Data", "Whole"], 1):
                    part = f"xl/worksheets/sheet{number}.xml"
                    rels = f"xl/worksheets/_rels/sheet{number}.xml.rels"
                    targets = {r.get("Id"): r.get("Target")
                               for r in (ElementTree.fromstring(archive.read(rels))
                                         if rels in archive.namelist() else [])}
                    written = [(link.get("ref"), link.get("location"),
                                targets.get(link.get(f"{{{RELS}}}id")))
                               for link in ElementTree.fromstring(archive.read(part)).iter(
                                   f"{{{MAIN}}}hyperlink")]
                    with self.subTest(package=package.name, sheet=name):
                        self.assertEqual(sorted(written, key=str), sorted(expected[name], key=str))

    def test_styles_read_the_choice_that_is_understood(self):
        # A choice may require several namespaces and hold several elements; what it holds stands
        # in place of the alternate content, so the formats after it keep their positions.
        font = lambda size, bold="": f"<font>{bold}<sz val=\"{size}\"/></font>"
        xf = lambda font, place: (f'<xf numFmtId="0" fontId="{font}" applyFont="1" '
                                  f'applyAlignment="1"><alignment horizontal="{place}"/></xf>')
        alternatives = lambda requires, choice, fallback: (
            f'<mc:AlternateContent><mc:Choice Requires="{requires}">{choice}</mc:Choice>'
            f'<mc:Fallback>{fallback}</mc:Fallback></mc:AlternateContent>')
        fonts = alternatives("x14ac", f'<fonts x14ac:knownFonts="1">{font(11)}{font(14, "<b/>")}'
                                      '</fonts>', f"<fonts>{font(11)}{font(9)}</fonts>")
        xfs = ('<xf numFmtId="0" fontId="0"/>'
               + alternatives("x14 x14ac", xf(1, "center") + xf(1, "right"),
                              xf(0, "left") + xf(0, "left")) + xf(1, "fill"))
        styles = styles_xml(font(11), xfs).replace(f'<fonts count="1">{font(11)}</fonts>', fonts)
        styles = styles.replace(
            "<styleSheet ", '<styleSheet xmlns:mc="http://schemas.openxmlformats.org/markup-compati'
            'bility/2006" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" '
            'xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" '
            'mc:Ignorable="x14ac" ')
        cells = "".join(f'<c r="{c}1" s="{n}"><v>1</v></c>' for n, c in enumerate("ABC", 1))
        self.assertReadsBack(files_of([sheet_xml(f'<row r="1">{cells}</row>')], styles=styles),
                             "print([(c.font.b, c.font.sz, c.alignment.horizontal) "
                             "for c in w.active[1]])\n",
                             "[(True, 14.0, 'center'), (True, 14.0, 'right'), (True, 14.0, 'fill')]\n")

    def test_alternate_cells_among_plain_rows(self):
        # The rows around alternate content share its namespaces: the content is resolved, and the
        # rows on either side read as they stand.
        mc = "http://schemas.openxmlformats.org/markup-compatibility/2006"
        sheet = sheet_xml(
            '<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><mc:AlternateContent>'
            '<mc:Choice Requires="x14"><c r="A2"><v>20</v></c></mc:Choice>'
            '<mc:Fallback><c r="A2"><v>10</v></c></mc:Fallback></mc:AlternateContent></row>'
            '<row r="3"><c r="A3"><v>3</v></c><mc:AlternateContent><mc:Choice Requires="zz">'
            '<c r="B3"><v>40</v></c></mc:Choice><mc:Fallback><c r="B3"><v>30</v></c>'
            '</mc:Fallback></mc:AlternateContent></row><row r="4"><c r="A4"><v>4</v></c></row>')
        sheet = sheet.replace("<worksheet ", f'<worksheet xmlns:mc="{mc}" xmlns:x14="http://schemas'
                              '.microsoft.com/office/spreadsheetml/2009/9/main" ', 1)
        self.assertReadsBack(files_of([sheet]),
                             "print([[c.value for c in row] for row in w.active.iter_rows()])\n",
                             "[[1, None], [20, None], [3, 30], [4, None]]\n")

    def test_conditional_formats_over_whole_columns_and_of_the_2009_extension(self):
        x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
        xm = "http://schemas.microsoft.com/office/excel/2006/main"
        icons = lambda icon_set, custom="", cfvos=3: (
            f'<x14:cfRule type="iconSet" priority="{{}}" id="{{{{00000000-0000-0000-0000-'
            f'00000000000{{}}}}}}"><x14:iconSet iconSet="{icon_set}"{custom}>'
            + "".join(f'<x14:cfvo type="percent"><xm:f>{n * 100 // cfvos}</xm:f></x14:cfvo>'
                      for n in range(cfvos)))
        rules = [icons("3Stars") + "</x14:iconSet></x14:cfRule>",
                 icons("3Triangles") + "</x14:iconSet></x14:cfRule>",
                 icons("5Boxes", cfvos=5) + "</x14:iconSet></x14:cfRule>",
                 icons("3Arrows", ' custom="1"') + '<x14:cfIcon iconSet="3Flags" iconId="0"/>'
                 '<x14:cfIcon iconSet="NoIcons" iconId="0"/><x14:cfIcon iconSet="3Stars" '
                 'iconId="2"/></x14:iconSet></x14:cfRule>']
        extension = (f'<extLst><ext uri="{{78C0D931-6437-407d-A8EE-F0AAD7539E65}}" xmlns:x14="{x14}">'
                     f'<x14:conditionalFormattings xmlns:xm="{xm}">'
                     + "".join(f"<x14:conditionalFormatting>{rule.format(n + 2, n)}<xm:sqref>"
                               f"{column}1:{column}9</xm:sqref></x14:conditionalFormatting>"
                               for n, (rule, column) in enumerate(zip(rules, "EFGH")))
                     + "</x14:conditionalFormattings></ext></extLst>")
        whole = ('<conditionalFormatting sqref="D1:D1048576"><cfRule type="cellIs" priority="1" '
                 'operator="greaterThan"><formula>5</formula></cfRule></conditionalFormatting>'
                 '<conditionalFormatting sqref="2:3 B:C"><cfRule type="expression" priority="6">'
                 '<formula>A1&gt;1</formula></cfRule></conditionalFormatting>')
        rows = "".join(f'<row r="{n}"><c r="D{n}"><v>{n}</v></c></row>' for n in range(1, 10))
        package = self.round_trip(files_of([sheet_xml(rows, after=whole + extension)]))
        sheet = self.part(package, "xl/worksheets/sheet1.xml")
        self.assertEqual(sorted(f.get("sqref") for f in sheet.iter(f"{{{MAIN}}}conditionalFormatting")),
                         ["B1:C1048576 A2:XFD3", "D1:D1048576"])
        found = [(f.findtext(f"{{{xm}}}sqref"), i.get("iconSet"), i.get("custom"),
                  [(c.get("iconSet"), c.get("iconId")) for c in i.iter(f"{{{x14}}}cfIcon")])
                 for f in sheet.iter(f"{{{x14}}}conditionalFormatting") for i in f.iter(f"{{{x14}}}iconSet")]
        self.assertEqual(sorted(found), [
            ("E1:E9", "3Stars", None, []), ("F1:F9", "3Triangles", None, []),
            ("G1:G9", "5Boxes", None, []),
            ("H1:H9", "3Arrows", "true", [("3Flags", "0"), ("NoIcons", "0"), ("3Stars", "2")])])

    def test_a_cell_with_an_empty_value_stays_blank(self):
        # openpyxl reads None and LibreOffice a blank for each empty one, a number, a boolean, an
        # error or a date; the style stays.
        cells = ['<c r="A1" t="n" s="1"><v></v></c>', '<c r="B1" s="1"><v/></c>',
                 '<c r="C1" t="n"><v></v></c>', '<c r="D1" t="n" s="1"><v>0</v></c>',
                 '<c r="E1" s="1"><v>5</v></c>', '<c r="F1" t="b" s="1"><v></v></c>',
                 '<c r="G1" t="e"><v/></c>', '<c r="H1" t="b"><v>0</v></c>',
                 '<c r="I1" t="e"><v>#N/A</v></c>', '<c r="J1" t="d" s="1"><v/></c>']
        styles = styles_xml("<font><sz val=\"11\"/></font>",
                            '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
                            '<xf numFmtId="10" fontId="0" fillId="0" borderId="0" xfId="0" '
                            'applyNumberFormat="1"/>')
        files = files_of([sheet_xml(f'<row r="1">{"".join(cells)}</row>')], styles=styles)
        script = "print([(c.value, c.number_format) for c in w.active[1]])"
        self.assertReadsBack(files, script, "[(None, '0.00%'), (None, '0.00%'), (None, 'General'), "
                                            "(0, '0.00%'), (5, '0.00%'), (None, '0.00%'), "
                                            "(None, 'General'), (False, 'General'), "
                                            "('#N/A', 'General'), (None, '0.00%')]\n")

    def test_each_rule_of_the_2009_form_gets_an_id_of_its_own(self):
        # The rules of the 2009 form that the export writes, a data bar's twin and an icon set of
        # the 2009 form alone, get new ids on each export: each id ties a data bar to its twin
        # alone, no two rules share one, and two exports of one model differ in nothing else.
        x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
        xm = "http://schemas.microsoft.com/office/excel/2006/main"
        bar = ('<conditionalFormatting sqref="A1:A5"><cfRule type="dataBar" priority="1">'
               '<dataBar><cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar>'
               '</cfRule></conditionalFormatting>')
        stars = (f'<extLst><ext uri="{{78C0D931-6437-407d-A8EE-F0AAD7539E65}}" xmlns:x14="{x14}">'
                 f'<x14:conditionalFormattings xmlns:xm="{xm}"><x14:conditionalFormatting>'
                 '<x14:cfRule type="iconSet" priority="2" id="{00000000-0000-0000-0000-'
                 '000000000001}"><x14:iconSet iconSet="3Stars">'
                 + "".join(f'<x14:cfvo type="percent"><xm:f>{n}</xm:f></x14:cfvo>'
                           for n in (0, 33, 67))
                 + '</x14:iconSet></x14:cfRule><xm:sqref>B1:B5</xm:sqref>'
                 '</x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>')
        rows = "".join(f'<row r="{n}"><c r="A{n}"><v>{n}</v></c><c r="B{n}"><v>{n}</v></c>'
                       '</row>' for n in range(1, 6))
        sheets = [sheet_xml(rows, after=bar + stars)] * 2
        source = write(self.folder / "rules.xlsx", files_of(sheets))
        model = self.folder / "m.pb"
        answer = program.respond({"doc_type": 1, "cmd_type": program.IMPORT, "src_path": source,
                                  "dst_path": model, "out_type": program.BYTES,
                                  "tmp_path": self.folder / "tmp"})
        self.assertEqual(answer["retCode"], 0, answer)
        packages = []
        for n in range(2):
            package = self.folder / f"out{n}.xlsx"
            answer = program.respond({"doc_type": 1, "cmd_type": program.EXPORT,
                                      "src_path": model, "dst_path": package,
                                      "tmp_path": self.folder / "tmp"})
            self.assertEqual(answer["retCode"], 0, answer)
            with zipfile.ZipFile(package) as archive:
                packages.append({name: archive.read(name) for name in archive.namelist()})
        # A model that holds no dates of its own is stamped with the time of its export, which two
        # exports need not share: the core properties are compared without their dates.
        for package in packages:
            package["docProps/core.xml"] = re.sub(rb"<dcterms:(created|modified)\b.*?</dcterms:\1>",
                                                  b"", package["docProps/core.xml"])
        guid = re.compile(r"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}")
        sheets = ("xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml")
        ids = []
        for package in packages:
            for name in sheets:
                sheet = ElementTree.fromstring(package[name])
                links = [e.findtext(f"{{{x14}}}id") for e in sheet.iter(f"{{{MAIN}}}ext")
                         if e.get("uri") == "{B025F937-C7B1-47D3-B67F-A62EFF666E3E}"]
                rules = {r.get("type"): r.get("id") for r in sheet.iter(f"{{{x14}}}cfRule")}
                self.assertEqual(sorted(rules), ["dataBar", "iconSet"])
                self.assertEqual(links, [rules["dataBar"]])
                ids += rules.values()
                package[name] = guid.sub("{GUID}", package[name].decode()).encode()
        self.assertEqual(packages[0], packages[1])
        self.assertTrue(all(guid.fullmatch(i) for i in ids), ids)
        self.assertEqual(len(set(ids)), len(ids), ids)

    def test_rules_that_share_a_priority_keep_their_order(self):
        # Some writers give every rule of a range the same priority; the first still comes first.
        rules = ('<conditionalFormatting sqref="A1:A5"><cfRule type="iconSet" priority="1">'
                 '<iconSet iconSet="3Arrows"><cfvo type="percent" val="0"/><cfvo type="percent" '
                 'val="33"/><cfvo type="percent" val="67"/></iconSet></cfRule>'
                 '<cfRule type="colorScale" priority="1"><colorScale><cfvo type="min"/>'
                 '<cfvo type="max"/><color rgb="FFF8696B"/><color rgb="FF63BE7B"/></colorScale>'
                 '</cfRule></conditionalFormatting>')
        rows = "".join(f'<row r="{n}"><c r="A{n}"><v>{n}</v></c></row>' for n in range(1, 6))
        package = self.round_trip(files_of([sheet_xml(rows, after=rules)]))
        sheet = self.part(package, "xl/worksheets/sheet1.xml")
        found = sorted((int(rule.get("priority")), rule.get("type"), formatting.get("sqref"))
                       for formatting in sheet.iter(f"{{{MAIN}}}conditionalFormatting")
                       for rule in formatting.iter(f"{{{MAIN}}}cfRule"))
        self.assertEqual([(kind, where) for _, kind, where in found],
                         [("iconSet", "A1:A5"), ("colorScale", "A1:A5")])

    def test_font_children_come_in_the_order_office_writes(self):
        fonts = ('<font><sz val="11"/><name val="Calibri"/></font><font><name val="Arial"/>'
                 '<family val="2"/><sz val="10"/><b/><color rgb="FFFF0000"/><u/><i/><scheme '
                 'val="minor"/><charset val="1"/><strike/><vertAlign val="superscript"/></font>')
        xfs = ''.join(f'<xf numFmtId="0" fontId="{n}" fillId="0" borderId="0" xfId="0" '
                      'applyFont="1"/>' for n in range(2))
        dxfs = '<dxfs count="1"><dxf><font><color rgb="FF00FF00"/><i/><b/></font></dxf></dxfs>'
        styles = styles_xml(fonts, xfs).replace("</cellStyles>", "</cellStyles>" + dxfs)
        rule = ('<conditionalFormatting sqref="A1"><cfRule type="cellIs" dxfId="0" priority="1" '
                'operator="greaterThan"><formula>0</formula></cfRule></conditionalFormatting>')
        package = self.assertReadsBack(
            files_of([sheet_xml('<row r="1"><c r="A1" s="1"><v>1</v></c></row>', after=rule)],
                     styles=styles),
            "f = w.active['A1'].font\nprint(f.name, f.sz, f.b, f.i, f.u, f.strike, f.vertAlign)\n",
            "Arial 10.0 True True single True superscript\n")
        order = ("b i strike condense extend outline shadow u vertAlign sz color name family "
                 "charset scheme").split()
        fonts = list(self.part(package, "xl/styles.xml").iter(f"{{{MAIN}}}font"))
        self.assertGreater(len(fonts), 2)
        for font in fonts:
            names = [child.tag.split("}")[1] for child in font]
            self.assertEqual(names, sorted(names, key=order.index))

    def looks(self, package, cells):
        """The font, fill, border, wrapping and vertical alignment that the styles part gives each
        of `cells`: a cell
        reference, "row N" or "column N", by its style, the first cell format where it has none."""
        styles, sheet = (self.part(package, name) for name in ("xl/styles.xml",
                                                                "xl/worksheets/sheet1.xml"))
        lists = {tag: styles.find(f"{{{MAIN}}}{tag}") for tag in ("cellXfs", "fonts", "fills", "borders")}
        def value(element, tag, attribute="val", default=None):
            found = element.find(f"{{{MAIN}}}{tag}") if element is not None else None
            return None if found is None else found.get(attribute, default)
        def look(index):
            xf = lists["cellXfs"][int(index)]
            font, fill, border = (lists[f"{part}s"][int(xf.get(f"{part}Id", 0))]
                                  for part in ("font", "fill", "border"))
            pattern = fill.find(f"{{{MAIN}}}patternFill")
            return ((value(font, "name"), float(value(font, "sz")), value(font, "b", default="1") in ("1", "true")),
                    (value(fill, "patternFill", "patternType") or "none", value(pattern, "fgColor", "rgb")),
                    (value(border, "left", "style"), value(border, "bottom", "style")),
                    value(xf, "alignment", "wrapText") in ("1", "true"),
                    value(xf, "alignment", "vertical") or "bottom")
        styled = {f"row {r.get('r')}": r.get("s") for r in sheet.iter(f"{{{MAIN}}}row")
                  if r.get("customFormat") in ("1", "true")}
        styled |= {f"column {n}": c.get("style") for c in sheet.iter(f"{{{MAIN}}}col")
                   for n in range(int(c.get("min")), int(c.get("max")) + 1)}
        styled |= {c.get("r"): c.get("s") for c in sheet.iter(f"{{{MAIN}}}c")}
        return {cell: look(styled.get(cell) or 0) for cell in cells}

    def test_cells_without_a_style_look_as_the_first_cell_format_made_them(self):
        # Cells, rows and columns without a style of their own, or without a cell at all, show the
        # first cell format, as do those that name it: where it shows more than the normal style,
        # the round trip must keep that.
        fonts = ('<font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="14"/>'
                 '<name val="Arial"/></font>')
        fills = '<fill><patternFill patternType="solid"><fgColor rgb="FFFF0000"/></patternFill></fill>'
        border = ('<border><left style="thin"/><bottom style="double"><color rgb="FF0000FF"/>'
                  '</bottom></border>')
        first = {
            "wrapping": '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" '
                        'applyAlignment="1"><alignment wrapText="1"/></xf>',
            "a font": '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>',
            "a fill": '<xf numFmtId="0" fontId="0" fillId="2" borderId="0" xfId="0" applyFill="1"/>',
            "a border": '<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" '
                        'applyBorder="1"/>',
            # Without a normal style, the first cell format is all there is.
            "no normal style": '<xf numFmtId="0" fontId="1" fillId="0" borderId="0"/>',
        }
        rows = ('<row r="1"><c r="A1" s="0"/><c r="B1"><v>1</v></c><c r="C1"/><c r="D1" s="1">'
                '<v>2</v></c></row><row r="3" s="0" customFormat="1"/>')
        cols = '<cols><col min="6" max="6" width="12" style="0" customWidth="1"/></cols>'
        cells = ["A1", "B1", "C1", "D1", "Z9", "row 3", "column 6"]
        for name, xf in first.items():
            with self.subTest(first=name):
                styles = styles_xml(fonts, xf + '<xf numFmtId="0" fontId="0" fillId="0" '
                                    'borderId="0" xfId="0"/>')
                styles = styles.replace('<fills count="2">', '<fills count="3">').replace(
                    "</fills>", fills + "</fills>").replace(
                    "<border/></borders>", f"<border/>{border}</borders>")
                if name == "no normal style":
                    styles = re.sub("<cellStyleXfs.*</cellStyleXfs>|<cellStyles.*</cellStyles>",
                                    "", styles)
                files = files_of([sheet_xml(rows, before=cols)], styles=styles)
                source = write(self.folder / f"{name}.xlsx", files)
                package = self.round_trip(files, name.replace(" ", "_"))
                self.assertEqual(self.looks(package, cells), self.looks(source, cells))

    def test_automatic_colours_stay_automatic(self):
        # The system's colours (64, 65) follow a palette that does not list them; auto colours and
        # sides without a colour stay as they are.
        palette = "".join(f'<rgbColor rgb="00{n:02X}{n:02X}{n:02X}"/>' for n in range(56))
        fonts = ('<font><sz val="11"/><name val="Calibri"/></font><font><sz val="11"/><color '
                 'auto="1"/><name val="Arial"/></font><font><sz val="11"/><color indexed="64"/>'
                 '<name val="Arial"/></font>')
        fills = ('<fill><patternFill patternType="solid"><fgColor auto="1"/><bgColor indexed="64"/>'
                 '</patternFill></fill><fill><patternFill patternType="darkGray"><fgColor '
                 'indexed="64"/><bgColor indexed="65"/></patternFill></fill>')
        border = ('<border><left style="thin"><color auto="1"/></left><right style="thin"/><top '
                  'style="thin"><color indexed="64"/></top><bottom style="thin"><color indexed="8"/>'
                  '</bottom><diagonal/></border>')
        xfs = ('<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
               + "".join(f'<xf numFmtId="0" fontId="{n}" fillId="{n + 1}" borderId="1" xfId="0" '
                         'applyFont="1" applyFill="1" applyBorder="1"/>' for n in (1, 2)))
        styles = styles_xml(fonts, xfs).replace("</fills>", fills + "</fills>").replace(
            '<fills count="2">', '<fills count="4">').replace(
            '<border/></borders>', f"<border/>{border}</borders>").replace(
            "</styleSheet>", f"<colors><indexedColors>{palette}</indexedColors></colors></styleSheet>")
        script = ("def c(x):\n    return x and (x.type, x.value)\n"
                  "for cell in w.active[1]:\n"
                  "    b, f = cell.border, cell.fill\n"
                  "    print(c(cell.font.color), c(f.fgColor), c(f.bgColor),"
                  " [c(s.color) for s in (b.left, b.right, b.top, b.bottom)])\n")
        self.assertReadsBack(
            files_of([sheet_xml('<row r="1"><c r="A1" s="1"><v>1</v></c><c r="B1" s="2"><v>2</v>'
                                '</c></row>')], styles=styles), script,
            "('auto', True) ('auto', True) ('indexed', 64) [('auto', True), None, ('indexed', 64), "
            "('rgb', 'FF080808')]\n('indexed', 64) ('indexed', 64) ('indexed', 65) [('auto', True),"
            " None, ('indexed', 64), ('rgb', 'FF080808')]\n")

    def test_number_formats_go_back_as_the_file_gave_them(self):
        # A built-in format that the file names by its id alone goes back by that id alone, which
        # each reader shows in its own locale as it showed the source, the later ids that repeat
        # an earlier code (55, 56, 71, 78, 80) too; one that the file spells out goes back spelled
        # out, also where its code is the model's own for a built-in id.
        bare = [0, 2, 5, 6, 7, 8, 14, 22, 23, 24, 25, 26, 27, 30, 31, 34, 35, 37, 38, 41, 42, 43,
                44, 47, 49, 55, 56, 71, 72, 77, 78, 80]
        spelled = {164: "0.000", 165: "#,##0;-#,##0", 166: "yyyy/m/d",
                   167: '"$"#,##0_);("$"#,##0)', 168: 'yyyy"年"m"月"d"日"', 169: "yyyy/m/d h:mm"}
        ids = bare + list(spelled)
        xfs = "".join(f'<xf numFmtId="{n}" fontId="0" fillId="0" borderId="0" xfId="0" '
                      'applyNumberFormat="1"/>' for n in ids)
        formats = "".join(f'<numFmt numFmtId="{n}" formatCode={quoteattr(code)}/>'
                          for n, code in spelled.items())
        styles = styles_xml("<font><sz val=\"11\"/></font>", xfs).replace(
            "<fonts", f'<numFmts count="{len(spelled)}">{formats}</numFmts><fonts', 1)
        rows = "".join(f'<row r="{r}"><c r="A{r}" s="{r - 1}"><v>-1234.5</v></c></row>'
                       for r in range(1, len(ids) + 1))
        files = files_of([sheet_xml(rows)], styles=styles)
        package = self.round_trip(files)
        styles = self.part(package, "xl/styles.xml")
        written = {int(f.get("numFmtId")): f.get("formatCode")
                   for f in styles.iter(f"{{{MAIN}}}numFmt")}
        cell_xfs = [int(xf.get("numFmtId", 0))
                    for xf in styles.find(f"{{{MAIN}}}cellXfs").iter(f"{{{MAIN}}}xf")]
        sheet = self.part(package, "xl/worksheets/sheet1.xml")
        styled = {c.get("r"): cell_xfs[int(c.get("s", 0))] for c in sheet.iter(f"{{{MAIN}}}c")}
        for row, source_id in enumerate(ids, 1):
            with self.subTest(id=source_id):
                written_id = styled[f"A{row}"]
                if source_id in spelled:
                    self.assertEqual(written.get(written_id), spelled[source_id])
                else:
                    self.assertEqual(written_id, source_id)
                    self.assertNotIn(written_id, written)
        # openpyxl reads each format as it read the source's.
        script = "print([c.number_format for c in w.active['A']])"
        source = write(self.folder / "source.xlsx", files)
        self.assertEqual(self.read(package, script), self.read(source, script))

    def test_the_normal_style_keeps_its_number_format(self):
        # The normal style's format is read as a cell's: an id alone goes back as that id alone,
        # where it became General, and a code that the file spells out is listed, where the
        # style named an id that the part did not list; a spelled-out code that is also a built-in
        # one (the short date's, that of 27) stays spelled out, as a cell's does.
        cell_xfs = '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
        rows = '<row r="1"><c r="A1"><v>45000</v></c></row>'
        spelled = {164: "0.000", 165: "yyyy/m/d", 166: "yyyy/m/d h:mm", 167: 'yyyy"年"m"月"'}
        formats = "".join(f'<numFmt numFmtId="{n}" formatCode={quoteattr(code)}/>'
                          for n, code in spelled.items())
        for source_id in (0, 5, 14, 44, 71, 78, *spelled):
            with self.subTest(id=source_id):
                styles = styles_xml('<font><sz val="11"/></font>', cell_xfs).replace(
                    '<cellStyleXfs count="1"><xf numFmtId="0"',
                    f'<cellStyleXfs count="1"><xf numFmtId="{source_id}"', 1).replace(
                    "<fonts", f'<numFmts count="{len(spelled)}">{formats}</numFmts><fonts', 1)
                package = self.round_trip(files_of([sheet_xml(rows)], styles=styles),
                                          name=f"normal {source_id}")
                written = self.part(package, "xl/styles.xml")
                normal = written.find(f"{{{MAIN}}}cellStyleXfs").find(f"{{{MAIN}}}xf")
                listed = {int(f.get("numFmtId")): f.get("formatCode")
                          for f in written.iter(f"{{{MAIN}}}numFmt")}
                written_id = int(normal.get("numFmtId", 0))
                if source_id in spelled:
                    self.assertEqual(listed.get(written_id), spelled[source_id])
                else:
                    self.assertEqual(written_id, source_id)
                    self.assertNotIn(written_id, listed)

    def test_error_items_of_a_pivot_cache_are_errors_that_files_spell(self):
        # "#CALC!" of a newer program is the model's #ERROR!, which no file spells: the rebuilt
        # cache writes it as the error that spreadsheet programs read for it.
        files = pivot_files('<cacheSource type="worksheet"><worksheetSource ref="A1:B4" '
                            'sheet="Data"/></cacheSource>', '<dataField name="Sum" fld="1"/>')
        data = files["xl/worksheets/sheet1.xml"]
        for row, name, error in ((3, "b", "#CALC!"), (4, "c", "#N/A")):
            cell = f'<c r="A{row}" t="inlineStr"><is><t>{name}</t></is></c>'
            self.assertIn(cell, data)
            data = data.replace(cell, f'<c r="A{row}" t="e"><v>{error}</v></c>')
        files["xl/worksheets/sheet1.xml"] = data
        package = self.round_trip(files)
        with zipfile.ZipFile(package) as archive:
            [name] = [n for n in archive.namelist() if n.startswith("xl/pivotCache/pivotCacheDef")]
        items = next(self.part(package, name).iter(f"{{{MAIN}}}sharedItems"))
        self.assertEqual([(item.tag.split("}")[1], item.get("v")) for item in items],
                         [("s", "a"), ("e", "#VALUE!"), ("e", "#N/A")])

    def test_worksheets_in_the_encodings_that_producers_declare(self):
        # The encodings whose characters their first bytes tell are read; any other is refused
        # by its name.
        texts = {"windows-1252": "café € œ", "windows-1251": "Привет", "ISO-8859-15": "€uro Œ",
                 "KOI8-R": "Привет", "ISO-8859-1": "café", "ISO-8859-2": "Łódź",
                 "Shift_JIS": "日本語のセル ｶﾅ", "EUC-JP": "日本語 ｶﾅ", "EUC-KR": "한국어",
                 "Big5": "中文字", "GBK": "中文字"}
        for encoding, text in texts.items():
            with self.subTest(encoding=encoding):
                sheet = (f'<?xml version="1.0" encoding="{encoding}"?>' + sheet_xml(
                    f'<row r="1"><c r="A1" t="inlineStr"><is><t>{text}</t></is></c></row>'))
                files = files_of([sheet.encode(encoding)])
                package = self.round_trip(files, encoding)
                self.assertEqual(self.read(package, "print(w.active['A1'].value)"), f"{text}\n")
        # UTF-8 under the other spellings of its name, with its mark or without, and UTF-16 under
        # its other names with the mark that tells it, big-endian or little, on both roads.
        # Every label registered for UTF-8 reads as it; and a byte-order mark wins over a
        # declaration of another encoding, as browsers let it, with one warning that names the
        # part (a declaration in UTF-16 is read in its own bytes).
        others = [("utf8", "utf-8"), ("UTF8", "utf-8"), ("utf_8", "utf-8"), ("Utf8", "utf-8-sig"),
                  ("UCS-2", "utf-16-le"), ("unicode", "utf-16-le"), ("ISO-10646-UCS-2", "utf-16-be"),
                  ("UCS-2", "utf-16-be"), ("UTF-16LE", "utf-16-le"), ("csUTF8", "utf-8"),
                  ("cp65001", "utf-8"), ("unicode-1-1-utf-8", "utf-8"),
                  ("x-unicode20utf8", "utf-8"), ("unicode20utf8", "utf-8-sig"),
                  ("ISO-8859-1", "utf-8-sig"), ("windows-1252", "utf-8-sig"),
                  ("ISO-8859-1", "utf-16-le"), ("windows-1252", "utf-16-be"),
                  ("UTF-8", "utf-16-le")]
        text = "café € 日本語 😀"
        for encoding, codec in others:
            with self.subTest(encoding=encoding, codec=codec):
                sheet = (f'<?xml version="1.0" encoding="{encoding}"?>' + sheet_xml(
                    f'<row r="1"><c r="A1" t="inlineStr"><is><t>{text}</t></is></c></row>'))
                data = (("\ufeff" if codec.startswith("utf-16") else "") + sheet).encode(codec)
                files = files_of([data])
                package = self.round_trip(files, f"{encoding}-{codec}")
                self.assertEqual(self.read(package, "print(w.active['A1'].value)"), f"{text}\n")
                folder = self.folder / f"roads-{encoding}-{codec}"
                folder.mkdir()
                frames = []
                whole, streamed = streamed_import_test.both_roads(
                    folder, write(folder / "in.xlsx", files), frames)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                self.assertEqual(whole[0]["S1"]["A1"], text)
                answer = program.respond({"doc_type": 1, "cmd_type": program.IMPORT,
                                          "src_path": folder / "in.xlsx", "out_type": program.BYTES,
                                          "dst_path": folder / "m.pb", "tmp_path": folder / "tmp"})
                self.assertEqual(answer["retCode"], 0, answer)
                mark = "UTF-8" if codec == "utf-8-sig" else "UTF-16"
                told = (f"part /xl/worksheets/sheet1.xml begins with the byte-order mark of {mark} "
                        f'and declares "{encoding}": it is read as {mark}, as the mark tells')
                overruled = encoding in ("ISO-8859-1", "windows-1252") or (
                    encoding == "UTF-8" and mark == "UTF-16")
                for road, said in (("whole", answer["retMsg"]),
                                   ("streamed", "".join(f["retMsg"] for f in frames))):
                    self.assertEqual(said.count(told), int(overruled), (road, said))
                    self.assertEqual(said.count("byte-order mark"), int(overruled), (road, said))
        # Those that the program knows and does not read are refused as such, not as unknown, a
        # part in UTF-32 too, with its mark or without, whose declaration Expat never reads.
        refusals = [("GB18030", "ascii", 'refused encoding "GB18030"'),
                    ("ISO-2022-JP", "ascii", 'refused encoding "ISO-2022-JP"'),
                    ("HZ-GB-2312", "ascii", 'refused encoding "HZ-GB-2312"'),
                    ("UTF-7", "ascii", 'refused encoding "UTF-7"'),
                    ("UTF-32", "utf-32", 'refused encoding "UTF-32"'),
                    ("UTF-32", "utf-32-be", 'refused encoding "UTF-32"'),
                    ("UTF-32LE", "utf-32-le", 'refused encoding "UTF-32"'),
                    # Other names of the same encodings.
                    ("csGB18030", "ascii", 'refused encoding "csGB18030"'),
                    ("cp54936", "ascii", 'refused encoding "cp54936"'),
                    ("csUnicode11UTF7", "ascii", 'refused encoding "csUnicode11UTF7"'),
                    ("csUTF7", "ascii", 'refused encoding "csUTF7"'),
                    ("ISO-2022-JP-3", "ascii", 'refused encoding "ISO-2022-JP-3"'),
                    ("csISO2022CNEXT", "ascii", 'refused encoding "csISO2022CNEXT"'),
                    ("csUTF32", "ascii", 'refused encoding "csUTF32"'),
                    ("x-unknown", "ascii", 'unknown encoding "x-unknown"')]
        for encoding, codec, message in refusals:
            with self.subTest(encoding=encoding, codec=codec):
                sheet = (f'<?xml version="1.0" encoding="{encoding}"?>' + sheet_xml(
                    '<row r="1"><c r="A1"><v>1</v></c></row>'))
                source = write(self.folder / "refused.xlsx", files_of([sheet.encode(codec)]))
                answer = program.respond({"doc_type": 1, "cmd_type": program.IMPORT,
                                          "src_path": source, "dst_path": self.folder / "m.pb",
                                          "out_type": program.BYTES,
                                          "tmp_path": self.folder / "tmp"})
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertIn(message, answer["retMsg"])

    def test_cells_in_another_namespace_are_no_cells(self):
        # A default namespace declared again puts a cell out of the sheet's namespace; a prefix
        # of the sheet's own keeps it in.
        rows = (f'<row r="1"><c r="A1"><v>1</v></c><c r="B1" xmlns="urn:other"><v>2</v></c>'
                f'<x:c xmlns:x="{MAIN}" r="C1"><x:v>3</x:v></x:c></row>'
                f'<row r="2" xmlns="urn:other"><c r="A2"><v>4</v></c></row>'
                f'<row r="3"><c r="A3" xmlns="{MAIN}"><v>5</v></c></row>')
        package = self.round_trip(files_of([sheet_xml(rows)]))
        self.assertEqual(self.read(package, "print([[c.value for c in r] for r in "
                                            "w.active.iter_rows(max_row=3, max_col=3)])"),
                         "[[1, None, 3], [None, None, None], [5, None, None]]\n")

    def test_a_workbook_part_is_read_leniently(self):
        # Each construct stands where producers put it; none may cost the workbook its sheets.
        sheets = '<sheets><sheet name="S1" sheetId="1" r:id="s1"/></sheets>'
        constructs = {
            "file recovery": ("</definedNames>", '</definedNames><fileRecoveryPr repairLoad="1"/>'),
            "recovery before the sheets": ("<sheets>", '<fileRecoveryPr autoRecover="0"/><sheets>'),
            "unknown element": ("<sheets>", '<unknownThing a="1"><deeper/></unknownThing><sheets>'),
            "foreign element": ("<sheets>", '<o:thing xmlns:o="urn:other"/><sheets>'),
            "odd values": ("<sheets>", '<workbookPr date1904="maybe" defaultThemeVersion="x"/>'
                                       '<bookViews><workbookView xWindow="-1.5" activeTab="two" '
                                       'visibility="odd"/></bookViews><sheets>'),
            "odd sheet state": ('sheetId="1"', 'sheetId="x" state="gone"'),
            "extension list": ("</workbook>", '<extLst><ext uri="{79F54976-1DA5-4618-B147-4CDE4'
                                              'B953A38}" xmlns:x14="http://schemas.microsoft.com/'
                                              'office/spreadsheetml/2009/9/main"><x14:workbookPr '
                                              'defaultImageDpi="x"/></ext><ext uri="{1}"><odd/>'
                                              '</ext></extLst></workbook>'),
            "odd calculation": ("</definedNames>", '</definedNames><calcPr calcId="big" '
                                                   'calcMode="sometimes" iterateCount="-1"/>'),
            "text in the sheets": ("<sheets>", "<sheets>text"),
            "padded relationship id": ('r:id="s1"', 'r:id=" s1 "'),
            "relationship id without its prefix": ('r:id="s1"', 'id="s1"'),
            "the only sheet very hidden": ('sheetId="1"', 'sheetId="1" state="veryHidden"'),
            "content to process": (sheets, '<z:wrap xmlns:z="urn:z" xmlns:mc="http://schemas.'
                                           'openxmlformats.org/markup-compatibility/2006" '
                                           f'mc:Ignorable="z" mc:ProcessContent="z:wrap">{sheets}'
                                           "</z:wrap>"),
        }
        # A name without a name is left out: it may not be written, and nothing can refer to it.
        defined = ('<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" '
                   'hidden="1">S1!$A$1:$A$2</definedName><definedName name="ext">[1]Sheet1!$A$1'
                   '</definedName><definedName name="empty"/><definedName name="lost" '
                   'localSheetId="9">#REF!</definedName><definedName name="sum">SUM(S1!A1:A2)'
                   '</definedName><definedName name="odd" localSheetId="x" hidden="perhaps">S1!A1'
                   '</definedName><definedName>S1!A2</definedName></definedNames>')
        for name, (old, new) in constructs.items():
            with self.subTest(construct=name):
                files = files_of([sheet_xml('<row r="1"><c r="A1"><v>7</v></c></row>')],
                                 defined=defined)
                files["xl/workbook.xml"] = files["xl/workbook.xml"].replace(old, new, 1)
                package = self.round_trip(files, name.replace(" ", "_"))
                self.assertEqual(self.read(package, "print(w.sheetnames, w.active['A1'].value)\n"),
                                 "['S1'] 7\n")

    def test_a_workbook_part_that_is_not_xml_says_where_and_why(self):
        # A character that XML does not allow, even as a reference, is the parser's to report: the
        # workbook then has no sheets, which is not what is wrong with it.
        cases = {
            "a control character": ('name="S1"', 'name="S&#1;"', 14,
                                    "reference to invalid character number"),
            "a bare angle bracket": ('name="S1"', 'name="S<1"', 4, "not well-formed"),
            "its end cut off": ("</sheets></workbook>", "", 3, "no element found"),
        }
        for name, (old, new, code, reason) in cases.items():
            with self.subTest(case=name):
                files = files_of([sheet_xml('<row r="1"><c r="A1"><v>7</v></c></row>')])
                files["xl/workbook.xml"] = files["xl/workbook.xml"].replace(old, new, 1)
                source = write(self.folder / f"{name}.xlsx", files)
                answer = program.respond({"doc_type": 1, "cmd_type": program.IMPORT,
                                          "src_path": source, "dst_path": self.folder / "model.pb",
                                          "out_type": program.BYTES})
                self.assertEqual(answer["retCode"], code, answer)
                self.assertIn("location: /xl/workbook.xml", answer["retMsg"])
                self.assertIn(f"[{code}]{reason}", answer["retMsg"])

    def test_a_part_beside_the_sheets_that_holds_a_control_character_is_read_as_far_as_it_goes(self):
        # The strings before the bad one stand, and the warning names the part as one that ends
        # early does.
        sheet = sheet_xml('<row r="1"><c r="A1" t="s"><v>0</v></c></row>')
        files = files_of([sheet], shared=f'<sst xmlns="{MAIN}"><si><t>kept</t></si>'
                                         '<si><t>a&#1;b</t></si></sst>')
        source = write(self.folder / "control.xlsx", files)
        answer = program.respond({"doc_type": 1, "cmd_type": program.W2W, "src_path": source,
                                  "dst_path": self.folder / "control-out.xlsx"})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertIn("part /xl/sharedStrings.xml is read as far as it goes: ", answer["retMsg"])
        self.assertEqual(self.read(self.folder / "control-out.xlsx",
                                   "print(w.active['A1'].value)\n"), "kept\n")

    def test_an_external_link_that_is_not_well_formed_costs_the_workbook_nothing(self):
        # The export writes no external link: a cache of one with a bare "&", as a converter of
        # legacy workbooks writes it, is read as far as it goes, with a warning that names it, and
        # the formula that names the link stays, on both roads.
        sheet = sheet_xml('<row r="1"><c r="A1"><v>7</v></c>'
                          '<c r="B1"><f>[1]Sheet1!A1</f><v>3</v></c></row>')
        files = files_of([sheet])
        link = (f'<externalLink xmlns="{MAIN}" xmlns:r="{RELS}"><externalBook r:id="x1">'
                '<sheetNames><sheetName val="Sheet1"/></sheetNames><sheetDataSet>'
                '<sheetData sheetId="0"><row r="1"><cell r="A1" t="str"><v>BS&W</v></cell></row>'
                '</sheetData></sheetDataSet></externalBook></externalLink>')
        add_parts(files, "xl/workbook.xml", [("xl/externalLinks/externalLink1.xml", "externalLink",
                                              "spreadsheetml.externalLink", link)])
        source = write(self.folder / "link.xlsx", files)
        answer = program.respond({"doc_type": 1, "cmd_type": program.IMPORT, "src_path": source,
                                  "dst_path": self.folder / "link.pb", "out_type": program.BYTES})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertIn("part /xl/externalLinks/externalLink1.xml is read as far as it goes: ",
                      answer["retMsg"])
        folder = self.folder / "link-roads"
        folder.mkdir()
        whole, streamed = streamed_import_test.both_roads(folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        self.assertEqual(whole[0]["S1"]["A1"], 7)

    def test_sheets_keep_their_states_and_one_is_shown(self):
        # Where the file hides every sheet, the active one is shown, or the first where no view
        # names it; the others keep their states, a very hidden one too.
        states = "print([w[name].sheet_state for name in w.sheetnames])\n"
        cases = {
            "one shown": ("", ["veryHidden", "visible", "hidden"],
                          ["veryHidden", "visible", "hidden"]),
            "active second": ('<bookViews><workbookView activeTab="1"/></bookViews>',
                              ["hidden", "veryHidden", "veryHidden"],
                              ["hidden", "visible", "veryHidden"]),
            "no view": ("", ["veryHidden", "hidden", "veryHidden"],
                        ["visible", "hidden", "veryHidden"]),
        }
        for name, (views, hidden, expected) in cases.items():
            with self.subTest(case=name):
                files = files_of([sheet_xml('<row r="1"><c r="A1"><v>7</v></c></row>')] * 3)
                book = files["xl/workbook.xml"].replace("<sheets>", views + "<sheets>", 1)
                for n, state in enumerate(hidden, 1):
                    book = book.replace(f'sheetId="{n}"', f'sheetId="{n}" state="{state}"', 1)
                files["xl/workbook.xml"] = book
                package = self.round_trip(files, name.replace(" ", "_"))
                self.assertEqual(self.read(package, states), f"{expected}\n")

    def test_data_fields_keep_their_names_also_empty_ones(self):
        field = lambda name, total="": (f'<dataField{name} fld="1"{total} baseField="0" '
                                        'baseItem="0"/>')
        source = ('<cacheSource type="worksheet"><worksheetSource ref="A1:B4" sheet="Data"/>'
                  '</cacheSource>')
        script = ("print([[(f.name, f.fld, f.subtotal) for f in p.dataFields] "
                  "for p in w['Pivot']._pivots])\n")
        cases = {
            "named": ([' name="Sum of Amount"'], [("Sum of Amount", 1, "sum")]),
            "empty": ([' name=""'], [("", 1, "sum")]),
            "blank": ([' name=" "'], [(" ", 1, "sum")]),
            "none": ([""], [(None, 1, "sum")]),
            "two empty": ([' name=""', ' name=""'], [("", 1, "sum"), ("", 1, "count")]),
        }
        for name, (names, expected) in cases.items():
            with self.subTest(case=name):
                fields = "".join(field(n, ' subtotal="count"' if i else "")
                                 for i, n in enumerate(names))
                package = self.round_trip(pivot_files(source, fields), name.replace(" ", "_"))
                self.assertEqual(self.read(package, script), f"{[expected]}\n")

    def test_nothing_names_a_connection_that_the_package_lacks(self):
        # The workbook carries no data connections, so a table that drew on one comes back as a
        # plain table, and a pivot table over one is left out with its cells kept.
        connections = (f'<connections xmlns="{MAIN}"><connection id="1" name="Query" type="5" '
                       'refreshedVersion="6" background="1"><dbPr connection="Provider=SQLOLEDB" '
                       'command="SELECT * FROM [Query]"/></connection></connections>')
        query = (f'<queryTable xmlns="{MAIN}" name="Query" connectionId="1" autoFormatId="16" '
                 'applyNumberFormats="0" applyBorderFormats="0" applyFontFormats="0" '
                 'applyPatternFormats="0" applyAlignmentFormats="0" applyWidthHeightFormats="0">'
                 '<queryTableRefresh nextId="3"><queryTableFields count="2"><queryTableField '
                 'id="1" name="Name" tableColumnId="1"/><queryTableField id="2" name="Amount" '
                 'tableColumnId="2"/></queryTableFields></queryTableRefresh></queryTable>')
        table = (f'<table xmlns="{MAIN}" id="1" name="Query" displayName="Query" ref="A1:B4" '
                 'tableType="queryTable" connectionId="1" totalsRowShown="0"><autoFilter '
                 'ref="A1:B4"/><tableColumns count="2"><tableColumn id="1" uniqueName="1" '
                 'name="Name" queryTableFieldId="1"/><tableColumn id="2" uniqueName="2" '
                 'name="Amount" queryTableFieldId="2"/></tableColumns></table>')
        files = pivot_files('<cacheSource type="external" connectionId="1"/>',
                            '<dataField name="Sum of Amount" fld="1"/>',
                            [("xl/connections.xml", "connections", "spreadsheetml.connections",
                              connections)])
        files["xl/worksheets/sheet1.xml"] = files["xl/worksheets/sheet1.xml"].replace(
            "</worksheet>", '<tableParts count="1"><tablePart r:id="p1"/></tableParts></worksheet>')
        add_parts(files, "xl/worksheets/sheet1.xml",
                  [("xl/tables/table1.xml", "table", "spreadsheetml.table", table)])
        add_parts(files, "xl/tables/table1.xml", [("xl/queryTables/queryTable1.xml", "queryTable",
                                                   "spreadsheetml.queryTable", query)])
        package = self.assertReadsBack(
            files, "t = w['Data'].tables['Query']\n"
            "print(t.ref, t.tableType, t.connectionId, [c.name for c in t.tableColumns], "
            "t.autoFilter.ref, w['Pivot']['A3'].value, len(w['Pivot']._pivots))\n",
            "A1:B4 None None ['Name', 'Amount'] A1:B4 Row Labels 0\n")
        with zipfile.ZipFile(package) as archive:
            named = [name for name in archive.namelist()
                     if b"connectionId" in archive.read(name) or "connection" in name.lower()
                     or "queryTable" in name or "pivot" in name.lower()]
        self.assertEqual(named, [])


if __name__ == "__main__":
    unittest.main()
