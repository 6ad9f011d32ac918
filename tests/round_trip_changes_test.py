"""Tracked changes and content controls of a word file, into the model and back out."""

import copy
import json
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
from word_trips import W, WordTripTest, paragraph_texts, related_part


class ChangesRoundTripTest(WordTripTest):
    def test_tracked_changes_inside_an_equation_stay_tracked(self):
        # A change may take in a run or an object of an equation, down in an argument too; the
        # deleted run must not come back as text of the equation.
        m = "http://schemas.openxmlformats.org/officeDocument/2006/math"

        def change(kind, change_id, content):
            return (f'<w:{kind} w:id="{change_id}" w:author="Ann" w:date="2024-01-02T03:04:00Z">'
                    f"{content}</w:{kind}>")

        def run(text):
            return f"<m:r><m:t>{text}</m:t></m:r>"

        fraction = (f"<m:f><m:num>{run('a')}{change('ins', 3, run('b'))}</m:num>"
                    f"<m:den>{run('c')}</m:den></m:f>")
        body = (f'<w:p xmlns:m="{m}"><m:oMath>{run("A=")}{change("ins", 1, run("2"))}'
                f'{change("del", 2, run("3"))}{run("π")}{change("ins", 4, fraction)}</m:oMath></w:p>')

        def changes(element, inside=()):
            """(text, the kinds of the changes around it) for each math text, in order."""
            found = []
            for child in element:
                tag = child.tag.split("}")[1]
                if child.tag in (W + "ins", W + "del"):
                    found += changes(child, inside + (tag,))
                elif child.tag == f"{{{m}}}t":
                    found.append((child.text, inside))
                else:
                    found += changes(child, inside)
            return found

        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
                self.assertEqual(changes(root.find(f"{W}body/{W}p")),
                                 [("A=", ()), ("2", ("ins",)), ("3", ("del",)), ("π", ()),
                                  ("a", ("ins",)), ("b", ("ins", "ins")), ("c", ("ins",))])
                authors = {c.get(W + "author") for c in root.iter() if c.tag in (W + "ins", W + "del")}
                self.assertEqual(authors, {"Ann"})

    def test_a_content_control_around_paragraphs_holds_them_once(self):
        body = ('<w:sdt><w:sdtPr><w:alias w:val="Name"/></w:sdtPr><w:sdtContent>'
                f'{docx.paragraphs("one", "two")}</w:sdtContent></w:sdt>{docx.paragraphs("after")}')
        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name):
                self.assertEqual(paragraph_texts(output), ["one", "two", "after"])
                with zipfile.ZipFile(output) as archive:
                    control = ElementTree.fromstring(archive.read("word/document.xml")).find(
                        f"{W}body/{W}sdt/{W}sdtContent")
                self.assertEqual(["".join(p.itertext()) for p in control], ["one", "two"])

    def test_a_content_control_inside_a_paragraph_keeps_its_tracked_changes(self):
        body = ('<w:p><w:sdt><w:sdtPr><w:alias w:val="Name"/></w:sdtPr><w:sdtContent>'
                '<w:r><w:t xml:space="preserve">kept </w:t></w:r>'
                '<w:del w:id="1" w:author="A"><w:r><w:delText>gone</w:delText></w:r></w:del>'
                '<w:ins w:id="2" w:author="B"><w:r><w:t>new</w:t></w:r></w:ins>'
                '</w:sdtContent></w:sdt></w:p>')
        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                content = ElementTree.fromstring(archive.read("word/document.xml")).find(
                    f".//{W}sdt/{W}sdtContent")
                changes = [(c.tag, c.get(W + "author"), "".join(c.itertext()))
                           for c in content if c.tag in (W + "del", W + "ins")]
                self.assertEqual(changes, [(W + "del", "A", "gone"), (W + "ins", "B", "new")])
                self.assertEqual(content.find(f"{W}del/{W}r/{W}delText").text, "gone")

    def test_tracked_changes_keep_their_marks_whatever_their_ids(self):
        date = 'w:date="2021-01-01T00:00:00Z"'
        changes = [("ins", 'w:id="5" w:author="A"', "new"), ("del", f'w:id="5" w:author="B" {date}', "old"),
                   ("ins", 'w:id="5" w:author="A"', "again"), ("del", 'w:id="6"', "bare"),
                   ("ins", f'w:id="7" {date}', "dated"),
                   # Without the id that the schema requires: each is given one of its own.
                   ("ins", 'w:author="A"', "unnamed"), ("del", 'w:author="B"', "gone")]
        body = "".join(
            f'<w:p><w:{kind} {attributes}><w:r><w:{"delText" if kind == "del" else "t"}>{text}'
            f'</w:{"delText" if kind == "del" else "t"}></w:r></w:{kind}></w:p>'
            for kind, attributes, text in changes)
        # The header's paragraph mark is inserted under an id that a change of the body read
        # again under another claimed first.
        header = docx.header("rId3", body='<w:p><w:pPr><w:rPr><w:ins w:id="1" w:author="H"/>'
                                          '</w:rPr></w:pPr><w:ins w:id="5" w:author="H"><w:r>'
                                          '<w:t>top</w:t></w:r></w:ins></w:p>')
        source = docx.write(self.folder / "in.docx", body, parts=[header],
                            section='<w:headerReference w:type="default" r:id="rId3"/>')
        expected = [(W + kind, "w:author" in a, "w:date" in a, text) for kind, a, text in changes]
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                marks = [m for part in ("word/document.xml", related_part(output, "rId3"))
                         for m in ElementTree.fromstring(archive.read(part)).iter()
                         if m.tag in (W + "ins", W + "del")]
                found = [(m.tag, W + "author" in m.attrib, W + "date" in m.attrib, "".join(m.itertext()))
                         for m in marks]
                self.assertEqual(found, expected + [(W + "ins", True, False, ""),
                                                    (W + "ins", True, False, "top")])
                ids = [m.get(W + "id") for m in marks]
                self.assertTrue(all(i and i.isdigit() for i in ids), ids)
                self.assertEqual(len(set(ids)), len(ids))

    def test_tracked_changes_of_properties_read_without_ids_are_written_with_ids_of_their_own(self):
        # The schema requires the id that these lacked, and they were written without one.
        by = 'w:author="A"'
        body = (f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/><w:ins {by}/>'
                f'</w:numPr><w:rPr><w:rPrChange {by}><w:rPr/></w:rPrChange></w:rPr>'
                f'<w:pPrChange {by}><w:pPr/></w:pPrChange></w:pPr><w:r><w:rPr><w:b/>'
                f'<w:rPrChange {by}><w:rPr/></w:rPrChange></w:rPr><w:t>one</w:t></w:r></w:p>'
                f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblPrChange {by}><w:tblPr/>'
                f'</w:tblPrChange></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid>'
                f'<w:tr><w:trPr><w:ins {by}/><w:trPrChange {by}><w:trPr/></w:trPrChange></w:trPr>'
                f'<w:tc><w:tcPr><w:cellIns {by}/><w:tcPrChange {by}><w:tcPr/></w:tcPrChange>'
                f'</w:tcPr><w:p/></w:tc></w:tr></w:tbl><w:p/>')
        section = f'<w:sectPrChange {by}><w:sectPr/></w:sectPrChange>'
        kinds = ("ins", "rPrChange", "pPrChange", "tblPrChange", "trPrChange", "cellIns",
                 "tcPrChange", "sectPrChange")
        source = docx.write(self.folder / "in.docx", body, section=section)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
                changes = [c for c in root.iter() if c.tag.removeprefix(W) in kinds]
                self.assertEqual(sorted({c.tag.removeprefix(W) for c in changes}), sorted(kinds))
                ids = [c.get(W + "id") for c in changes]
                self.assertTrue(all(i and i.isdigit() for i in ids), ids)
                self.assertEqual(len(set(ids)), len(ids), ids)

    def test_a_stored_model_of_changes_without_ids_is_written_with_ids_of_their_own(self):
        # A model stored before its import gave them may hold tracked changes of the id "" or of
        # none, and bookmarks of no name: they were written so, which the schema does not allow,
        # and the changes of one id but the first were lost, a deletion read back as text.
        by = 'w:author="A" w:date="2021-01-01T00:00:00Z"'
        body = (f'<w:p><w:pPr><w:rPr><w:ins w:id="11" {by}/></w:rPr><w:pPrChange w:id="12" {by}>'
                f'<w:pPr/></w:pPrChange></w:pPr><w:bookmarkStart w:id="0" w:name="mark"/>'
                f'<w:ins w:id="1" {by}><w:r><w:t>new</w:t></w:r></w:ins><w:bookmarkEnd w:id="0"/>'
                f'<w:del w:id="2" {by}><w:r><w:delText>old</w:delText></w:r></w:del>'
                f'<w:r><w:rPr><w:b/><w:rPrChange w:id="3" {by}><w:rPr/></w:rPrChange></w:rPr>'
                f'<w:t>bold</w:t></w:r></w:p>'
                f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="0"/><w:ins w:id="13" {by}/>'
                f'</w:numPr></w:pPr><w:moveFromRangeStart w:id="20" w:name="m" {by}/>'
                f'<w:moveFrom w:id="21" {by}><w:r><w:t>moved</w:t></w:r></w:moveFrom>'
                f'<w:moveFromRangeEnd w:id="20"/></w:p>'
                f'<w:p><w:moveToRangeStart w:id="22" w:name="m" {by}/><w:moveTo w:id="23" {by}>'
                f'<w:r><w:t>moved</w:t></w:r></w:moveTo><w:moveToRangeEnd w:id="22"/></w:p>'
                f'<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblPrChange w:id="4" {by}>'
                f'<w:tblPr/></w:tblPrChange></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/>'
                f'<w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:trPr><w:ins w:id="5" {by}/>'
                f'<w:trPrChange w:id="6" {by}><w:trPr/></w:trPrChange></w:trPr>'
                f'<w:tc><w:tcPr><w:cellIns w:id="7" {by}/><w:tcPrChange w:id="8" {by}><w:tcPr/>'
                f'</w:tcPrChange></w:tcPr><w:p/></w:tc><w:tc><w:tcPr>'
                f'<w:cellMerge w:id="9" w:vMerge="cont" {by}/></w:tcPr><w:p/></w:tc></w:tr>'
                f'<w:tr><w:trPr><w:del w:id="10" {by}/></w:trPr><w:tc><w:tcPr>'
                f'<w:cellDel w:id="14" {by}/></w:tcPr><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>'
                f'<w:p><w:customXmlInsRangeStart w:id="30" {by}/><w:r><w:t>x</w:t></w:r>'
                f'<w:customXmlInsRangeEnd w:id="30"/></w:p>')
        source = docx.write(self.folder / "in.docx", body,
                            section=f'<w:sectPrChange w:id="15" {by}><w:sectPr/></w:sectPrChange>')
        model = self.folder / "model.json"
        self.assert_clean(self.run_job(program.IMPORT, source, model, out_type=program.JSON))
        kept = json.loads(model.read_text())

        def changes(value):
            """Each message of a tracked change in `value`, a model's or a part of one."""
            if isinstance(value, dict):
                return ([value] if "author" in value else []) + changes(list(value.values()))
            if isinstance(value, list):
                return [change for inner in value for change in changes(inner)]
            return []

        def stored(blank):
            model = copy.deepcopy(kept)
            for change in changes(model):
                blank(change)
            for mutation in model["commands"][0]["mutations"]:
                if mutation.get("rt") == "revisionRange":
                    mutation["id"] = mutation["pr"]["revisionRange"].get("id", "")
                elif mutation.get("rt") == "bookmarkRange":
                    del mutation["pr"]["bookmarkRange"]["name"]
            return model

        def export(model, name):
            self.assert_clean(self.run_job(program.EXPORT, model, self.folder / name))
            return self.folder / name

        def first_then_one(change):
            # As an import of a file whose changes had no ids once stored them: the first under
            # "", the next under the lowest id then free.
            change["id"] = {"1": "", "2": "1"}.get(change["id"], change["id"])

        cases = {"the id empty": lambda change: change.update(id=""),
                 "no id": lambda change: change.pop("id"),
                 "the first empty, the next 1": first_then_one}

        def written(package):
            """The main part's elements with the ids and the bookmarks' names left out; the ids of
            its tracked changes; the bookmarks' names."""
            with zipfile.ZipFile(package) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
            ids, names = [], []
            for element in root.iter():
                tag = element.tag.removeprefix(W)
                if tag.startswith("bookmark"):
                    names += [element.attrib.pop(W + "name", "")] if tag == "bookmarkStart" else []
                    element.attrib.pop(W + "id", None)
                elif W + "id" in element.attrib:
                    change_id = element.attrib.pop(W + "id")
                    ids += [] if tag.endswith("RangeEnd") else [change_id]
            return ElementTree.tostring(root), ids, names

        expected, _, _ = written(export(model, "kept.docx"))
        for case, blank in cases.items():
            json_model = self.folder / "stored.json"
            json_model.write_text(json.dumps(stored(blank)))
            bytes_model = self.folder / "stored.pb"
            self.assert_clean(self.run_job(program.J2B, json_model, bytes_model))
            lines = self.folder / "lines.txt"
            lines.write_text(json_model.read_text() + "\n")
            outputs = {"json": export(json_model, "json.docx"),
                       "bytes": export(bytes_model, "bytes.docx"),
                       "apply": self.folder / "apply.docx"}
            self.assert_clean(self.run_job(program.APPLY, lines, outputs["apply"],
                                           tmp_path=self.folder / "copies"))
            for road, output in outputs.items():
                with self.subTest(case=case, road=road):
                    elements, ids, names = written(output)
                    self.assertEqual(elements, expected)
                    self.assertTrue(all(i.isdigit() for i in ids), ids)
                    self.assertEqual(len(set(ids)), len(ids), ids)
                    self.assertEqual(len(names), 1)
                    self.assertRegex(names[0], "^_Bookmark.")

    def test_a_paragraph_mark_keeps_each_of_its_changes(self):
        # A mark inserted by one author and deleted by another comes back with both changes:
        # rejecting all of them must take the paragraph back out.
        marks = {"inserted": '<w:ins w:id="1" w:author="A"/>',
                 "deleted": '<w:del w:id="2" w:author="B"/>',
                 "both": '<w:ins w:id="3" w:author="A"/><w:del w:id="4" w:author="B"/>'}
        body = "".join(f"<w:p><w:pPr><w:rPr>{mark}</w:rPr></w:pPr><w:r><w:t>{name}</w:t></w:r></w:p>"
                       for name, mark in marks.items()) + docx.paragraphs("plain")
        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
                found = [["".join(t.text for t in p.iter(W + "t"))]
                         + [(c.tag.removeprefix(W), c.get(W + "author"))
                            for c in p.findall(f"{W}pPr/{W}rPr/*")] for p in root.iter(W + "p")]
                self.assertEqual(found, [["inserted", ("ins", "A")], ["deleted", ("del", "B")],
                                         ["both", ("ins", "A"), ("del", "B")], ["plain"]])

    def test_controls_bound_to_document_properties_find_their_text_in_the_property_parts(self):
        # Readers fill a bound control from its property when they open the file: a cover page
        # whose title, subject, author and company the property parts lacked came back empty.
        core = ("xmlns:ns0='http://purl.org/dc/elements/1.1/' xmlns:ns1='http://schemas."
                "openxmlformats.org/package/2006/metadata/core-properties' ")
        core_id, app_id = ("{6C3C8BC8-F283-45AE-878A-BAB7291924A1}",
                           "{6668398D-A668-4E3E-A5EB-62B293D839F1}")
        app = "xmlns:ns0='{}' "

        def bound(text, mappings, xpath, store, extra=""):
            return (f'<w:sdt><w:sdtPr>{extra}<w:dataBinding w:prefixMappings="{mappings}" '
                    f'w:xpath="{xpath}" w:storeItemID="{store}"/><w:text/></w:sdtPr>'
                    f"<w:sdtContent>{docx.paragraphs(text)}</w:sdtContent></w:sdt>")

        def box(*controls):
            return docx.text_box("x").replace(docx.paragraphs("x"), "".join(controls))

        for conformance, extended in (
                ("transitional", "http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "extended-properties"),
                ("strict", "http://purl.oclc.org/ooxml/officeDocument/extendedProperties")):
            controls = (
                bound("Annual Report", core, "/ns1:coreProperties[1]/ns0:title[1]", core_id),
                # The choice's control and the fallback's hold the same text; the first counts.
                bound("Jane &amp; John", core, "/ns1:coreProperties[1]/ns0:creator[1]",
                      core_id.lower()),
                bound("Harbour Ltd", app.format(extended), "/ns0:Properties[1]/ns0:Company[1]",
                      app_id),
                # A control showing its placeholder holds no value of the property.
                bound("[Subject]", core, "/ns1:coreProperties[1]/ns0:subject[1]", core_id,
                      "<w:showingPlcHdr/>"),
                # Neither do a control of another store, nor one of a property that the export
                # writes itself.
                bound("2026", core, "/ns1:coreProperties[1]/ns0:title[1]",
                      "{55AF091B-3C7A-41E3-B477-F2FDAA23CFDA}"),
                bound("yesterday", "xmlns:ns0='http://purl.org/dc/terms/' xmlns:ns1='http://"
                      "schemas.openxmlformats.org/package/2006/metadata/core-properties'",
                      "/ns1:coreProperties[1]/ns0:created[1]", core_id))
            cover = ('<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Cover Pages"/>'
                     '</w:docPartObj></w:sdtPr><w:sdtContent><w:p>'
                     + docx.alternatives(docx.anchored(box(*controls)), "wps", docx.WORD_SHAPE,
                                         box(*controls).replace("Jane", "Stale"))
                     + "</w:p></w:sdtContent></w:sdt>")
            source = docx.write(self.folder / f"{conformance}.docx", cover + bound(
                "Jane &amp; John", core, "/ns1:coreProperties[1]/ns0:creator[1]", core_id))
            if conformance == "strict":
                docx.strict(source)
            for output in self.round_trip(source):
                with (self.subTest(conformance, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    properties = ElementTree.fromstring(archive.read("docProps/core.xml"))
                    self.assertEqual(
                        [(element.tag, element.text) for element in properties][:-2],
                        [("{http://purl.org/dc/elements/1.1/}title", "Annual Report"),
                         ("{http://purl.org/dc/elements/1.1/}creator", "Jane & John")])
                    application = ElementTree.fromstring(archive.read("docProps/app.xml"))
                    company = "{http://schemas.openxmlformats.org/officeDocument/2006/" \
                              "extended-properties}Company"
                    self.assertEqual([element.text for element in application.iter(company)],
                                     ["Harbour Ltd"])
                    # The exported parts name every namespace by its transitional name, and so
                    # must the bindings, or the company's would find no store.
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                    mappings = {binding.get(W + "prefixMappings")
                                for binding in document.iter(W + "dataBinding")}
                    self.assertIn(app.format(company.split("}")[0][1:]), mappings)
                    self.assertFalse([m for m in mappings if "purl.oclc.org" in m])


if __name__ == "__main__":
    unittest.main()
