"""Comments, their replies and notes of a word file, into the model and back out."""

import re
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
from program import IMPORT, JSON, W2W
from word_trips import W, WordTripTest, paragraph_texts, written_comments


class CommentsRoundTripTest(WordTripTest):
    def test_references_to_comments_the_document_lacks_are_left_out_with_a_warning(self):
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}"><w:comment w:id="7" w:author="A">'
                             f'{docx.paragraphs("kept")}</w:comment></w:comments>')
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format
        body = (f'<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>text</w:t></w:r>'
                f'<w:commentRangeEnd w:id="7"/>{reference(7)}<w:commentRangeStart w:id="9"/>'
                f'<w:r><w:t>more</w:t></w:r><w:commentRangeEnd w:id="9"/>{reference(9)}</w:p>')
        for parts, kept in (([comments], 1), ([], 0)):
            source = docx.write(self.folder / "in.docx", body, parts=parts)
            warned = self.run_job(IMPORT, source, self.folder / "model.json", out_type=JSON)
            self.assertIn("comment references name no comment", warned["retMsg"])
            for output in self.round_trip(source):
                with self.subTest(parts=len(parts), output=output.name), \
                        zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                    self.assertEqual(paragraph_texts(output), ["textmore"])
                    for tag in ("commentReference", "commentRangeStart", "commentRangeEnd"):
                        self.assertEqual(len(list(root.iter(W + tag))), kept, tag)
                    if kept:
                        self.assertEqual(paragraph_texts(output, "word/comments.xml"), ["kept"])

    def test_comments_that_no_reference_names_are_left_out_with_a_warning(self):
        # The model kept such a comment, whose package left it out, and an edit of the model was
        # written as another text than its model's.
        comments = docx.comments("rId3", ("7", "A", "0A1B2C3D", "referenced"),
                                 ("8", "B", "0A1B2C3E", "alone"))
        for body, kept, said in (
                ('<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>text</w:t></w:r>'
                 '<w:commentRangeEnd w:id="7"/><w:r><w:commentReference w:id="7"/></w:r></w:p>',
                 ["referenced"], "1 comment of the comments part is left out: no comment "
                 "reference of the text names it"),
                (docx.paragraphs("text"), [], "2 comments of the comments part are left out")):
            with self.subTest(kept=kept):
                source = docx.write(self.folder / "in.docx", body, parts=[comments])
                model = self.folder / "model.json"
                warned = self.run_job(IMPORT, source, model, out_type=JSON)
                self.assertIn(said, warned["retMsg"])
                self.assertNotIn("alone", model.read_text())
                for output in self.round_trip(source):
                    with zipfile.ZipFile(output) as archive:
                        written = "word/comments.xml" in archive.namelist()
                    self.assertEqual(written and paragraph_texts(output, "word/comments.xml"),
                                     kept or False, output.name)

    def test_comments_and_notes_keep_their_order(self):
        texts = ["first", "second", "third"]
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}">' + "".join(
                                 f'<w:comment w:id="{i}" w:author="A">{docx.paragraphs(text)}'
                                 "</w:comment>" for i, text in enumerate(texts)) + "</w:comments>")
        notes = docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                          f'<w:footnotes xmlns:w="{docx.MAIN}">' + "".join(
                              f'<w:footnote w:id="{i + 1}">{docx.paragraphs(text)}</w:footnote>'
                              for i, text in enumerate(texts)) + "</w:footnotes>")
        body = "<w:p>" + "".join(
            f'<w:commentRangeStart w:id="{i}"/><w:r><w:t>t{i}</w:t></w:r>'
            f'<w:commentRangeEnd w:id="{i}"/><w:r><w:commentReference w:id="{i}"/></w:r>'
            f'<w:r><w:footnoteReference w:id="{i + 1}"/></w:r>' for i in range(3)) + "</w:p>"
        source = docx.write(self.folder / "in.docx", body, parts=[comments, notes])
        for output in self.round_trip(source):
            for part in ("word/comments.xml", "word/footnotes.xml"):
                with self.subTest(output=output.name, part=part):
                    self.assertEqual([text for text in paragraph_texts(output, part) if text],
                                     texts)

    def test_replies_to_comments_keep_their_threads_texts_and_done_states(self):
        # Comment 0 is done and answered by 1, which 3 answers; 2 stands alone. Word names each
        # comment in commentsExtended by the paraId of its last paragraph, and writes that part
        # after the comments, whose relationship comes first here. Files of the preview of Word 2013 write the
        # part in a namespace of their own.
        w14, w15 = (f"http://schemas.microsoft.com/office/word/{year}/wordml" for year in (2010, 2012))
        for written in (w15, "http://schemas.microsoft.com/office/word/2010/11/wordml"):
            with self.subTest(namespace=written):
                self.check_comment_threads(w14, w15, written)

    def check_comment_threads(self, w14, w15, written):
        texts, authors = ["parent", "reply", "other", "answer"], ["A", "B", "C", "D"]
        comments = docx.Part(
            "comments.xml", "comments+xml", "comments", "rId3",
            f'<w:comments xmlns:w="{docx.MAIN}" xmlns:w14="{w14}">' + "".join(
                f'<w:comment w:id="{i}" w:author="{author}"><w:p><w:r><w:t>first</w:t></w:r></w:p>'
                f'<w:p w14:paraId="0000{i}A0b"><w:r><w:t>{text}</w:t></w:r></w:p></w:comment>'
                for i, (text, author) in enumerate(zip(texts, authors))) + "</w:comments>")
        extended = docx.Part(
            "commentsExtended.xml", "commentsExtended+xml",
            "http://schemas.microsoft.com/office/2011/relationships/commentsExtended", "rId4",
            f'<w15:commentsEx xmlns:w15="{written}">'
            '<w15:commentEx w15:paraId="00000A0B" w15:done="1"/>'
            '<w15:commentEx w15:paraId="00001A0B" w15:paraIdParent="00000A0B" w15:done="0"/>'
            '<w15:commentEx w15:paraId="00002A0B" w15:done="0"/>'
            '<w15:commentEx w15:paraId="00003A0B" w15:paraIdParent="00001A0B" w15:done="0"/>'
            "</w15:commentsEx>")
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format
        body = ('<w:p><w:commentRangeStart w:id="0"/><w:commentRangeStart w:id="1"/>'
                '<w:commentRangeStart w:id="3"/>'
                f'<w:r><w:t>text</w:t></w:r><w:commentRangeEnd w:id="0"/>{reference(0)}'
                f'<w:commentRangeEnd w:id="1"/>{reference(1)}<w:commentRangeEnd w:id="3"/>'
                f'{reference(3)}<w:commentRangeStart w:id="2"/>'
                f'<w:r><w:t>more</w:t></w:r><w:commentRangeEnd w:id="2"/>{reference(2)}</w:p>'
                # Paragraph ids of the body that the ids written for the comments could repeat.
                f'<w:tbl xmlns:w14="{w14}"><w:tr w14:paraId="1C000000"><w:tc>'
                '<w:p w14:paraId="1C000001"><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>'
                f'<w:p xmlns:w14="{w14}" w14:paraId="1C000002"/>')
        source = docx.write(self.folder / "in.docx", body, parts=[comments, extended])
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                written = ElementTree.fromstring(archive.read("word/comments.xml"))
                ids, last_paragraphs = {}, {}
                for number, text, paragraph in written_comments(archive, w14):
                    ids[text], last_paragraphs[text] = number, paragraph
                self.assertEqual(list(ids), texts)
                self.assertEqual(paragraph_texts(output, "word/comments.xml"),
                                 ["first", "parent", "first", "reply", "first", "other",
                                  "first", "answer"])
                self.assertEqual([c.get(W + "author") for c in written.iter(W + "comment")],
                                 authors)
                entries = {e.get(f"{{{w15}}}paraId"): e for e in ElementTree.fromstring(
                    archive.read("word/commentsExtended.xml"))}
                threads = {text: (entries[last_paragraphs[text]].get(f"{{{w15}}}paraIdParent"),
                                  entries[last_paragraphs[text]].get(f"{{{w15}}}done"))
                           for text in texts}
                self.assertEqual(threads, {"parent": (None, "1"),
                                           "reply": (last_paragraphs["parent"], "0"),
                                           "other": (None, "0"),
                                           "answer": (last_paragraphs["reply"], "0")})
                # Each comment keeps one range and one reference, around its own text.
                document = ElementTree.fromstring(archive.read("word/document.xml"))
                for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
                    self.assertEqual(sorted(e.get(W + "id") for e in document.iter(W + tag)),
                                     sorted(ids.values()), tag)
                covered = docx.commented_texts(document)
                self.assertEqual({text: covered[ids[text]] for text in texts},
                                 {"parent": "text", "reply": "text", "other": "more",
                                  "answer": "text"})
                # Every paragraph id is written once in the document.
                written_ids = [element.get(f"{{{w14}}}paraId") for name in archive.namelist()
                               if name.startswith("word/") and name.endswith(".xml")
                               for element in ElementTree.fromstring(archive.read(name)).iter()
                               if element.get(f"{{{w14}}}paraId")]
                self.assertEqual(len(written_ids), len(set(written_ids)), written_ids)
                relationships = archive.read("word/_rels/document.xml.rels").decode()
                self.assertIn('Target="commentsExtended.xml"', relationships)
                self.assertIn("commentsExtended+xml",
                              archive.read("[Content_Types].xml").decode())

    def test_replies_keep_their_parents_whatever_the_order_of_the_parts(self):
        # Each case lists the comments in the order of the comments part: text, the comment's
        # w:id, the text of the comment that its paraIdParent names (or a paraId that no comment
        # has) and its done flag; then the order of commentsExtended. What comes back is, by
        # text, the comment that each answers and its done flag. A cycle is broken at the comment
        # of it that the comments part lists first. The import warns of the links it drops.
        w14, w15 = (f"http://schemas.microsoft.com/office/word/{year}/wordml" for year in (2010, 2012))
        cases = (
            ("reply before its parent", [("reply", 1, "parent", 1), ("parent", 0, None, 0)],
             None, {"reply": ("parent", "1"), "parent": (None, "0")}, 0),
            ("only commentsExtended lists the reply first",
             [("parent", 0, None, 0), ("reply", 1, "parent", 0)], [1, 0],
             {"parent": (None, "0"), "reply": ("parent", "0")}, 0),
            ("reply to a reply listed first",
             [("answer", 2, "reply", 0), ("reply", 1, "parent", 0), ("parent", 0, None, 1)], None,
             {"answer": ("reply", "0"), "reply": ("parent", "0"), "parent": (None, "1")}, 0),
            ("reply listed between", [("reply", 1, "parent", 0), ("parent", 0, None, 0),
                                      ("answer", 2, "reply", 0)], None,
             {"reply": ("parent", "0"), "parent": (None, "0"), "answer": ("reply", "0")}, 0),
            ("missing parent", [("reply", 1, "FFFF0000", 0), ("other", 0, None, 0)], None,
             {"reply": (None, "0"), "other": (None, "0")}, 1),
            ("answers itself", [("self", 0, "self", 0)], None, {"self": (None, "0")}, 1),
            ("cycle", [("a", 0, "b", 0), ("b", 1, "a", 0)], None,
             {"a": (None, "0"), "b": ("a", "0")}, 1),
            ("reply into a cycle listed later",
             [("tail", 2, "a", 0), ("b", 1, "a", 0), ("a", 0, "b", 0)], None,
             {"tail": ("a", "0"), "b": (None, "0"), "a": ("b", "0")}, 1),
            # Two comments of one id: each is named by its own place in the part.
            ("shared ids", [("reply", 4, "second", 0), ("first", 4, None, 0),
                            ("second", 4, None, 0)], None,
             {"reply": ("second", "0"), "first": (None, "0"), "second": (None, "0")}, 0),
        )
        for name, comments, extended_order, expected, dropped in cases:
            self.check_reply_order(name, w14, w15, comments, extended_order, expected, dropped)

    def check_reply_order(self, name, w14, w15, comments, extended_order, expected, dropped):
        para_ids = {text: f"{0x100 + i:08X}" for i, (text, *_) in enumerate(comments)}
        part = docx.Part(
            "comments.xml", "comments+xml", "comments", "rId3",
            f'<w:comments xmlns:w="{docx.MAIN}" xmlns:w14="{w14}">' + "".join(
                f'<w:comment w:id="{number}" w:author="A"><w:p w14:paraId="{para_ids[text]}">'
                f"<w:r><w:t>{text}</w:t></w:r></w:p></w:comment>"
                for text, number, _, _ in comments) + "</w:comments>")
        entries = [
            f'<w15:commentEx w15:paraId="{para_ids[text]}"'
            + (f' w15:paraIdParent="{para_ids.get(parent, parent)}"' if parent else "")
            + f' w15:done="{done}"/>' for text, _, parent, done in comments]
        extended = docx.Part(
            "commentsExtended.xml", "commentsExtended+xml",
            "http://schemas.microsoft.com/office/2011/relationships/commentsExtended", "rId4",
            f'<w15:commentsEx xmlns:w15="{w15}">'
            + "".join(entries[i] for i in extended_order or range(len(entries)))
            + "</w15:commentsEx>")
        # Each comment has a range and a reference, in the order of the part; the n-th range of
        # an id is its n-th comment's.
        body = "<w:p>" + "".join(
            f'<w:commentRangeStart w:id="{number}"/><w:r><w:t>on {text}</w:t></w:r>'
            f'<w:commentRangeEnd w:id="{number}"/><w:r><w:commentReference w:id="{number}"/></w:r>'
            for text, number, _, _ in comments) + "</w:p>"
        source = docx.write(self.folder / "in.docx", body, parts=[part, extended])
        message = self.run_job(W2W, source, self.folder / "warned.docx")["retMsg"]
        with self.subTest(name, warning=dropped):
            self.assertEqual(re.findall(r"W/WordImport:(\d+) links of replies", message),
                             [str(dropped)] if dropped else [])
        for output in self.round_trip(source):
            with self.subTest(name, output=output.name), zipfile.ZipFile(output) as archive:
                texts, ids = {}, {}
                for number, text, paragraph in written_comments(archive, w14):
                    texts[paragraph], ids[text] = text, number
                self.assertEqual(list(ids), [text for text, *_ in comments])
                # Without a reply or a done comment, no commentsExtended is written.
                threads = dict.fromkeys(ids, (None, "0"))
                if "word/commentsExtended.xml" in archive.namelist():
                    for entry in ElementTree.fromstring(archive.read("word/commentsExtended.xml")):
                        parent = entry.get(f"{{{w15}}}paraIdParent")
                        threads[texts[entry.get(f"{{{w15}}}paraId")]] = (
                            texts[parent] if parent else None, entry.get(f"{{{w15}}}done"))
                self.assertEqual(threads, expected)
                # Each comment keeps a range and a reference.
                document = ElementTree.fromstring(archive.read("word/document.xml"))
                for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
                    self.assertEqual(sorted(e.get(W + "id") for e in document.iter(W + tag)),
                                     sorted(ids.values()), tag)

    def test_comments_that_share_an_id_keep_their_own_ranges(self):
        # Files joined from others give two comments one id. The n-th comment of an id goes with
        # the n-th range start, range end and reference of that id.
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}">' + "".join(
                                 f'<w:comment w:id="5" w:author="{author}">'
                                 f"{docx.paragraphs(author)}</w:comment>" for author in "XY")
                             + "</w:comments>")
        start, end = '<w:commentRangeStart w:id="5"/>', '<w:commentRangeEnd w:id="5"/>'
        reference = '<w:r><w:commentReference w:id="5"/></w:r>'
        text = "<w:r><w:t>{}</w:t></w:r>".format
        for name, body, covered in (
                ("one after the other", f"{start}{text('a')}{end}{reference}{start}{text('b')}"
                 f"{end}{reference}", {"X": "a", "Y": "b"}),
                ("overlapping", f"{start}{text('a')}{start}{text('b')}{end}{reference}{text('c')}"
                 f"{end}{reference}", {"X": "ab", "Y": "bc"})):
            source = docx.write(self.folder / "in.docx", f"<w:p>{body}</w:p>", parts=[comments])
            for output in self.round_trip(source):
                with self.subTest(name, output=output.name), zipfile.ZipFile(output) as archive:
                    ids = {c.get(W + "author"): c.get(W + "id") for c in ElementTree.fromstring(
                        archive.read("word/comments.xml")).iter(W + "comment")}
                    self.assertEqual(len(set(ids.values())), 2, ids)
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                    texts = docx.commented_texts(document)
                    self.assertEqual({author: texts.get(i) for author, i in ids.items()}, covered)
                    self.assertEqual(sorted(e.get(W + "id") for e in
                                            document.iter(W + "commentReference")),
                                     sorted(ids.values()))
                    # Neither answers the other.
                    if "word/commentsExtended.xml" in archive.namelist():
                        self.assertNotIn("paraIdParent",
                                         archive.read("word/commentsExtended.xml").decode())


if __name__ == "__main__":
    unittest.main()
