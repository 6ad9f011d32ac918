"""Embedded objects, shapes, text boxes, drawings and charts of a word file, into the model and back
out."""

import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
from word_trips import MC, W, WordTripTest, related_part


class DrawingsRoundTripTest(WordTripTest):
    def test_an_embedded_object_keeps_its_picture(self):
        body = (f'<w:p><w:r><w:object xmlns:v="urn:schemas-microsoft-com:vml"><v:shape id="s1" '
                f'style="width:1pt;height:1pt"><v:imagedata xmlns:r="{docx.RELATIONSHIPS}" '
                'r:id="rId7"/></v:shape></w:object></w:r></w:p>')
        source = docx.write(self.folder / "in.docx", body, picture=True)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                data = archive.read("word/document.xml")
                reference = ElementTree.fromstring(data).find(
                    ".//{urn:schemas-microsoft-com:vml}imagedata").get("{" + docx.RELATIONSHIPS + "}id")
                self.assertEqual(archive.read(related_part(output, reference)), docx.PICTURE_BYTES)

    def test_vml_shapes_keep_the_pictures_of_their_fill_and_outline(self):
        r = f'xmlns:r="{docx.RELATIONSHIPS}"'
        body = ('<w:p><w:r><w:pict xmlns:v="urn:schemas-microsoft-com:vml"><v:rect id="r1" '
                f'style="width:9pt;height:9pt"><v:fill {r} r:id="rId7" type="tile"/>'
                f'<v:stroke {r} r:id="rId7" filltype="pattern"/></v:rect></w:pict></w:r></w:p>')
        source = docx.write(self.folder / "in.docx", body, picture=True)
        vml = "{urn:schemas-microsoft-com:vml}"
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                shape = ElementTree.fromstring(archive.read("word/document.xml")).find(f".//{vml}rect")
                for name in ("fill", "stroke"):
                    reference = shape.find(vml + name).get("{" + docx.RELATIONSHIPS + "}id")
                    self.assertEqual(archive.read(related_part(output, reference)), docx.PICTURE_BYTES)

    def test_text_boxes_of_groups_keep_their_texts_whatever_the_ids_of_their_shapes(self):
        shape = docx.text_box_shape
        for name, runs in (
                ("without ids", docx.group(shape("one"), shape("two"))),
                ("groups without ids", docx.group(shape("one")) + docx.group(shape("two"))),
                ("ids that are no numbers", docx.group(shape("one", "a"), shape("two", "b"))),
                ("the same id", docx.group(shape("one", 4), shape("two", 4))),
                ("ids", docx.group(shape("one", 4), shape("two", 5)))):
            source = docx.write(self.folder / "in.docx", f"<w:p>{runs}</w:p>")
            for output in self.round_trip(source):
                with self.subTest(name, output=output.name), zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                    boxes = [["".join(t.text for t in box.iter(W + "t"))
                              for box in group.iter(W + "txbxContent")]
                             for group in root.iter(W + "drawing")]
                    self.assertEqual(sum(boxes, []), ["one", "two"])

    def test_drawings_keep_the_fallbacks_of_their_alternatives(self):
        # Readers that do not know the namespace that a choice requires show its fallback, and
        # some refuse a canvas without one: each comes back whole, in the body and in a header.
        shape, picture = docx.text_box_shape, docx.inline_picture("rId7")
        fallback_picture = picture.removeprefix("<w:r>").removesuffix("</w:r>")
        for name, run, fallback_texts, fallback_pictures in (
                ("shape", docx.alternatives(docx.text_box("boxed"), "wps", docx.WORD_SHAPE,
                                            docx.vml_text_box("stale")), ["boxed"], 0),
                ("canvas", docx.alternatives(docx.canvas(shape("one", 3), shape("two", 4)), "wpc",
                                             docx.WORD_CANVAS, docx.vml_text_box("stale")),
                 ["one"], 0),
                ("picture", docx.alternatives(docx.group(shape("boxed")), "wpg", docx.WORD_GROUP,
                                              fallback_picture), [], 1),
                # A choice may name a namespace by its Strict URI.
                ("strict name", docx.alternatives(docx.text_box("boxed"), "a",
                                                  docx.STRICT[f"{docx.DRAWING}/main"],
                                                  docx.vml_text_box("stale")), ["boxed"], 0)):
            header = docx.header("rId3", body=f"<w:p>{run}</w:p>",
                                 media=[docx.Media("rId7", "media/image1.png", "image",
                                                   docx.PICTURE_BYTES)])
            source = docx.write(self.folder / "in.docx", f"<w:p>{run}</w:p>", picture=True,
                                parts=[header], section='<w:headerReference w:type="default" '
                                                        'r:id="rId3"/>')
            for output in self.round_trip(source):
                for part in ("word/document.xml", "word/header1.xml"):
                    with (self.subTest(name, output=output.name, part=part),
                          zipfile.ZipFile(output) as archive):
                        root = ElementTree.fromstring(archive.read(part))
                        [alternate] = root.iter(f"{{{MC}}}AlternateContent")
                        choice, fallback = list(alternate)
                        self.assertEqual(choice.tag, f"{{{MC}}}Choice")
                        self.assertEqual([c.tag for c in choice], [W + "drawing"])
                        self.assertEqual(fallback.tag, f"{{{MC}}}Fallback")
                        # No drawing stands outside its alternatives.
                        self.assertEqual(len(list(root.iter(W + "drawing"))),
                                         1 + fallback_pictures)
                        self.assertEqual(["".join(t.text for t in box.iter(W + "t"))
                                          for box in fallback.iter(W + "txbxContent")],
                                         fallback_texts)
                        blips = [b.get("{" + docx.RELATIONSHIPS + "}embed")
                                 for b in fallback.iter("{" + docx.DRAWING + "/main}blip")]
                        self.assertEqual(len(blips), fallback_pictures)
                        rels = part.replace("word/", "word/_rels/") + ".rels"
                        for blip in blips:
                            relations = ElementTree.fromstring(archive.read(rels))
                            target = next(r.get("Target") for r in relations
                                          if r.get("Id") == blip)
                            self.assertEqual(archive.read("word/" + target), docx.PICTURE_BYTES)

    def test_a_strict_cover_page_keeps_its_text_boxes(self):
        # Word's cover pages are a building-block content control whose drawings stand in
        # alternatives with VML fallbacks; Strict names WordprocessingML, DrawingML and the
        # relationships otherwise, but the alternatives by Word's own namespaces. A graphic names
        # its kind by a namespace, which comes back by its transitional name. A box anchored to
        # the page holds a content control bound to a document property, as Word's covers do.
        shape = docx.text_box_shape

        def bound(box):
            return (box.replace("<w:txbxContent><w:p>", '<w:txbxContent><w:sdt><w:sdtPr><w:alias '
                                'w:val="Abstract"/><w:text/></w:sdtPr><w:sdtContent><w:p>')
                    .replace("</w:p></w:txbxContent>", "</w:p></w:sdtContent></w:sdt></w:txbxContent>"))
        cover = ('<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Cover Pages"/>'
                 '<w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent><w:p>'
                 + docx.alternatives(docx.text_box("Title"), "wps", docx.WORD_SHAPE,
                                     docx.vml_text_box("stale"))
                 + docx.alternatives(docx.group(shape("Author"), shape("Date")), "wpg",
                                     docx.WORD_GROUP, docx.vml_text_box("stale"))
                 + docx.alternatives(bound(docx.anchored(docx.text_box("Abstract"))), "wps",
                                     docx.WORD_SHAPE, bound(docx.vml_text_box("Abstract")))
                 + docx.INLINE_PICTURE + '</w:p>' + docx.paragraphs("Subtitle")
                 + '</w:sdtContent></w:sdt>')
        found = {}
        for conformance in ("transitional", "strict"):
            source = docx.write(self.folder / f"{conformance}.docx",
                                cover + docx.paragraphs("body"), picture=True)
            if conformance == "strict":
                docx.strict(source)
            for output in self.round_trip(source):
                with zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                sdt = next(root.iter(W + "sdt"))
                [gallery] = sdt.iter(W + "docPartGallery")
                alternates = list(sdt.iter(f"{{{MC}}}AlternateContent"))
                found[conformance, output.name] = (
                    gallery.get(W + "val"),
                    [["".join(t.text for t in box.iter(W + "t"))
                      for box in branch.iter(W + "txbxContent")]
                     for alternate in alternates for branch in alternate],
                    "".join(t.text for p in sdt.findall(f"{W}sdtContent/{W}p")
                            for t in p.findall(f"{W}r/{W}t")),
                    [data.get("uri") for data in sdt.iter(f"{{{docx.DRAWING}/main}}graphicData")])
        for output in ("out.docx", "w2w.docx"):
            with self.subTest(output=output):
                self.assertEqual(found["strict", output], (
                    "Cover Pages", [["Title"], ["Title"], ["Author", "Date"], ["Author"],
                                    ["Abstract"], ["Abstract"]],
                    "Subtitle", [docx.WORD_SHAPE, docx.WORD_GROUP, docx.WORD_SHAPE,
                                 f"{docx.DRAWING}/picture"]))
                self.assertEqual(found["strict", output], found["transitional", output])

    def test_a_chart_keeps_negative_axis_ids_and_writes_no_empty_extension(self):
        c16 = "http://schemas.microsoft.com/office/drawing/2014/chart"
        point = ('<c:dPt><c:idx val="0"/><c:invertIfNegative val="0"/><c:bubble3D val="0"/>'
                 '<c:extLst><c:ext uri="{C3380CC4-5D6E-409C-BE32-E72D297353CC}" '
                 f'xmlns:c16="{c16}"><c16:uniqueId val="{{00000001-0000-0000-0000-000000000000}}"/>'
                 "</c:ext></c:extLst></c:dPt>")
        axis = ('<c:{0}><c:axId val="{1}"/><c:scaling><c:orientation val="minMax"/></c:scaling>'
                '<c:delete val="0"/><c:axPos val="{2}"/><c:crossAx val="{3}"/></c:{0}>').format
        ids = ("-2139746840", "-2139744536")
        plot = ('<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:ser>'
                f'<c:idx val="0"/><c:order val="0"/>{point}<c:val><c:numRef><c:f>Sheet1!$A$1</c:f>'
                '<c:numCache><c:ptCount val="1"/><c:pt idx="0"><c:v>1</c:v></c:pt></c:numCache>'
                f'</c:numRef></c:val></c:ser><c:axId val="{ids[0]}"/><c:axId val="{ids[1]}"/>'
                f'</c:barChart>{axis("catAx", ids[0], "b", ids[1])}{axis("valAx", ids[1], "l", ids[0])}')
        workbook = docx.Media("rBook", "embeddings/Workbook1.xlsx", "package", b"PK\x03\x04 a book")
        part, run = docx.chart("rChart", workbook)
        part = part._replace(xml=part.xml.replace("<c:layout/>", "<c:layout/>" + plot))
        source = docx.write(self.folder / "in.docx", f"<w:p>{run}</w:p>", parts=[part])
        c = "{" + docx.CHART + "}"
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/charts/chart1.xml"))
                found = [(e.tag, e.get("val")) for e in root.iter() if e.tag in (c + "axId", c + "crossAx")]
                self.assertEqual(found, [(c + "axId", ids[0]), (c + "axId", ids[1]),
                                         (c + "axId", ids[0]), (c + "crossAx", ids[1]),
                                         (c + "axId", ids[1]), (c + "crossAx", ids[0])])
                self.assertEqual([e for e in root.iter(c + "ext") if len(e) == 0], [])
                self.assertEqual([e for e in root.iter(c + "extLst") if len(e) == 0], [])


if __name__ == "__main__":
    unittest.main()
