"""A word file into the model and back out, through the real program: the two forms of the model, w2w
and an export that fails."""

import json
import unittest

import docx
from program import APPLY, B2J, BYTES, EXPORT, IMPORT, J2B, JSON, W2W
from word_trips import WordTripTest, paragraph_texts


class RoundTripTest(WordTripTest):
    def test_paragraphs_come_back_in_both_model_forms(self):
        texts = ["Hello", "Ünïcödé 中文 😀", "third"]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*texts))
        for out_type in (JSON, BYTES):
            with self.subTest(out_type=out_type):
                model = self.folder / f"model.{out_type}"
                self.assertEqual(self.run_job(IMPORT, source, model, out_type=out_type)["retCode"], 0)
                package = self.folder / f"out {out_type}.docx"
                self.assertEqual(self.run_job(EXPORT, model, package)["retCode"], 0)
                self.assertEqual(paragraph_texts(package), texts)

    def test_a_model_goes_through_both_forms_to_the_same_bytes(self):
        # Many ranges and styles, so that the model's maps have many entries to order.
        texts = [f"paragraph {i}" for i in range(40)]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*texts))
        model = self.folder / "model.pb"
        self.assertEqual(self.run_job(IMPORT, source, model, out_type=BYTES)["retCode"], 0)
        as_json = self.folder / "model.json"
        self.assertEqual(self.run_job(B2J, model, as_json)["retCode"], 0)
        again = self.folder / "again.pb"
        self.assertEqual(self.run_job(J2B, as_json, again)["retCode"], 0)
        self.assertEqual(again.read_bytes(), model.read_bytes())
        json_again = self.folder / "again.json"
        self.assertEqual(self.run_job(B2J, again, json_again)["retCode"], 0)
        self.assertEqual(json_again.read_bytes(), as_json.read_bytes())

    def test_w2w_takes_the_package_through_the_model_in_one_job(self):
        texts = ["one", "two"]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*texts))
        target = self.folder / "out.docx"
        self.assertEqual(self.run_job(W2W, source, target)["retCode"], 0)
        self.assertEqual(paragraph_texts(target), texts)
        broken = self.folder / "broken.docx"
        broken.write_bytes(b"not a package")
        self.assertEqual(self.run_job(W2W, broken, self.folder / "none.docx")["retCode"], 1030)
        self.assertFalse((self.folder / "none.docx").exists())

    def test_a_failed_export_keeps_the_earlier_file(self):
        target = self.folder / "out.docx"
        target.write_bytes(b"earlier")
        broken = self.folder / "broken.json"
        broken.write_text('{"commands": [{"type": "DocInsertText", "mutations": '
                          '[{"ty": "is", "bi": 7, "s": "out of range"}]}]}')
        cases = [(self.folder / "missing.json", 1007), (broken, 1022)]
        for source, code in cases:
            with self.subTest(source=source.name):
                self.assertEqual(self.run_job(EXPORT, source, target)["retCode"], code)
                self.assertEqual(target.read_bytes(), b"earlier")

    def test_text_that_no_run_holds_is_written_on_every_road(self):
        # A model made elsewhere whose runs stop inside the text: the export wrote only the text
        # that runs hold, and "four" was lost with code 0.
        source = docx.write(self.folder / "in.docx", docx.paragraphs("one two three", "four"))
        model = self.folder / "model.json"
        self.assertEqual(self.run_job(IMPORT, source, model, out_type=JSON)["retCode"], 0)
        parsed = json.loads(model.read_text())
        mutations = parsed["commands"][0]["mutations"]
        mutations[1:] = [m for m in mutations[1:] if m.get("mt") != "run" or m["ei"] <= 13]
        model.write_text(json.dumps(parsed))
        as_bytes = self.folder / "model.pb"
        self.assertEqual(self.run_job(J2B, model, as_bytes)["retCode"], 0)
        revisions = self.folder / "revisions.txt"
        typed = {"commands": [{"type": "DocInsertText",
                               "mutations": [{"ty": "is", "bi": 0, "s": "x"}]}]}
        revisions.write_text(model.read_text() + "\n" + json.dumps(typed) + "\n")
        for command, source, texts in ((EXPORT, model, ["one two three", "four"]),
                                       (EXPORT, as_bytes, ["one two three", "four"]),
                                       (APPLY, revisions, ["xone two three", "four"])):
            with self.subTest(source=source.name):
                target = self.folder / f"{source.stem}.docx"
                self.assertEqual(self.run_job(command, source, target)["retCode"], 0)
                self.assertEqual(paragraph_texts(target), texts)


if __name__ == "__main__":
    unittest.main()
