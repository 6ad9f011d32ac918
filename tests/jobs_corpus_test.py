"""Every real file through the program: each word file and workbook of the corpus there and back,
and each broken file of any kind imported. Each job ends by itself with one response, which may be an
error but never a crash; a sanitizer's report fails the job, since it ends the process."""

import concurrent.futures
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import corpus
import program
from program import EXPORT, IMPORT, JSON, WORD

CRASHES = (1030, 1031)
WORKERS = 3


SHEET = 1


def job(command, source, destination, work, doc_type=WORD):
    flags = {"doc_type": doc_type, "cmd_type": command, "out_type": JSON, "src_path": source,
             "dst_path": destination, "tmp_path": work}
    process = program.run(flags)
    answer = process.stdout.decode(errors="replace")
    if process.returncode != 0 or answer.count("\n") != 1 or not answer.startswith("{"):
        return f"{source.name}: status {process.returncode}: {process.stderr[-3000:]!r}"
    try:
        code = program.answer(answer)["retCode"]
    except AssertionError as fault:
        return f"{source.name}: {fault}"
    return f"{source.name}: crash code {code}: {answer[-2000:]}" if code in CRASHES else code


class JobsCorpusTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def each(self, files, trip):
        def one(index_and_file):
            index, source = index_and_file
            work = self.folder / str(index)
            work.mkdir()
            try:
                return trip(source, work)
            finally:
                shutil.rmtree(work)

        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            faults = [r for r in pool.map(one, enumerate(files)) if isinstance(r, str)]
        self.assertEqual(faults, [])

    def test_the_word_corpus_goes_there_and_back(self):
        def trip(source, work):
            model = work / "model.json"
            code = job(IMPORT, source, model, work)
            return job(EXPORT, model, work / "out.docx", work) if code == 0 else code

        files = sorted((corpus.CORPUS / "docx").glob("*.docx"))
        self.assertTrue(files)
        self.each(files, trip)

    def test_the_sheet_corpus_goes_there_and_back(self):
        # An export that answers success writes a package that openpyxl opens.
        def trip(source, work):
            model = work / "model.json"
            code = job(IMPORT, source, model, work, SHEET)
            if code != 0:
                return code
            package = work / "out.xlsx"
            code = job(EXPORT, model, package, work, SHEET)
            if code != 0:
                return code
            opened = subprocess.run(
                ["/usr/bin/python3", "-W", "ignore", "-c",
                 "import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])", str(package)],
                capture_output=True, text=True)
            return f"{source.name}: {opened.stderr[-2000:]}" if opened.returncode else 0

        files = sorted((corpus.CORPUS / "xlsx").glob("*.xlsx"))
        self.assertTrue(files)
        self.each(files, trip)

    def test_broken_files_import_or_fail(self):
        files = sorted(p for p in (corpus.CORPUS / "broken").iterdir() if p.is_file())
        self.assertTrue(files)
        self.each(files, lambda source, work: job(IMPORT, source, work / "model.json", work))

    def test_a_fuzzed_legacy_file_whose_damaged_stream_the_document_does_without_imports(self):
        # Whole files but for a stream whose directory entry claims more than its blocks hold:
        # each is read with a warning that names that stream.
        cases = {"poi-clusterfuzz-testcase-minimized-POIHSSFFuzzer-4657005060816896.xls":
                 (SHEET, "/SummaryInformation"),
                 "poi-clusterfuzz-testcase-minimized-POIHWPFFuzzer-4947285593948160.doc":
                 (WORD, "/CompObj"),
                 "poi-clusterfuzz-testcase-minimized-POIHWPFFuzzer-5418937293340672.doc":
                 (WORD, "/")}
        for name, (doc_type, stream) in cases.items():
            with self.subTest(name=name):
                answer = program.respond({"doc_type": doc_type, "cmd_type": IMPORT,
                                          "out_type": JSON,
                                          "src_path": corpus.CORPUS / "broken" / name,
                                          "dst_path": self.folder / "model.json",
                                          "tmp_path": self.folder})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertIn(f"the stream {stream} is damaged: it runs past the end of the file; "
                              "it is read as far as it goes", answer["retMsg"])


if __name__ == "__main__":
    unittest.main()
