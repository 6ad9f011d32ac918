"""The fonts, styles, numbering, theme and settings of a word file, into the model and back out."""

import re
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
from word_trips import MC, W, WordTripTest


class PartsRoundTripTest(WordTripTest):
    def test_fonts_keep_their_character_sets_as_written(self):
        fonts = {"Numbered": '<w:charset w:val="00"/>',
                 "Named": '<w:charset w:val="80" w:characterSet="shift_jis"/>',
                 "Only named": '<w:charset w:characterSet="iso-8859-1"/>'}
        table = docx.Part("fontTable.xml", "fontTable+xml", "fontTable", "rId4",
                          f'<w:fonts xmlns:w="{docx.MAIN}">'
                          + "".join(f'<w:font w:name="{n}">{c}</w:font>' for n, c in fonts.items())
                          + "</w:fonts>")
        source = docx.write(self.folder / "in.docx", docx.paragraphs("x"), parts=[table])
        expected = {"Numbered": ("00", None), "Named": ("80", "shift_jis"),
                    "Only named": (None, "iso-8859-1")}
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/fontTable.xml"))
                found = {f.get(W + "name"): (f.find(W + "charset").get(W + "val"),
                                             f.find(W + "charset").get(W + "characterSet"))
                         for f in root if f.get(W + "name") in fonts}
                self.assertEqual(found, expected)

    def test_the_styles_with_effects_leave_the_styles_as_they_are(self):
        # Word 2010 writes a copy of the styles for Word 2007 beside them, which later readers
        # ignore: each style comes back once, with the defaults and look of the styles part.
        def styles(root, size, colour):
            return (f'<w:{root} xmlns:w="{docx.MAIN}"><w:docDefaults><w:rPrDefault><w:rPr>'
                    f'<w:sz w:val="{size}"/></w:rPr></w:rPrDefault></w:docDefaults>'
                    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
                    '<w:name w:val="Normal"/></w:style>'
                    '<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/>'
                    f'<w:basedOn w:val="Normal"/><w:rPr><w:color w:val="{colour}"/></w:rPr>'
                    f"</w:style></w:{root}>")

        # As Word 2010 writes the copy, and as its preview did.
        copies = (("application/vnd.ms-word.stylesWithEffects+xml",
                   "http://schemas.microsoft.com/office/2007/relationships/stylesWithEffects"),
                  ("stylesWithEffects+xml",
                   "http://schemas.microsoft.com/office/2006/relationships/stylesWithtEffects"))
        body = '<w:p><w:pPr><w:pStyle w:val="Quote"/></w:pPr><w:r><w:t>quoted</w:t></w:r></w:p>'
        for content_type, relationship in copies:
            parts = [docx.Part("styles.xml", "styles+xml", "styles", "rId2",
                               styles("styles", 24, "FF0000")),
                     docx.Part("stylesWithEffects.xml", content_type, relationship, "rId3",
                               styles("styles", 40, "0000FF"))]
            source = docx.write(self.folder / "in.docx", body, parts=parts)
            for output in self.round_trip(source):
                with (self.subTest(relationship=relationship, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    root = ElementTree.fromstring(archive.read("word/styles.xml"))
                    found = [s for s in root.iter(W + "style") if s.get(W + "type") == "paragraph"]
                    self.assertEqual(sorted((s.find(W + "name").get(W + "val"), s.get(W + "default"))
                                            for s in found), [("Normal", "true"), ("Quote", None)])
                    size = root.find(f"{W}docDefaults/{W}rPrDefault/{W}rPr/{W}sz")
                    self.assertEqual(size.get(W + "val"), "24")
                    [quote] = [s for s in found if s.find(W + "name").get(W + "val") == "Quote"]
                    self.assertEqual(quote.find(f"{W}rPr/{W}color").get(W + "val"), "FF0000")
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                    self.assertEqual(document.find(f"{W}body/{W}p/{W}pPr/{W}pStyle").get(W + "val"),
                                     quote.get(W + "styleId"))

    def test_extension_markup_is_declared_ignorable(self):
        w15 = "http://schemas.microsoft.com/office/word/2012/wordml"
        numbering = docx.Part(
            "numbering.xml", "numbering+xml", "numbering", "rId6",
            f'<w:numbering xmlns:w="{docx.MAIN}" xmlns:w15="{w15}" xmlns:mc="{MC}" '
            'mc:Ignorable="w15"><w:abstractNum w:abstractNumId="0" '
            'w15:restartNumberingAfterBreak="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>'
            '<w:lvlText w:val="%1."/></w:lvl></w:abstractNum>'
            '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
        body = '<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr></w:p>'
        source = docx.write(self.folder / "in.docx", body, parts=[numbering])
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                data = archive.read("word/numbering.xml").decode()
                root = ElementTree.fromstring(data)
                self.assertIn("{" + w15 + "}restartNumberingAfterBreak", root.find(W + "abstractNum").attrib)
                prefix = re.search(f'xmlns:([A-Za-z0-9]+)="{re.escape(w15)}"', data)[1]
                self.assertIn(prefix, root.get("{" + MC + "}Ignorable").split())

    def test_a_number_format_of_its_own_is_written_as_a_choice_with_a_fallback(self):
        w14 = "http://schemas.microsoft.com/office/word/2010/wordml"
        numbering = docx.Part(
            "numbering.xml", "numbering+xml", "numbering", "rId6",
            f'<w:numbering xmlns:w="{docx.MAIN}" xmlns:mc="{MC}"><w:abstractNum w:abstractNumId="0">'
            f'<w:lvl w:ilvl="0"><mc:AlternateContent><mc:Choice Requires="w14" xmlns:w14="{w14}">'
            '<w:numFmt w:val="custom" w:format="001, 002, 003, ..."/></mc:Choice><mc:Fallback>'
            '<w:numFmt w:val="decimal"/></mc:Fallback></mc:AlternateContent><w:lvlText w:val="%1."/>'
            '</w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="lowerRoman"/></w:lvl></w:abstractNum>'
            '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
        body = '<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr></w:p>'
        source = docx.write(self.folder / "in.docx", body, parts=[numbering])
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                levels = ElementTree.fromstring(archive.read("word/numbering.xml")).find(
                    W + "abstractNum").findall(W + "lvl")
                self.assertIsNone(levels[0].find(W + "numFmt"))
                alternate = levels[0].find("{" + MC + "}AlternateContent")
                choice = alternate.find("{" + MC + "}Choice")
                self.assertEqual(choice.get("Requires"), "w14")
                self.assertEqual(choice.find(W + "numFmt").attrib,
                                 {W + "val": "custom", W + "format": "001, 002, 003, ..."})
                self.assertEqual(alternate.find(f"{{{MC}}}Fallback/{W}numFmt").attrib,
                                 {W + "val": "decimal"})
                self.assertEqual(levels[1].find(W + "numFmt").get(W + "val"), "lowerRoman")

    def test_a_theme_with_short_style_lists_keeps_its_colours_and_fonts(self):
        # Real themes hold fewer styles than the three of the schema; the output holds three, the
        # last one repeated, and everything else of the theme as it was.
        a = "{" + docx.DRAWING + "/main}"
        lists = ("fillStyleLst", "lnStyleLst", "effectStyleLst", "bgFillStyleLst")
        for styles in (1, 2, 3):
            theme = docx.theme("rTheme", styles=styles, font="Garamond")
            source = docx.write(self.folder / "in.docx", docx.paragraphs("body"), parts=[theme])
            for output in self.round_trip(source):
                with (self.subTest(styles=styles, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    root = ElementTree.fromstring(archive.read("word/theme/theme1.xml"))
                    self.assertEqual(root.get("name"), "Pictured")
                    elements = root.find(a + "themeElements")
                    self.assertEqual(elements.find(f"{a}clrScheme/{a}accent6/{a}srgbClr").get("val"),
                                     "1F497D")
                    self.assertEqual(elements.find(f"{a}fontScheme/{a}minorFont/{a}latin")
                                     .get("typeface"), "Garamond")
                    for name in lists:
                        entries = list(elements.find(f"{a}fmtScheme/{a}{name}"))
                        self.assertEqual(len(entries), 3, name)
                    lines = elements.findall(f"{a}fmtScheme/{a}lnStyleLst/{a}ln")
                    self.assertEqual([line.get("w") for line in lines], ["9525"] * 3)
                    fills = elements.find(f"{a}fmtScheme/{a}fillStyleLst")
                    self.assertEqual([fill.tag for fill in fills], [a + "solidFill"] * 3)

    def test_settings_keep_the_ids_of_the_document(self):
        w14 = "http://schemas.microsoft.com/office/word/2010/wordml"
        w15 = "http://schemas.microsoft.com/office/word/2012/wordml"
        for declared in (w14, "http://schemas.microsoft.com/office/word/2007/5/30/wordml"):
            settings = docx.Part(
                "settings.xml", "settings+xml", "settings", "rId5",
                f'<w:settings xmlns:w="{docx.MAIN}" xmlns:w14="{declared}" xmlns:w15="{w15}" '
                f'xmlns:mc="{MC}" mc:Ignorable="w14 w15"><w14:docId w14:val="135C567C"/>'
                '<w15:docId w15:val="{0549D595-5F3E-9A49-832F-E7DF37783478}"/></w:settings>')
            source = docx.write(self.folder / "in.docx", docx.paragraphs("text"), parts=[settings])
            for output in self.round_trip(source):
                with (self.subTest(declared=declared, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    root = ElementTree.fromstring(archive.read("word/settings.xml"))
                    self.assertEqual(root.find("{" + w14 + "}docId").get("{" + w14 + "}val"),
                                     "135C567C")
                    self.assertEqual(root.find("{" + w15 + "}docId").get("{" + w15 + "}val"),
                                     "{0549D595-5F3E-9A49-832F-E7DF37783478}")


if __name__ == "__main__":
    unittest.main()
