"""Edits of structures that documents of their own hold, judged through the real program: a
comment's reference, the shape that holds a text box, the equations of a paragraph and the tracked
changes over math objects and the marks of block-level controls, and a header's watermark. Each is
refused (1022, naming the line, the command, the mutation and what it leaves), or its package,
imported again, holds the text and the structure of the model that apply wrote beside it."""

import json
import pathlib
import unittest
import zipfile

import docx
import read_back
import read_back_edits
import read_back_paste
from word_edit_judgement_test import (JudgedEdits, Repaired, between, pasted_apart, pasted_at,
                                      tracked)


def resized(model, at):
    """The picture whose anchor is at `at` made half as wide, its shapes replaced."""
    [entry] = [m["pr"]["picture"] for m in model["commands"][0]["mutations"]
               if m.get("mt") == "picture" and m["bi"] == at]
    shapes = json.loads(json.dumps(entry["shape"]))
    shapes[0]["style"] = shapes[0]["style"].replace("width:400pt", "width:200pt")
    return {"ty": "mp", "mt": "picture", "bi": at, "ei": at + 1,
            "pr": {"picture": {"shape": shapes, "shapeOp": {"opType": "Set"}}}}


class StructureJudgementTest(JudgedEdits):
    def test_a_comment_keeps_a_reference(self):
        body = "".join(f'<w:p><w:commentRangeStart w:id="{number}"/><w:r><w:t>{word}</w:t></w:r>'
                       f'<w:commentRangeEnd w:id="{number}"/><w:r><w:commentReference '
                       f'w:id="{number}"/></w:r></w:p>' for number, word in (("7", "one"),
                                                                             ("8", "two")))
        model_path, model = self.imported("two", body, parts=[docx.comments(
            "rId3", ("7", "A", "0A1B2C3D", "first"), ("8", "A", "0A1B2C3E", "second"))])
        first, second = [m for m in model["commands"][0]["mutations"]
                         if m.get("mt") == "commentRef"]
        [commented] = [m for m in model["commands"][0]["mutations"] if m.get("rt") == "commentRange"
                       and m["id"] == first["pr"]["commentRef"]["id"]]
        text = read_back.text_of(model)
        story = text.rindex("\x1c", 0, text.index("first"))
        # The first comment's story deleted with it, ahead of the reference.
        deleted = [{"ty": "ds", "bi": story, "ei": text.index("\x1d", story) + 1}]
        range_deleted = [{name: commented[name] for name in ("rt", "id", "bi", "ei")}
                         | {"ty": "dr"}]
        # The comment stayed in the model without a reference, and the package left it out; so
        # did the range of the comment deleted with its story.
        for name, before, named, after, said in [
                ("pointed at the other comment", [], second["pr"]["commentRef"]["id"], [],
                 f"leaves the comment \"{first['pr']['commentRef']['id']}\" without a "
                 "reference, though the comments' story holds it"),
                ("sent back as it stands", [], first["pr"]["commentRef"]["id"], [], None),
                ("pointed at the other comment, its own deleted", deleted,
                 second["pr"]["commentRef"]["id"], [],
                 f"leaves the range of the comment \"{first['pr']['commentRef']['id']}\" at "
                 f"[{commented['bi']}, {commented['ei']}), though neither a reference nor the "
                 "comments' story holds the comment: delete its range with it"),
                ("pointed at the other comment, its own deleted with its range", deleted,
                 second["pr"]["commentRef"]["id"], range_deleted, None)]:
            with self.subTest(name):
                change = {"ty": "mp", "mt": "commentRef", "bi": first["bi"], "ei": first["ei"],
                          "pr": {"commentRef": {"id": named}}}
                response, target = read_back.apply(
                    model_path, [read_back.line(before + [change] + after)], self.folder,
                    self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_comment_with_answers_goes_with_them(self):
        body = ('<w:p><w:commentRangeStart w:id="0"/><w:r><w:t>asked</w:t></w:r>'
                '<w:commentRangeEnd w:id="0"/><w:r><w:commentReference w:id="0"/></w:r></w:p>')
        model_path, model = self.imported("thread", body, parts=[
            docx.comments("rId3", ("0", "A", "0000000A", "question"),
                          ("1", "B", "0000000B", "answer"), ("2", "A", "0000000C", "again")),
            docx.comments_extended("rId4", ("0000000A", None), ("0000000B", "0000000A"),
                                   ("0000000C", "0000000B"))])
        text = read_back.text_of(model)

        def story(words):
            start = text.rindex("\x1c", 0, text.index(words))
            return {"ty": "ds", "bi": start, "ei": text.index("\x1d", start) + 1}

        # The answer stayed in the model under its own id, and the package read it back as the
        # comment that it answered; an answer to an answer that went kept the name of what it
        # answered, and the package read it as an answer to the question.
        for name, mutations, said in [
                ("the comment deleted, its answer kept", [story("question")],
                 "leaves answers to the comment \"000001\" without it: the package would read "
                 "the first answer as that comment"),
                ("an answer deleted, the answer to it kept", [story("answer")],
                 "leaves the answer \"000003\" to the comment \"000002\" without it: the "
                 "package would read it as an answer to the first comment of the thread"),
                ("an answer deleted with the answer to it", [story("again"), story("answer")],
                 None),
                ("the last answer deleted", [story("again")], None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_text_box_stands_in_one_shape(self):
        model_path, text = self.fixture("a text box and a footer", "box")
        [drawing] = [m for m in json.loads(model_path.read_text())["commands"][0]["mutations"]
                     if m.get("mt") == "drawing"]
        entry = drawing["pr"]["drawing"]
        resized = json.loads(json.dumps(entry))
        resized["inlineKeyword"]["extent"] = {"cx": 19050, "cy": 19050}
        at = text.index("after")
        box = text.rindex("\x1c", 0, text.index("boxed words"))
        story = {"ty": "ds", "bi": box, "ei": text.index("\x1d", box) + 1}
        # The shape pasted without a story of its own wrote the text box's story twice, which read
        # back as two text boxes.
        for name, mutations, said in [
                ("the shape pasted", [{"ty": "is", "bi": at, "s": "\x08"},
                                      {"ty": "mp", "mt": "drawing", "bi": at, "ei": at + 1,
                                       "pr": {"drawing": entry}, "mm": "insert"}],
                 "leaves the text box \"000001\" in 2 shapes of the drawings, pictures and "
                 "objects: the package would write its story in each"),
                ("the shape resized", [{"ty": "mp", "mt": "drawing", "bi": drawing["bi"],
                                        "ei": drawing["ei"], "pr": {"drawing": resized},
                                        "mm": "insert"}], None),
                # The shape named a story that was gone, and the package wrote it without one.
                ("the text box's story deleted", [story],
                 f"leaves the text box \"000001\" of the shape at {drawing['bi']} without its "
                 "story: the export would write the shape without it"),
                ("the text box's story deleted with its shape",
                 [story, {"ty": "ds", "bi": drawing["bi"], "ei": drawing["ei"]}], None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_sub_story_pasted_whole_keeps_its_id_only_where_the_package_writes_each(self):
        # Each sub-story copied whole, with its marks and their properties, and pasted behind
        # itself. The package writes a header, footer, comment or text box once for its id: the
        # copy was lost, or read back as a comment of another id. It writes each note.
        for fixture, kind, said in [
                ("a text box and a footer", "footerContent", "leaves two footers with the id "
                 "\"000002\", ending at 37 and 51: the package holds one footer of each id"),
                ("a text box and a footer", "textboxContent", "leaves two text boxes with the id"),
                ("notes, comments, a text box and a header", "headerContent",
                 "leaves two headers with the id"),
                ("notes, comments, a text box and a header", "commentContent",
                 "leaves two comments with the id"),
                ("notes, comments, a text box and a header", "footnoteContent", None),
                ("notes, comments, a text box and a header", "endnoteContent", None)]:
            with self.subTest(kind):
                model_path, text = self.fixture(fixture, kind)
                model = json.loads(model_path.read_text())
                [start] = [m["bi"] for m in model["commands"][0]["mutations"]
                           if m.get("mt") == kind and m["pr"][kind].get("isBegin")][:1]
                end = text.index("\x1d", start) + 1
                pasted = [m | {"bi": m["bi"] + end - start}
                          | ({"ei": m["ei"] + end - start} if "ei" in m else {})
                          for m in read_back.Places(model).retyped(start, end)]
                response, target = read_back.apply(model_path, [read_back.line(pasted)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_sub_story_given_another_id_takes_what_names_it_with_it(self):
        def renamed(model, kind):
            return [{"ty": "mp", "mt": kind, "bi": m["bi"], "ei": m["ei"],
                     "pr": {kind: m["pr"][kind] | {"id": "000009"}}}
                    for m in model["commands"][0]["mutations"] if m.get("mt") == kind][:2]

        def pointed(model):
            [section] = [m for m in model["commands"][0]["mutations"] if m.get("mt") == "section"]
            references = section["pr"]["section"]["footerReference"]
            return [{"ty": "mp", "mt": "section", "bi": section["bi"], "ei": section["ei"],
                     "pr": {"section": {"footerReference": {
                         kind: reference | {"id": "000009"}
                         for kind, reference in references.items()}}}}]

        notes = "notes, comments, a text box and a header"
        # What named the story's own id stayed: the section, for which the export wrote an empty
        # footer; the comment's reference, and the comment read back under its reference's id;
        # the text box's shape, written without the story. A note reads back as it stands.
        for fixture, kind, more, said in [
                ("a text box and a footer", "footerContent", None,
                 "mutation 0 (\"mp\"): leaves the footer \"000002\" that the section ending at "
                 "21 names without its story"),
                ("a text box and a footer", "footerContent", pointed, None),
                (notes, "commentContent", None,
                 "leaves the reference of the comment \"000001\" at 9, though no comment of the "
                 "comments' story has that id any more"),
                ("a text box and a footer", "textboxContent", None,
                 "leaves the text box \"000001\" of the shape at 13 without its story"),
                (notes, "footnoteContent", None, None)]:
            with self.subTest(kind, more=bool(more)):
                model_path, _ = self.fixture(fixture, "renamed")
                model = json.loads(model_path.read_text())
                sent = renamed(model, kind) + (more(model) if more else [])
                response, target = read_back.apply(model_path, [read_back.line(sent)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_only_a_comment_that_the_comments_story_holds_is_anchored_at_its_reference(self):
        model_path, _ = self.fixture("block-level controls and tables", "anchored")
        # A page break typed at the start, in front of the control's start mark, which the control
        # takes, and a comment's reference sent onto that mark, of a comment the document lacks:
        # the repair of a comment whose range went with text deleted from the start gave it an
        # empty range, which the package, without the comment, left out.
        sent = [{"ty": "is", "bi": 0, "s": "\f"},
                {"ty": "mp", "mt": "commentRef", "bi": 1, "ei": 2,
                 "pr": {"commentRef": {"id": "000001"}}}]
        response, target = read_back.apply(model_path, [read_back.line(sent)], self.folder,
                                           self.copies)
        self.assertOutcome(response, target, 2, 0, None)
        self.assertNotIn("is given an empty range at the reference", response["retMsg"])

    def test_a_chart_pasted_beside_itself_is_refused(self):
        workbook = docx.Media("rBook", "embeddings/Workbook1.xlsx", "package", b"PK\x03\x04 book")
        part, run = docx.chart("rChart", workbook)
        model_path, model = self.imported("chart", "<w:p><w:r><w:t>a</w:t></w:r>" + run
                                          + "<w:r><w:t>b</w:t></w:r></w:p>", parts=[part])
        text = read_back.text_of(model)
        at = text.index("\x08")
        typed = read_back.Places(model).retyped(at, at + 1)
        # The package held one chart part for the two drawings that named it, and read it back
        # with the first alone; the chart cut and pasted back stays one.
        for name, mutations, said in [
                ("pasted behind the letter after it",
                 [m | {"bi": m["bi"] + 2} | ({"ei": m["ei"] + 2} if "ei" in m else {})
                  for m in typed],
                 "mutation 1 (\"mp\"): leaves the drawings at 1 and 3 naming one chart part"),
                ("cut and pasted back", [{"ty": "ds", "bi": at, "ei": at + 1}] + typed, None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_the_stories_of_text_boxes_keep_the_order_of_their_shapes(self):
        model_path, text = self.fixture("text boxes of an object and a picture", "order")
        model = json.loads(model_path.read_text())
        # The object's text box and then the picture's, both in the body and in the text boxes'
        # story.
        first = text.rindex("\x1c", 0, text.index("object words"))
        second = text.rindex("\x1c", 0, text.index("picture words"))
        behind = text.index("\x1d", second) + 1
        story = [{"ty": "ds", "bi": second, "ei": behind}] + pasted_at(model, second, behind,
                                                                       first)
        picture, shape = text.index("\x12"), text.index("\x11")
        moved = [{"ty": "ds", "bi": picture, "ei": picture + 1}] + pasted_at(
            model, picture, picture + 1, shape)
        # The package wrote each story in its shape and read them back in the order of the
        # shapes, while the model kept them in the order pasted.
        for name, mutations, said in [
                ("the picture's story cut and pasted in front of the object's", story,
                 "leaves the story of the text box \"000002\" (of the shape at 19) in front of "
                 "that of the text box \"000001\" (of the shape at 17) in the text boxes' "
                 "story: the package writes each story in its shape"),
                ("the picture cut and pasted in front of the object", moved,
                 "mutation 2 (\"mp\"): leaves the story of the text box \"000001\" (of the "
                 "shape at 18)"),
                # The picture held its own text box in its story, and the package wrote neither.
                ("the picture cut and pasted into its text box's story",
                 [{"ty": "ds", "bi": picture, "ei": picture + 1}]
                 + pasted_at(model, picture, picture + 1, second),
                 "leaves the shape at 49 that holds the text box \"000002\" in the story of the "
                 "text box \"000002\", which no shape of the other stories holds"),
                ("the picture's story cut and pasted back", [{"ty": "ds", "bi": second,
                                                              "ei": behind}]
                 + pasted_at(model, second, behind, second), None),
                ("the picture and its story pasted in front of the object and its",
                 story + moved, None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_the_stories_of_nested_and_header_text_boxes_keep_the_order_of_the_import(self):
        def pict(inner):
            return (f'<w:r><w:pict><v:rect xmlns:v="{docx.VML}" style="width:9pt;height:9pt">'
                    f"<v:textbox><w:txbxContent>{inner}</w:txbxContent></v:textbox></v:rect>"
                    "</w:pict></w:r>")

        # A text box holding a shape with a text box of its own, another behind it, and one in a
        # header: the import reads the inner text box's story first, then the outer's, then the
        # other's, then the header's.
        body = (docx.paragraphs("before")
                + "<w:p>" + pict("<w:p><w:r><w:t>outer </w:t></w:r>"
                                 + pict(docx.paragraphs("inner")) + "</w:p>") + "</w:p>"
                + "<w:p>" + pict(docx.paragraphs("other")) + "</w:p>")
        header = docx.header("rId5", "head", body="<w:p>" + pict(docx.paragraphs("headed"))
                             + "</w:p>")
        model_path, model = self.imported("nested", body, parts=[header],
                                          section='<w:headerReference w:type="default" '
                                          'r:id="rId5"/>')
        text = read_back.text_of(model)

        def story(words):
            start = text.rindex("\x1c", 0, text.index(words))
            return start, text.index("\x1d", start) + 1

        def moved(words, behind):
            start, end = story(words)
            at = story(behind)[1]
            return [{"ty": "ds", "bi": start, "ei": end}] + pasted_at(
                model, start, end, at - (end - start) if at > start else at)

        [other] = [m for m in model["commands"][0]["mutations"] if m.get("mt") == "picture"
                   and m["bi"] == text.index("\x12", text.index("\r", text.index("\x12") + 3))]
        resized = {"ty": "mp", "mt": "picture", "bi": other["bi"], "ei": other["ei"],
                   "pr": {"picture": {"rect": [other["pr"]["picture"]["rect"][0]
                                               | {"style": "width:18pt;height:18pt"}],
                                      "rectOp": {"opType": "Set"}}}}
        for name, mutations, said in [
                ("the inner story pasted behind the outer", moved("inner", "outer"),
                 "in front of that of the text box"),
                ("the header's story pasted behind the inner", moved("headed", "inner"),
                 "in front of that of the text box"),
                ("a shape of the body resized", [resized], None),
                ("the inner story cut and pasted back", moved("inner", "inner"), None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_pictures_properties_on_a_controls_start_mark_are_refused_where_it_moves(self):
        boxed = ('<w:p><w:sdt><w:sdtPr><w:id w:val="6"/></w:sdtPr><w:sdtContent><w:r>'
                 '<w:t>boxed</w:t></w:r></w:sdtContent></w:sdt></w:p>')
        body = ('<w:sdt><w:sdtPr><w:id w:val="5"/></w:sdtPr><w:sdtContent><w:p><w:r>'
                f'<w:t>cover</w:t></w:r><w:r><w:pict><v:rect xmlns:v="{docx.VML}" '
                'style="width:9pt;height:9pt"><v:textbox><w:txbxContent>'
                f'{boxed}</w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p>'
                '</w:sdtContent></w:sdt>' + docx.paragraphs("after"))
        model_path, model = self.imported("cover", body)
        text = read_back.text_of(model)
        self.assertEqual(text[0], "\x03")
        [picture] = [m for m in model["commands"][0]["mutations"] if m.get("mt") == "picture"]
        typed = {"ty": "is", "bi": 0, "s": "the"}

        def sent(at):
            return {"ty": "mp", "mt": "picture", "bi": at, "ei": at + 1, "pr": picture["pr"]}

        # Text typed in front of the control's start mark moves the mark to the paragraph's
        # start; the picture's properties sent onto the mark were dropped with it, and set the
        # text box's controls one level too shallow on the way.
        for name, mutations, said in [
                ("sent onto the start mark", [sent(0)], "which is not the anchor of a picture"),
                ("sent onto the start mark that moves", [typed, sent(3)],
                 "mutation 1 (\"mp\"): leaves the properties of a picture on the start mark "
                 "of a content control at 3, which is not the anchor of a picture")]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_every_equation_of_a_paragraph_that_is_judged_is_judged_whole(self):
        # A paragraph of two equations, the second a fraction.
        body = ("<w:p><w:r><w:t>a</w:t></w:r>" + read_back.math(read_back.mrun("x"))
                + "<w:r><w:t>b</w:t></w:r>" + read_back.math(
                    "<m:f><m:num>" + read_back.mrun("1") + "</m:num><m:den>" + read_back.mrun("2")
                    + "</m:den></m:f>") + "<w:r><w:t>c</w:t></w:r></w:p>")
        model_path, model = self.imported("equations", body)
        typed = [{"ty": "is", "bi": between(read_back.text_of(model), "x\x17"), "s": "z"}]
        # A model whose fraction's start mark names an accent, of one argument, as no command
        # that apply judges leaves it: the package holds the numerator alone.
        malformed = json.loads(model_path.read_text())
        [fraction] = [mutation["pr"]["math"] for command in malformed["commands"]
                      for mutation in command["mutations"]
                      if mutation.get("mt") == "math"
                      and mutation["pr"]["math"].get("type") == "STOMathType_f"]
        fraction["type"] = "STOMathType_acc"
        malformed_path = self.folder / "malformed.json"
        malformed_path.write_text(json.dumps(malformed))
        # Typed behind the first equation, the paragraph was judged with the first equation whole
        # and the second only for what its runs hold.
        for name, path, said in [
                ("well formed", model_path, None),
                ("the other equation malformed", malformed_path,
                 "mutation 0 (\"is\"): leaves the math object at [7, 12) with 2 arguments, where "
                 "an object of its kind has 1")]:
            with self.subTest(name):
                response, target = read_back.apply(path, [read_back.line(typed)], self.folder,
                                                   self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_tracked_change_holds_a_math_object_whole_or_stays_in_one_argument(self):
        model_path, text = self.fixture("math", "math")
        start, end = text.index("\x16"), text.index(" done")
        # The math object was written as plain text, or the change came back cut short.
        for name, change, said in [
                ("over the object's start", tracked(start - 2, start + 2),
                 "mutation 0 (\"ir\"): leaves the tracked change \"50\" at ["),
                ("from an argument to behind the object", tracked(end - 3, end + 2),
                 "across the edge of the math object at"),
                ("over the whole object", tracked(start - 1, end + 2), None),
                ("inside one argument", tracked(start + 2, start + 3), None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line([change])],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)
        # A change behind the equation that the equation pasted back takes the start of, in its
        # fraction's denominator, was written in two pieces, which read back as two changes.
        model = json.loads(model_path.read_text())
        pasted = pasted_apart(text, model, start, end, text.index("\x17\x17", start))
        with self.subTest("a change behind an equation pasted into its denominator"):
            response, target = read_back.apply(
                model_path, [read_back.line([tracked(end, end + 3)]), read_back.line(pasted)],
                self.folder, self.copies)
            self.assertOutcome(response, target, 3, 0,
                               "across the edge of the math object at [5, 14)")

    def test_a_tracked_change_of_text_stays_off_the_marks_of_a_block_level_control(self):
        model_path, text = self.fixture("block-level controls and tables", "blocks")
        # The package wrote the change inside the control's paragraph, without its marks.
        for name, change, said in [
                ("over the control's start", tracked(0, 4), "over a mark of the content control"),
                ("over the control's end", tracked(text.index("two"),
                                                   between(text, "two\x04\rbe")),
                 "over a mark of the content control at [0, "),
                ("inside its paragraph", tracked(1, 4), None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line([change])],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_tracked_change_that_takes_in_a_pasted_block_control_is_cut_at_its_marks(self):
        def changed(kind, number, word):
            tag = "delText" if kind == "del" else "t"
            return (f'<w:{kind} w:id="{number}" w:author="A" w:date="2027-01-01T00:00:00Z"><w:r>'
                    f"<w:{tag}>{word}</w:{tag}></w:r></w:{kind}>")

        def paragraph(*runs):
            return "<w:p>" + "".join(
                run if run.startswith("<") else
                f'<w:r><w:t xml:space="preserve">{run}</w:t></w:r>' for run in runs) + "</w:p>"

        body = (read_back.P("head") + read_back.control(read_back.P("one", "two"))
                + paragraph("ins ", changed("ins", 4, "own"), " end")
                + paragraph("del ", changed("del", 5, "own"), " end")
                + paragraph(changed("ins", 6, "first"), " words")
                + read_back.table(read_back.row(paragraph(changed("ins", 7, "cell")),
                                                read_back.P("b")))
                + read_back.P("last"))
        model_path, model = self.imported("pasted control", body)
        text = read_back.text_of(model)
        # The paragraph's end, the control whole and the paragraph mark behind it; the control
        # alone.
        tail = text.index("ad\r"), between(text, "two\x04\r")
        whole = text.index("\x03"), tail[1]
        cut = Repaired("which the package holds no change of: it is cut into the text before the "
                       "mark and that behind it")
        # Pasted at a change's start, the paragraphs stay out of it, as it stood.
        out = Repaired("it stays out of the tracked change")
        # The change took in the control's marks, and the package wrote its text in pieces of one
        # id, which read back as other changes; the change of the control's last paragraph mark
        # read back over the control's end mark as well.
        for name, pasted, at, said in [
                ("at the start of an insertion", tail, text.index("own"), out),
                ("inside an insertion", tail, text.index("own") + 1, cut),
                ("at the start of a deletion", tail, text.index("own", text.index("del ")), out),
                ("inside a deletion", tail, text.index("own", text.index("del ")) + 2, cut),
                ("alone, in front of an insertion that starts a paragraph", whole,
                 text.index("first"), out),
                ("alone, inside an insertion", whole, text.index("first") + 2, cut),
                ("inside an insertion in a cell", tail, text.index("cell") + 2, cut)]:
            with self.subTest(name):
                response, target = read_back.apply(
                    model_path, [read_back.line(pasted_at(model, *pasted, at))], self.folder,
                    self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_text_typed_in_front_of_nested_row_and_cell_controls_is_judged_where_it_moves(self):
        # Two row controls around the row of a cell control: text typed at the cell's start moves
        # behind the three start marks, and the lone end mark of a math argument typed there was
        # judged only up to the mark behind the first, so that apply answered 0 and the package
        # dropped the lone mark.
        body = (read_back.P("before") + read_back.table(
            read_back.row(read_back.P("head"), read_back.P("next")),
            read_back.control(read_back.control("<w:tr>" + read_back.control(
                f"<w:tc>{read_back.P('cell one')}</w:tc>") + f"<w:tc>{read_back.P('two')}</w:tc>"
                "</w:tr>"))) + read_back.P("after"))
        model_path, model = self.imported("nested controls", body)
        text = read_back.text_of(model)
        at = text.index("\x03\x03\x03")
        for name, typed, said in [
                ("a lone end mark of a math argument", "\x17",
                 f"leaves a lone end mark of a math argument at {at + 3}"),
                ("a letter", "z", Repaired("the control takes it, its start mark moving to the "
                                           "cell's start"))]:
            with self.subTest(name):
                response, target = read_back.apply(
                    model_path, [read_back.line([{"ty": "is", "bi": at, "s": typed}])],
                    self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_table_nested_beside_cell_and_row_controls_takes_everyday_edits(self):
        # The inner table's cell and row controls were judged as the outer cell's, as the
        # export wrote them, whatever the edit about the outer cell: each of these was refused.
        model_path, text = self.fixture("nested tables and controls", "nested")
        after = text.index("after the inner table")
        inner_last = text.index("\x03row control one")
        outer_second = text.index("outer three")
        for name, mutations in [
                ("a letter in the paragraph after the inner table", [
                    {"ty": "is", "bi": after + 5, "s": "x"}]),
                ("Enter in the paragraph after the inner table", [
                    {"ty": "is", "bi": after + 5, "s": "\r"}]),
                ("the inner table's last row deleted", [
                    {"ty": "ds", "bi": inner_last, "ei": text.index("\x06", inner_last) + 1}]),
                ("the outer table's first row deleted", [
                    {"ty": "ds", "bi": 1, "ei": outer_second}]),
                ("the text of the cell beside the inner table's deleted", [
                    {"ty": "ds", "bi": text.index("block in"),
                     "ei": text.index("\x04\r\x07\x06o")}])]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, None)

    def test_a_cell_control_pasted_into_part_of_a_cell_is_a_block_control(self):
        # A cell control copied with its cell's paragraph and pasted in front of a block control
        # in another cell: the package wrote it around the whole cell, the block control inside
        # it, which read back without the end mark behind its paragraph.
        body = read_back.table(
            "<w:tr>" + read_back.control(f"<w:tc>{read_back.P('[Name]')}</w:tc>")
            + f"<w:tc>{read_back.P('next')}</w:tc></w:tr>",
            read_back.row(read_back.control(read_back.P("[Held]", "[Served]")),
                          read_back.P("beside"))) + read_back.P("after")
        model_path, model = self.imported("pasted cell control", body)
        text = read_back.text_of(model)
        places = read_back.Places(model)
        copied = (text.index("\x03[Name]"), text.index("\x07next"))
        at = text.index("\x03[Held]")
        pasted = read_back_paste.shifted(places.retyped(*copied), at - copied[0])
        for name, lines in [
                ("pasted", [read_back.line(pasted)]),
                ("pasted, undone and redone",
                 [read_back.line(pasted),
                  read_back.line([{"ty": "ds", "bi": at, "ei": at + copied[1] - copied[0]}],
                                 "DocUndo"), read_back.line(pasted, "DocRedo")])]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, lines, self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0,
                                   Repaired("it is a block control around its paragraphs"))

    def test_a_cell_control_pasted_beside_a_nested_table_takes_none_of_its_cells_paragraphs(self):
        # A nested table's cell control copied and pasted into the outer cell: in front of the
        # nested table it took the outer cell's paragraph before it, behind it the paragraph
        # behind it, as if it held the outer cell whole.
        model_path, model = self.imported("nested", read_back.FIXTURES["nested tables and controls"][0])
        text = read_back.text_of(model)
        places = read_back.Places(model)
        copied = (text.index("\x03in a cell control"), text.index("\x07inner four"))
        for name, at in [("in front of the nested table", text.index("\x1ainner one")),
                         ("behind the nested table", text.index("after the inner table"))]:
            pasted = read_back_paste.shifted(places.retyped(*copied), at - copied[0])
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(pasted)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0,
                                   Repaired("it is a block control around its paragraphs"))
                written = read_back.text_of(json.loads(pathlib.Path(f"{target}.json").read_text()))
                self.assertEqual(written[at:at + 19], "\x03in a cell control\x04")
                self.assertEqual(written[:at], text[:at])

    def test_a_control_pasted_into_a_paragraph_takes_none_of_its_text(self):
        # A control's text copied without its paragraph mark and pasted into a paragraph: the
        # control took the paragraph's text in, as text typed behind its end mark, and held the
        # paragraph whole; pasted inside the paragraph, its undo left the paragraph in a control.
        P, control = read_back.P, read_back.control
        body = (P("before") + control(P("block words")) + control(P("first block", "last block"))
                + control(P("outer block") + control(P("inner block"))) + P("between")
                + read_back.table(read_back.row(
                    P("cell one"), P("cell two") + read_back.table(
                        read_back.row(P("inner one"), P("inner two")),
                        "<w:tr>" + control(f"<w:tc>{P('cell control')}</w:tc>")
                        + f"<w:tc>{P('inner four')}</w:tc></w:tr>") + P("after inner")))
                + "<w:p>" + control("<w:r><w:t>inline words</w:t></w:r>")
                + "<w:r><w:t> tail</w:t></w:r></w:p><w:p/>" + P("after"))
        model_path, model = self.imported("pasted controls", body)
        text = read_back.text_of(model)
        block = "\x03block words\x04"
        two = "\x03first block\rlast block\x04"
        inline = "\x03inline words\x04"
        nested = "\x03outer block\r\x03inner block\x04\x04"
        within = Repaired("it is a control within that paragraph, which keeps its own text outside "
                          "it")
        # A control of two paragraphs keeps the paragraph that it holds whole and gives up its
        # text beside the paragraph's.
        ends = Repaired("its end mark moving in front of the paragraph mark")
        starts = Repaired("its start mark moving behind the paragraph mark")
        run, held = "STSdtType_run", "STSdtType_block"
        # (what, the control copied, where it is pasted, the repair said, the text that the paste
        # leaves there, the level of the control)
        for name, copied, at, said, left, level in [
                ("in front of a paragraph's text", block, text.index("between"), within, block,
                 run),
                ("behind a paragraph's text", block, between(text, "between"), within, block, run),
                ("inside a paragraph's text", block, text.index("ween"), within, block, run),
                ("in front of a cell's text", block, text.index("cell one"), within, block, run),
                ("in front of the text of a nested table's cell", block, text.index("inner two"),
                 within, block, run),
                ("a cell control in front of the text of a nested table's cell",
                 "\x03cell control\x04", text.index("inner one"), within, "\x03cell control\x04",
                 run),
                ("an inline control in front of a paragraph's text", inline, text.index("between"),
                 None, inline, run),
                # Alone in its paragraph, it holds that paragraph.
                ("into an empty paragraph", block, text.index("\r\r", text.index(" tail")) + 1,
                 None, block, held),
                ("of two paragraphs, in front of a paragraph's text", two, text.index("between"),
                 ends, "\x03first block\x04\rlast block", held),
                ("of two paragraphs, behind a paragraph's text", two, between(text, "between"),
                 starts, "first block\r\x03last block\x04", held),
                ("of two paragraphs, inside a paragraph's text", two, text.index("ween"), within,
                 "first block\r\x03last block\x04", run),
                ("of two paragraphs, in front of a nested table's cell's text", two,
                 text.index("inner two"), ends, "\x03first block\x04\rlast block", held),
                # The inner one, inside the paragraph, becomes a control within it first.
                ("of two paragraphs and a control in the last, in front of a paragraph's text",
                 nested, text.index("between"), ends,
                 "\x03outer block\x04\r\x03inner block\x04", held)]:
            start = text.index(copied)
            pasted = pasted_at(model, start, start + len(copied), at)
            undone = [{"ty": "ds", "bi": at, "ei": at + len(copied)}]
            for lines in ([read_back.line(pasted)],
                          [read_back.line(pasted), read_back.line(undone, "DocUndo")]):
                with self.subTest(name, undone=len(lines) > 1):
                    response, target = read_back.apply(model_path, lines, self.folder,
                                                       self.copies)
                    self.assertOutcome(response, target, 2, 0, said if len(lines) == 1 else None)
                    written = json.loads(pathlib.Path(f"{target}.json").read_text())
                    if len(lines) > 1:
                        self.assertEqual(read_back.differences(model, written), [])
                        continue
                    # The paragraph's text stands where it stood, outside the control.
                    self.assertEqual(read_back.text_of(written), text[:at] + left + text[at:])
                    marks = (at + left.index("\x03"), at + left.index("\x04"))
                    levels = {m["pr"]["sdt"]["type"]["val"] for m in
                              written["commands"][0]["mutations"] if m.get("mt") == "sdt"
                              and m["bi"] in marks}
                    self.assertEqual(levels, {level})

    def test_a_control_retyped_by_a_repair_keeps_its_type_on_later_commands(self):
        # A paste repaired into a control of another type, then the control's properties sent as
        # its sender holds them, with the old type (a tag set, and that undone): its two marks
        # named two types, and the change was refused.
        P, control = read_back.P, read_back.control
        body = (P("before") + control(P("block words"))
                + control(P("outer block") + control(P("inner block"))) + P("between")
                + read_back.table(
                    "<w:tr>" + control(f"<w:tc>{P('[Name]')}</w:tc>")
                    + f"<w:tc>{P('next')}</w:tc></w:tr>",
                    read_back.row(control(P("[Held]")), P("beside"))) + P("after"))
        model_path, model = self.imported("retyped controls", body)
        text = read_back.text_of(model)

        def entry_sent(pasted, end, change):
            """The properties of the control whose end mark is at `end`, as the paste sent them,
            with `change`."""
            [entry] = [m["pr"]["sdt"] for m in pasted if m.get("mt") == "sdt" and m["bi"] == end]
            entry = json.loads(json.dumps(entry))
            entry.setdefault("sdtPr", {}).update(change)
            return [{"ty": "mp", "mt": "sdt", "bi": end, "ei": end + 1, "pr": {"sdt": entry}}]

        block = "\x03block words\x04"
        nested = "\x03outer block\r\x03inner block\x04\x04"
        cell = (text.index("\x03[Name]"), text.index("\x07next"))
        # (what, where it is pasted, the text copied; the control changed is the one of the first
        # end mark)
        for name, at, copied in [
                ("a block control pasted into a paragraph, within it", text.index("between"),
                 (text.index(block), text.index(block) + len(block))),
                # The outer control's end mark moves over the inner one, made one within the
                # paragraph, which the memory of the repair follows.
                ("a block control pasted into a paragraph inside another, within it",
                 text.index("between"), (text.index(nested), text.index(nested) + len(nested))),
                ("a cell control pasted into part of a cell, a block control",
                 text.index("\x03[Held]"), cell)]:
            pasted = pasted_at(model, *copied, at)
            end = at + text[copied[0]:copied[1]].index("\x04")
            tagged = entry_sent(pasted, end, {"tag": {"val": "tag1"}})
            untagged = entry_sent(pasted, end, {"tagI": True})  # As an editor's undo clears it.
            with self.subTest(name):
                _, alone = read_back.apply(model_path, [read_back.line(pasted)], self.folder,
                                           self.copies)
                pasted_model = json.loads(pathlib.Path(f"{alone}.json").read_text())
                response, target = read_back.apply(
                    model_path, [read_back.line(pasted), read_back.line(tagged),
                                 read_back.line(untagged, "DocUndo")], self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0,
                                   Repaired("as a repair of an earlier command made it"))
                written = json.loads(pathlib.Path(f"{target}.json").read_text())
                self.assertEqual(read_back.differences(pasted_model, written), [])

    def test_a_control_that_holds_a_table_pasted_into_a_paragraph_takes_none_of_its_text(self):
        # A control whose last paragraph ends a table's cell, pasted without its last paragraph
        # mark in front of the text of a cell's paragraph or of a section's last: its end mark
        # could not move in front of the paragraph mark behind the table, and the control took the
        # paragraph's text in, as text typed behind its end mark.
        P, control = read_back.P, read_back.control
        body = (P("before") + control(read_back.table(read_back.row(P("ta one"), P("ta two")))
                                      + P("tail"))
                + control(P("lead") + read_back.table(read_back.row(P("tb one"), P("tb two")))
                          + P("last"))
                + '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>ends one</w:t></w:r></w:p>'
                + read_back.table(read_back.row(P("cell one"), P("cell two"))) + P("after"))
        model_path, model = self.imported("pasted table controls", body)
        text = read_back.text_of(model)
        ends = Repaired("its end mark moving in front of the paragraph mark")
        for which, word in [("that begins with a table", "tail"),
                            ("with a table between paragraphs", "last")]:
            copied = text[text.rindex("\x03", 0, text.index(word)):text.index("\x04", text.index(word)) + 1]
            # The control keeps its table, and ends in front of the paragraph mark of its last
            # cell, as the import reads a control around a table; its last text stays out.
            table_end = copied.rindex("\r\x07\x06\x1b")
            left = copied[:table_end] + "\x04" + copied[table_end:-1]
            start = text.index(copied)
            for place in ("ends one", "cell one"):
                at = text.index(place)
                pasted = pasted_at(model, start, start + len(copied), at)
                undone = [{"ty": "ds", "bi": at, "ei": at + len(copied)}]
                for lines in ([read_back.line(pasted)],
                              [read_back.line(pasted), read_back.line(undone, "DocUndo")]):
                    with self.subTest(which, place=place, undone=len(lines) > 1):
                        response, target = read_back.apply(model_path, lines, self.folder,
                                                           self.copies)
                        self.assertOutcome(response, target, 2, 0,
                                           ends if len(lines) == 1 else None)
                        written = json.loads(pathlib.Path(f"{target}.json").read_text())
                        if len(lines) > 1:
                            self.assertEqual(read_back.differences(model, written), [])
                        else:
                            self.assertEqual(read_back.text_of(written),
                                             text[:at] + left + text[at:])

    def test_text_typed_between_the_end_marks_of_nested_block_controls_stays_in_front_of_them(self):
        # Between the end marks of two controls, one in the other, text was refused ("the export
        # would write it inside the control"); a paragraph typed there in the last cell of the
        # table that they hold left the inner control ending in the middle of the cell.
        model_path, text = self.fixture("nested block controls", "nested ends")
        words, cell = text.index("inner words\x04") + 12, text.index("last two\x04") + 9
        taken = Repaired("the control takes it")
        for name, at, typed, left, said in [
                ("a word", words, "x", "inner wordsx\x04\x04\r", taken),
                # The inner control ends in front of the paragraph mark typed, the word behind it
                # stands in the outer one's last paragraph.
                ("Enter and a word", words, "\rx", "inner words\x04\rx\x04\r", None),
                ("a word in the table's last cell", cell, "x", "last twox\x04\x04\r\x07", taken),
                ("Enter and a word in the table's last cell", cell, "one\rtwo",
                 "last twoone\rtwo\x04\x04\r\x07", taken)]:
            with self.subTest(name):
                response, target = read_back.apply(
                    model_path, [read_back.line([{"ty": "is", "bi": at, "s": typed}])],
                    self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)
                written = read_back.text_of(json.loads(pathlib.Path(f"{target}.json").read_text()))
                self.assertIn(left, written)

    def test_the_last_rows_of_a_table_that_a_block_control_holds_can_be_deleted(self):
        # The control's end mark stands in front of the paragraph mark of the table's last cell:
        # deleting the last row took it ("cuts into a content control"), and the control held no
        # table that the walk of a section could read, so that typing the row back was refused.
        model_path, text = self.fixture("tables in block controls", "block tables")
        kept = Repaired("it is put in again in front of the paragraph mark of the last cell left")
        for name, last, said in [("in the body", "last one", kept),
                                 ("in a cell", "in three", kept),
                                 ("of a table around it", "under one", None)]:
            start = text.index(last)
            deleted = {"ty": "ds", "bi": start, "ei": text.index("\x06", start) + 1}
            retyped = read_back.Places(json.loads(model_path.read_text())).retyped(
                deleted["bi"], deleted["ei"])
            for lines in ([read_back.line([deleted])],
                          [read_back.line([deleted]), read_back.line(retyped, "DocUndo"),
                           read_back.line([deleted], "DocRedo")]):
                with self.subTest(name, lines=len(lines)):
                    response, target = read_back.apply(model_path, lines, self.folder, self.copies)
                    self.assertOutcome(response, target, 2, 0, said)

    def test_cells_pasted_behind_a_table_that_a_block_control_holds_can_be_deleted_again(self):
        # The control's end mark moves behind the cells pasted; the undo deletes them as the
        # sender holds them, its end mark where it was, and was refused ("cuts into a table").
        model_path, text = self.fixture("tables in block controls", "pasted behind")
        model = json.loads(model_path.read_text())
        places = read_back.Places(model)
        first = text.index("first one")
        for name, copied, at in [
                ("a row", (first, text.index("\x06", first) + 1), text.index("\x06\x1bbetween")
                 + 1),
                ("a cell", (text.index("first two"), text.index("\x07\x06last") + 1),
                 text.index("\x06\x1bbetween"))]:
            pasted = read_back_paste.shifted(places.retyped(*copied), at - copied[0])
            undone = [{"ty": "ds", "bi": at, "ei": at + copied[1] - copied[0]}]
            with self.subTest(name):
                response, target = read_back.apply(
                    model_path, [read_back.line(pasted), read_back.line(undone, "DocUndo")],
                    self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, None)
                written = json.loads(pathlib.Path(f"{target}.json").read_text())
                self.assertEqual(read_back.differences(model, written), [])
            # Behind an earlier repair that added a paragraph mark which the sender's text lacks
            # (a cell left ending with a table), each line stamped with the sender's length: the
            # undo was refused, its length one short of the document's.
            below = text.index("below")
            emptied = [{"ty": "ds", "bi": below, "ei": below + len("below") + 1}]
            lines, length = [], len(text)
            for mutations, kind in ((emptied, "DocDeleteText"), (pasted, "DocInsertText"),
                                    (undone, "DocUndo")):
                stamped, length = read_back_edits.stamped(mutations, length)
                lines.append(read_back.line(stamped, kind))
            with self.subTest(name, behind="a repair"):
                response, before = read_back.apply(model_path, lines[:1], self.folder,
                                                   self.copies)
                self.assertOutcome(response, before, 2, 0, Repaired("a paragraph is added"))
                repaired = json.loads(pathlib.Path(f"{before}.json").read_text())
                response, target = read_back.apply(model_path, lines, self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, None)
                written = json.loads(pathlib.Path(f"{target}.json").read_text())
                self.assertEqual(read_back.differences(repaired, written), [])

    def test_a_row_deleted_between_two_merges_ends_the_first(self):
        # Deleting the only row that went on with a vertical merge left its first cell starting a
        # merge right above one that starts another: the package read that cell back in no merge.
        merges = ('<w:vMerge w:val="restart"/>', "<w:vMerge/>", '<w:vMerge w:val="restart"/>',
                  "<w:vMerge/>")
        rows = "".join(f"<w:tr><w:tc><w:tcPr>{merge}</w:tcPr>{docx.paragraphs(f'm{i}')}</w:tc>"
                       f"<w:tc>{docx.paragraphs(f'r{i}')}</w:tc></w:tr>"
                       for i, merge in enumerate(merges))
        grid = '<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
        model_path, model = self.imported("merges", f"<w:tbl>{grid}{rows}</w:tbl>"
                                          + docx.paragraphs("after"))
        text = read_back.text_of(model)
        start = text.index("\x06", text.index("m0")) + 1
        response, target = read_back.apply(
            model_path, [read_back.line([{"ty": "ds", "bi": start,
                                          "ei": text.index("\x06", start) + 1}])],
            self.folder, self.copies)
        self.assertOutcome(response, target, 2, 0, Repaired(
            "started a vertical merge that the cell below it starts again: it takes part in no "
            "merge now"))
        with zipfile.ZipFile(target) as package:
            xml = package.read("word/document.xml").decode()
        self.assertEqual(xml.count("<w:vMerge"), 2)

    def test_a_cell_pasted_into_a_row_of_merges_keeps_the_merges_that_the_package_reads(self):
        # Two merges of columns of unlike widths, and a copy of a merged cell pasted behind the
        # first: the grid that the package writes, built from the edges of the rows' cells, no
        # longer lined the pasted cell up with the merge above it, and the package read it as
        # starting a merge where the model had it going on with one.
        def cell(width, merge, words):
            return (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/><w:vMerge{merge}/>'
                    f"</w:tcPr>{docx.paragraphs(words)}</w:tc>")

        grid = '<w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="2000"/></w:tblGrid>'
        restart = ' w:val="restart"'
        model_path, model = self.imported(
            "merges of widths", f"<w:tbl>{grid}<w:tr>{cell(1000, restart, 'a')}"
            f"{cell(2000, restart, 'b')}</w:tr><w:tr>{cell(1000, '', '')}{cell(2000, '', '')}"
            "</w:tr></w:tbl>" + docx.paragraphs("after"))
        text = read_back.text_of(model)
        first = text.index("\x06") + 1
        pasted = pasted_at(model, first, first + 2, first + 2)
        for name, lines, said in [
                ("pasted", [read_back.line(pasted)],
                 Repaired(f"the cell that ends at {first + 3} does not line up with the vertical "
                          "merge about it in the grid that the package writes")),
                ("pasted and undone", [read_back.line(pasted), read_back.line(
                    [{"ty": "ds", "bi": first + 2, "ei": first + 4}], "DocUndo")], None)]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, lines, self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)
                if said is None:
                    self.assertNotIn("does not line up", response["retMsg"])
                    written = json.loads(pathlib.Path(f"{target}.json").read_text())
                    self.assertEqual(read_back.differences(model, written), [])

    def test_cells_added_behind_a_table_that_a_block_control_holds_stand_in_the_control(self):
        # The control's end mark stood in the old last cell, which the package, closing the
        # control behind the table, cannot hold: the import read it in the new last cell.
        model_path, text = self.fixture("tables in block controls", "added cells")
        model = json.loads(model_path.read_text())
        moved = Repaired("moves in front of the paragraph mark of the new last cell")
        # (what, the span copied: from the start of its first text to the mark ending it, and
        # where it is pasted: behind that mark or in front of the end mark's paragraph mark)
        for name, copied, behind in [
                ("a cell in the body", ("last one", "\x07"), "last two\x04\r\x07"),
                ("a row in the body", ("first one", "\x06"), "last two\x04\r\x07\x06"),
                ("a cell in a cell", ("in three", "\x07"), "in four\x04\r\x07"),
                ("a row in a cell", ("in one", "\x06"), "in four\x04\r\x07\x06"),
                ("a cell behind the mark", ("\r\x07", "\x07"), "last two\x04")]:
            start = text.index(copied[0])
            end = text.index(copied[1], start) + 1
            at = text.index(behind) + len(behind)
            with self.subTest(name):
                response, target = read_back.apply(
                    model_path, [read_back.line(pasted_at(model, start, end, at))], self.folder,
                    self.copies)
                self.assertOutcome(response, target, 2, 0, moved)

    def test_a_section_break_stays_out_of_a_block_level_control(self):
        # The export writes a section's blocks apart from the next section's: a section break
        # pasted inside a control, or a control typed around one, read back as two controls, the
        # second starting behind the break.
        model_path, model = self.imported("control", read_back.P("before") + read_back.control(
            read_back.P("one") + read_back.P("two")) + read_back.P("after"))
        text = read_back.text_of(model)
        last = text.index("\r\x0f")
        start, end = text.index("\x03"), text.index("\x04")
        marks = sorted(({name: value for name, value in m.items() if name != "bl"}
                        for m in model["commands"][0]["mutations"] if m.get("mt") == "sdt"),
                       key=lambda m: m["bi"])
        sectioned_path, sectioned = self.imported(
            "sectioned", read_back.P("before") + '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>one'
            "</w:t></w:r></w:p>" + read_back.P("two", "after"))
        other = read_back.text_of(sectioned)

        def typed_control(first, behind):
            """The control's marks, with their properties, typed around [first, behind)."""
            return [{"ty": "is", "bi": behind, "s": "\x04"}, {"ty": "is", "bi": first, "s": "\x03"},
                    marks[0] | {"bi": first, "ei": first + 1},
                    marks[1] | {"bi": behind + 1, "ei": behind + 2}]

        for name, path, mutations, said in [
                ("pasted inside the control's first paragraph", model_path,
                 pasted_at(model, last, last + 2, between(text, "on")),
                 f"leaves the section break at {between(text, 'on') + 1} inside the content "
                 f"control at [{start}, {end + 3})"),
                ("pasted behind the control's start mark", model_path,
                 pasted_at(model, last, last + 2, start + 1), "inside the content control"),
                ("pasted behind the control's last paragraph", model_path,
                 pasted_at(model, last, last + 2, end + 2), None),
                ("a control typed around it", sectioned_path,
                 typed_control(other.index("one"), between(other, "two")),
                 f"leaves the section break at {other.index(chr(15)) + 1} inside the content "
                 "control"),
                ("a control typed behind it", sectioned_path,
                 typed_control(other.index("two"), between(other, "two")), None)]:
            with self.subTest(name):
                response, target = read_back.apply(path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_table_without_properties_keeps_the_level_of_where_it_stands(self):
        # Tables whose elements hold no properties, as another program may write them, one in a
        # cell of the other: the import gave the outer one no level, and the package read back
        # with the level of where it stands; sending its properties repaired a level it had.
        inner = read_back.table(read_back.row(read_back.P("b1"), read_back.P("b2")))
        body = (read_back.P("before") + read_back.table(read_back.row(
            read_back.P("a1"), "<w:p/>" + inner + read_back.P("a2"))) + read_back.P("after"))
        model_path, model = self.imported("bare tables", body)
        text = read_back.text_of(model)
        levels = [m["pr"]["table"]["tblPr"].get("nestingLevel") for m in
                  model["commands"][0]["mutations"] if m.get("mt") == "table"]
        self.assertEqual(levels, [1, 2, 2, 1])
        end = text.rindex("\x1b")
        for name, mutations in [
                ("a letter typed in a cell", [{"ty": "is", "bi": between(text, "a"), "s": "z"}]),
                ("Enter typed in the inner table's cell",
                 [{"ty": "is", "bi": between(text, "b"), "s": "\r"}]),
                ("the outer table's properties sent",
                 [{"ty": "mp", "mt": "table", "bi": end, "ei": end + 1,
                   "pr": {"table": {"tblPr": {"jc": {"val": "STJcTable_center"}}}}}])]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, None)
                self.assertNotIn("nesting level", response["retMsg"])

    def test_a_reply_in_a_block_control_keeps_its_thread(self):
        # The package names the thread of a comment by the id of its last paragraph, which the
        # export gave only a paragraph that the comment's own blocks end in: a control typed around
        # a reply's paragraph, as where a copy of a picture is pasted there in a control, made the
        # reply a comment of its own, with a reference more.
        comments = docx.comments("rId3", ("0", "A", "0000000A", "asked"),
                                 ("1", "B", "0000000B", "reply"))
        extended = docx.comments_extended("rId4", ("0000000A", None), ("0000000B", "0000000A"))
        body = ('<w:p><w:commentRangeStart w:id="0"/><w:commentRangeStart w:id="1"/><w:r><w:t>'
                'anchored</w:t></w:r><w:commentRangeEnd w:id="0"/><w:commentRangeEnd w:id="1"/>'
                '<w:r><w:commentReference w:id="0"/></w:r><w:r><w:commentReference w:id="1"/>'
                "</w:r></w:p>")
        model_path, model = self.imported("thread", body, parts=[comments, extended])
        text = read_back.text_of(model)

        def wrapped(word):
            start = text.index(word)
            end = text.index("\r", start)
            return [{"ty": "is", "bi": end, "s": "\x04"}, {"ty": "is", "bi": start, "s": "\x03"}] + [
                {"ty": "mp", "mt": "sdt", "bi": at, "ei": at + 1,
                 "pr": {"sdt": {"type": {"val": "STSdtType_block"}, "nestingLevel": 1} | begin}}
                for at, begin in ((start, {"isBegin": True}), (end + 1, {}))]

        for name, mutations in [("around the reply's paragraph", wrapped("reply")),
                                ("around the asking comment's paragraph", wrapped("asked"))]:
            with self.subTest(name):
                response, target = read_back.apply(model_path, [read_back.line(mutations)],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, None)

    def test_a_header_keeps_the_watermark_that_its_text_shows(self):
        # A header records the watermark that its text shows, and the export writes the recorded
        # one where the text shows none: a deleted watermark came back in the package.
        header = docx.Part(
            "header1.xml", "header+xml", "header", "rId8",
            f'<w:hdr xmlns:w="{docx.MAIN}" xmlns:v="{docx.VML}"><w:p><w:r><w:t>Head</w:t></w:r>'
            '<w:r><w:pict><v:shape id="PowerPlusWaterMarkObject1" style="position:absolute;'
            'width:400pt;height:100pt;rotation:315" fillcolor="silver" stroked="f"><v:textpath '
            'string="DRAFT"/></v:shape></w:pict></w:r></w:p></w:hdr>')
        model_path, model = self.imported(
            "watermark", read_back.P("body"), parts=[header],
            section='<w:headerReference w:type="default" r:id="rId8"/>')
        at = read_back.text_of(model).index("\x12")
        deleted = [{"ty": "ds", "bi": at, "ei": at + 1}]
        typed = read_back.Places(model).retyped(at, at + 1)
        dropped = Repaired("shows no watermark once its watermark picture is deleted")
        recorded = Repaired("shows a watermark picture other than the one it records: it records "
                            "the one it shows")

        def copy(to, wrapped=False):
            # Another header's watermark, pasted at `to` with its properties, in a block control
            # of its own where `wrapped`.
            pasted = json.loads(json.dumps(typed).replace("PowerPlusWaterMarkObject1",
                                                          "PowerPlusWaterMarkObject2"))
            for mutation in pasted:
                for key in ("bi", "ei"):
                    if key in mutation:
                        mutation[key] += to - at + wrapped
            if wrapped:
                pasted[0] = {"ty": "is", "bi": to, "s": "\x03\x12\x04"}
                pasted += [{"ty": "mp", "mt": "sdt", "bi": to + offset, "ei": to + offset + 1,
                            "pr": {"sdt": {"type": {"val": "STSdtType_block"}, "nestingLevel": 1}
                                   | ({"isBegin": True} if offset == 0 else {})}}
                           for offset in (0, 2)]
            return pasted

        for name, lines, said in [
                ("the watermark picture deleted", [deleted], dropped),
                ("the watermark picture deleted, undone", [deleted, typed],
                 Repaired("records that picture as its watermark")),
                ("the watermark picture cut and pasted back", [deleted + typed], None),
                # The package wrote the recorded watermark, of the size it had.
                ("the watermark picture resized", [[resized(model, at)]], recorded),
                # The export put the recorded watermark in place of the first that the text
                # shows, where the import records the last: the package held the one picture
                # twice, and lost the other.
                ("a copy of another watermark pasted behind it", [copy(at + 1)], recorded),
                ("a copy of another watermark pasted in front of it", [copy(at)], None),
                ("a copy of another watermark pasted behind it in a block control",
                 [copy(at + 1, True)], recorded)]:
            with self.subTest(name):
                response, target = read_back.apply(
                    model_path, [read_back.line(mutations) for mutations in lines], self.folder,
                    self.copies)
                self.assertOutcome(response, target, 1 + len(lines), 0, said)
                if said is dropped:
                    with zipfile.ZipFile(target) as package:
                        self.assertNotIn("v:shape", package.read("word/header1.xml").decode())

    def test_a_drawing_is_placed_by_an_alignment_or_an_offset(self):
        model_path, text = self.fixture("pictures and objects", "placed")
        [drawing] = [m for m in json.loads(model_path.read_text())["commands"][0]["mutations"]
                     if m.get("mt") == "drawing" and "anchor" in m["pr"]["drawing"]]
        moved = json.loads(json.dumps(drawing["pr"]["drawing"]))
        del moved["anchor"]["positionH"]["align"]
        moved["anchor"]["positionH"]["posOffset"] = 12700
        at = drawing["bi"]
        # A patch of the offset kept the drawing's alignment beside it, and the package wrote the
        # alignment alone.
        for name, change, said in [
                ("its offset patched", {"drawing": {"anchor": {"positionH": {
                    "relativeFrom": "STRelFromH_margin", "posOffset": 12700}}}},
                 f"leaves the drawing at {at} with both an alignment and an offset of its "
                 "horizontal position: the export writes the alignment and would lose the "
                 "offset"),
                ("sent whole with its offset", {"drawing": moved}, None)]:
            with self.subTest(name):
                mutation = {"ty": "mp", "mt": "drawing", "bi": at, "ei": at + 1, "pr": change}
                if said is None:
                    mutation["mm"] = "insert"
                response, target = read_back.apply(model_path, [read_back.line([mutation])],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)

    def test_a_drawing_patch_writes_the_shapes_of_its_fallback_once(self):
        shape = docx.drawing(docx.WORD_SHAPE, f'<wps:wsp xmlns:wps="{docx.WORD_SHAPE}"><wps:cNvSpPr/>'
                             '<wps:spPr><a:prstGeom prst="rect"/></wps:spPr><wps:bodyPr/></wps:wsp>')
        fallback = (f'<w:pict><v:shape xmlns:v="{docx.VML}" id="s1" style="width:9pt;height:9pt"/>'
                    "</w:pict>")
        model_path, model = self.imported(
            "fallback", "<w:p><w:r><w:t>a</w:t></w:r>"
            + docx.alternatives(shape, "wps", docx.WORD_SHAPE, fallback) + "</w:p>")
        [drawing] = [m for m in model["commands"][0]["mutations"] if m.get("mt") == "drawing"]
        entry = drawing["pr"]["drawing"]
        added = json.loads(json.dumps(entry))
        added["fallback"]["pict"]["shapeOp"] = {"opType": "Append"}
        # A drawing patched with its fallback as it stands, as an undo sends it, gave other readers
        # its shape twice.
        for name, patch, said, shapes in [
                ("sent as it stands", entry,
                 Repaired("the shapes of the fallback sent with the drawing at 1 take the place "
                          "of those it held"), 1),
                ("its fallback's shape added as the patch says", added, None, 2),
                ("resized", {"inlineKeyword": {"extent": {"cx": 19050, "cy": 19050}}}, None, 1)]:
            with self.subTest(name):
                mutation = {"ty": "mp", "mt": "drawing", "bi": drawing["bi"], "ei": drawing["ei"],
                            "pr": {"drawing": patch}}
                response, target = read_back.apply(model_path, [read_back.line([mutation])],
                                                   self.folder, self.copies)
                self.assertOutcome(response, target, 2, 0, said)
                if said is None:
                    self.assertNotIn("take the place of those it held", response["retMsg"])
                with zipfile.ZipFile(target) as package:
                    self.assertEqual(package.read("word/document.xml").decode().count("<v:shape "),
                                     shapes)


if __name__ == "__main__":
    unittest.main()
