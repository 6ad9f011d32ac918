"""Files made to hurt: every job ends by itself, within its budget, with one JSON response.

A job either succeeds with a sound file or answers an error code; it never answers the crash codes,
never reads or writes outside its own places and never shows a password.
"""

import concurrent.futures
import itertools
import json
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import zipfile
from types import SimpleNamespace

import docx
import program
from program import BYTES, CONVERT_OOXML, EXPORT, IMPORT, JSON, WORD

BYTES_BUDGET = 2 << 30
CRASHES = (1030, 1031)
# The sanitizers' own bookkeeping outgrows the budgets of memory, which are the program's.
SANITIZERS = os.environ.get("BREVANE_SANITIZERS", "")
_budget_skip_said = False
# A sanitizer slows the program several times over, the thread sanitizer most: the limits of time,
# which catch a job that runs away, are that much longer under one.
SLOWDOWN = 10 if SANITIZERS else 1
SECONDS = 60 * SLOWDOWN
# A job's budget of time is one of CPU time, its own and that of the programs that it runs, which
# a machine busy with other work does not stretch as it stretches the time that the job takes. A
# job that waits for something that never comes uses none: one still running after this many
# times its budget has hung.
HUNG = 5


def assert_within_budget(case, peak, budget):
    """Fails when the job's peak reaches `budget`; under a sanitizer says once that it does not
    check it."""
    global _budget_skip_said
    if not SANITIZERS:
        case.assertLess(peak, budget)
    elif not _budget_skip_said:
        _budget_skip_said = True
        print(f"Memory budgets are not checked: the program is built with -fsanitize={SANITIZERS}.",
              flush=True)
M = "http://schemas.openxmlformats.org/officeDocument/2006/math"
VML = 'xmlns:v="urn:schemas-microsoft-com:vml"'


def job(flags, file_size_limit=None, seconds=SECONDS):
    """Runs one job; returns (response, peak resident bytes, standard error).

    Fails unless it ends within `seconds` of CPU time (and HUNG times as many seconds) with status
    0 and exactly one line of JSON. With
    `file_size_limit`, no file can grow past it, as a service caps what a job may write: a write
    past it would end the job by SIGXFSZ, which the program keeps from doing so."""

    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

    command = [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=limit if file_size_limit is not None else None)
    streams = concurrent.futures.ThreadPoolExecutor(2)
    output, errors = streams.submit(process.stdout.read), streams.submit(process.stderr.read)
    deadline = time.monotonic() + HUNG * seconds
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            process.kill()
            os.wait4(process.pid, 0)
            raise AssertionError(f"still running after {HUNG * seconds} s: {flags}")
        time.sleep(0.01)
    used = usage.ru_utime + usage.ru_stime
    if used >= seconds:
        raise AssertionError(f"{used:.1f} s of CPU time, over the budget of {seconds} s: {flags}")
    process.returncode = os.waitstatus_to_exitcode(status)
    output, errors = output.result(), errors.result()
    streams.shutdown()
    process.stdout.close()
    process.stderr.close()
    peak = usage.ru_maxrss * 1024
    if process.returncode != 0:
        raise AssertionError(f"exit status {process.returncode}: {errors[-2000:]!r}")
    text = output.decode()
    if not text.endswith("\n") or text.count("\n") != 1:
        raise AssertionError(f"not one line: {text[:2000]!r}")
    return program.answer(text), peak, errors


def handed_over(response):
    """The pictures and attachments that an import answers with instead of its model."""
    data = response.get("data", {})
    return [m["from"] for key in ("imageMappings", "attachmentMappings") for m in data.get(key, [])]


def package(path, files, compression=zipfile.ZIP_DEFLATED):
    """A package of `files` (name to text or bytes) beside the parts every word package has."""
    everything = {"[Content_Types].xml": docx.content_types(()), "_rels/.rels": docx.ROOT_RELATIONSHIPS}
    everything.update(files)
    with zipfile.ZipFile(path, "w", compression) as archive:
        for name, data in everything.items():
            archive.writestr(zipfile.ZipInfo(name), data)
    return path


def document(body, declarations=""):
    return (f'{declarations}<w:document xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}" '
            f'xmlns:m="{M}" {VML}><w:body>{body}<w:sectPr/></w:body></w:document>')


def relationships(*rows):
    """Relationships of (id, type, target, external)."""
    return (f'<Relationships xmlns="{docx.OPENXML}/package/2006/relationships">' + "".join(
        f'<Relationship Id="{i}" Type="{docx.RELATIONSHIPS}/{kind}" Target="{target}"'
        f'{" TargetMode=" + chr(34) + "External" + chr(34) if external else ""}/>'
        for i, kind, target, external in rows) + "</Relationships>")


def varint(value):
    out = b""
    while value >= 0x80:
        out += bytes([value & 0x7F | 0x80])
        value >>= 7
    return out + bytes([value])


def delimited(number, data):
    """A length-delimited protobuf field."""
    return varint(number << 3 | 2) + varint(len(data)) + data


def nested(depth, opening, closing, inner="<w:p/>"):
    return opening * depth + inner + closing * depth


def bomb(path, gigabytes):
    """A package whose main part inflates to `gigabytes` of blanks inside the body, written
    through one compressor so that the file stays a few megabytes."""
    head = document("").split("<w:sectPr/>")[0].encode()
    tail = b"<w:sectPr/></w:body></w:document>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        archive.writestr("[Content_Types].xml", docx.content_types(()))
        archive.writestr("_rels/.rels", docx.ROOT_RELATIONSHIPS)
        blanks = b" " * (1 << 24)
        with archive.open("word/document.xml", "w", force_zip64=True) as entry:
            entry.write(head)
            for _ in range(gigabytes << 6):
                entry.write(blanks)
            entry.write(tail)
    return path


class HostileTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.tmp = self.folder / "tmp"
        self.tmp.mkdir()

    def import_job(self, source, target=None, **flags):
        target = target or self.folder / "model.json"
        return job({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                    "dst_path": target, "tmp_path": self.tmp, **flags})

    def export_job(self, source, target=None, file_size_limit=None, **flags):
        target = target or self.folder / "out.docx"
        return job({"doc_type": WORD, "cmd_type": EXPORT, "src_path": source, "dst_path": target,
                    "tmp_path": self.tmp, **flags}, file_size_limit)

    def assertSound(self, response, peak, target):
        """Success with a file that opens again, or an error that is not a crash. An import that
        finds pictures answers with them, for the caller to store, and writes no model yet."""
        self.assertNotIn(response["retCode"], CRASHES, response["retMsg"][-2000:])
        assert_within_budget(self, peak, BYTES_BUDGET)
        if response["retCode"] == 0 and handed_over(response):
            for path in handed_over(response):
                # A link, with its scheme, is the caller's to fetch; a file is one the job wrote.
                linked = path.split(":", 1)[0].isalpha() and ":" in path
                self.assertTrue(linked or pathlib.Path(path).is_file(), path)
        elif response["retCode"] == 0:
            self.assertTrue(target.exists(), response["retMsg"][-3000:])
            if target.suffix == ".json":
                json.loads(target.read_text())

    def round_trip(self, source):
        """Imports `source` and, when that succeeds, exports the model; checks both jobs."""
        model = self.folder / "model.json"
        model.unlink(missing_ok=True)
        response, peak, _ = self.import_job(source, model)
        self.assertSound(response, peak, model)
        if response["retCode"] != 0 or handed_over(response):
            return response
        out = self.folder / "out.docx"
        response, peak, _ = self.export_job(model, out)
        self.assertSound(response, peak, out)
        if response["retCode"] == 0:
            zipfile.ZipFile(out).testzip()
        return response

    def test_packages_that_cost_too_much_end_in_time(self):
        depth = 100_000
        laughs = "".join(f'<!ENTITY l{i} "{f"&l{i - 1};" * 10}">' for i in range(1, 10))
        entities = f'<!DOCTYPE w:document [<!ENTITY l0 "lol">{laughs}]>'
        cases = {
            "entity bomb": document("<w:p><w:r><w:t>&l9;</w:t></w:r></w:p>", entities),
            "nested tables": document(nested(depth, "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>")),
            "nested text boxes": document(nested(
                depth, "<w:p><w:r><w:pict><v:shape><v:textbox><w:txbxContent>",
                "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>")),
            "nested equations": document(
                "<w:p><m:oMath>" + nested(depth, "<m:d><m:e>", "</m:e></m:d>", "<m:r><m:t>x</m:t></m:r>")
                + "</m:oMath></w:p>"),
            "nested runs of text boxes": document(nested(
                depth, '<w:p><w:r><w:drawing><wp:inline xmlns:wp="http://schemas.openxmlformats.org/'
                'drawingml/2006/wordprocessingDrawing"><wp:txbx><w:txbxContent>',
                "</w:txbxContent></wp:txbx></wp:inline></w:drawing></w:r></w:p>")),
        }
        for name, xml in cases.items():
            with self.subTest(name):
                self.round_trip(package(self.folder / "in.docx", {"word/document.xml": xml}))

    def test_a_zip_bomb_is_refused(self):
        source = bomb(self.folder / "bomb.docx", 4)
        self.assertLess(source.stat().st_size, 64 << 20)
        response = self.round_trip(source)
        self.assertNotEqual(response["retCode"], 0)

    def test_cycles_in_relationships_and_styles(self):
        styles = (f'<w:styles xmlns:w="{docx.MAIN}">' + "".join(
            f'<w:style w:type="paragraph" w:styleId="{a}"><w:name w:val="{a}"/>'
            f'<w:basedOn w:val="{b}"/><w:next w:val="{b}"/><w:link w:val="{b}"/></w:style>'
            for a, b in (("A", "B"), ("B", "A"), ("C", "C"))) + "</w:styles>")
        body = ('<w:p><w:pPr><w:pStyle w:val="A"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>'
                '<w:p><w:pPr><w:pStyle w:val="C"/></w:pPr><w:r><w:t>c</w:t></w:r></w:p>'
                '<w:sectPr><w:headerReference w:type="default" r:id="h"/></w:sectPr>')
        header = (f'<w:hdr xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}"><w:p>'
                  '<w:subDoc r:id="back"/></w:p></w:hdr>')
        files = {
            "word/document.xml": document(body).replace("<w:sectPr/>", ""),
            "word/styles.xml": styles,
            "word/header1.xml": header,
            "word/_rels/document.xml.rels": relationships(
                ("s", "styles", "styles.xml", False), ("h", "header", "header1.xml", False),
                ("self", "header", "document.xml", False)),
            "word/_rels/header1.xml.rels": relationships(
                ("back", "header", "header1.xml", False), ("doc", "officeDocument", "document.xml", False)),
        }
        self.round_trip(package(self.folder / "in.docx", files))

    def test_a_main_relationship_to_no_main_part_is_refused(self):
        # The package's own relationships, a part's, or a part of another kind, each imported as an
        # empty document with code 0.
        styles = f'<w:styles xmlns:w="{docx.MAIN}"/>'
        types = docx.content_types([SimpleNamespace(name="styles.xml",
                                                          content_type="styles+xml")])
        for target in ("_rels/.rels", "word/_rels/document.xml.rels", "word/styles.xml"):
            with self.subTest(target=target):
                root = relationships(("rId1", "officeDocument", target, False))
                files = {"_rels/.rels": root, "word/document.xml": document("<w:p/>"),
                         "word/_rels/document.xml.rels": relationships(), "word/styles.xml": styles,
                         "[Content_Types].xml": types}
                response = self.round_trip(package(self.folder / "in.docx", files))
                self.assertEqual(response["retCode"], 14003, response["retMsg"][-2000:])
                self.assertIn("leads to no office document", response["retMsg"])
        self.assertIn("leads to /word/styles.xml, a part of content type", response["retMsg"])

    def test_broken_packages_and_model_files(self):
        whole = docx.write(self.folder / "whole.docx", docx.paragraphs(*["words"] * 200), picture=True)
        data = whole.read_bytes()
        for cut in (len(data) // 3, len(data) - 30):
            with self.subTest(package=cut):
                source = self.folder / "cut.docx"
                source.write_bytes(data[:cut])
                self.assertNotEqual(self.round_trip(source)["retCode"], 0)
        model = self.folder / "good.pb"
        response, _, _ = self.import_job(whole, model, out_type=BYTES)
        self.assertEqual(response["retCode"], 0)
        good_bytes = model.read_bytes()
        json_model = self.folder / "good.json"
        self.assertEqual(self.import_job(whole, json_model)[0]["retCode"], 0)
        good_json = json_model.read_bytes()
        cases = {
            "cut bytes": good_bytes[: len(good_bytes) // 2],
            "cut JSON": good_json[: len(good_json) // 2],
            "random": os.urandom(4096),
            "random after a brace": b"{" + os.urandom(4096),
            "deep JSON": b'{"commands":' + b"[" * 100_000 + b"]" * 100_000 + b"}",
        }
        for name, content in cases.items():
            with self.subTest(model=name):
                source = self.folder / "broken.model"
                source.write_bytes(content)
                out = self.folder / "out.docx"
                response, peak, _ = self.export_job(source, out)
                self.assertSound(response, peak, out)
                if response["retCode"] == 0:
                    zipfile.ZipFile(out).testzip()
        # A record's property holding unknown groups nested to protobuf's default limit of 100,
        # less the level its record takes, and one level deeper than that.
        for depth, refused in ((99, False), (100, True)):
            with self.subTest(nested=depth):
                groups = varint(999 << 3 | 3) * depth + varint(999 << 3 | 4) * depth
                record = varint(1 << 3) + varint(3) + delimited(7, groups)  # modify property
                command = varint(1 << 3) + varint(9) + delimited(2, record)  # DocModifyText
                source = self.folder / "deep.pb"
                source.write_bytes(delimited(1, command))
                response, peak, _ = self.export_job(source)
                self.assertSound(response, peak, self.folder / "out.docx")
                self.assertEqual(response["retCode"] == 1003, refused, response["retMsg"][-2000:])

    def test_nothing_outside_the_job_is_read_or_written(self):
        secret = self.folder / "secret.txt"
        secret.write_text("SECRET-CONTENT-42")
        # The job's own places are its source, its destinations and its temporary folder.
        work = self.folder / "job"
        work.mkdir()
        escaped = f"escaped-{self.folder.name}.xml"
        picture = (docx.INLINE_PICTURE.replace('r:embed="rId7"', 'r:embed="local"')
                   + docx.INLINE_PICTURE.replace('r:embed="rId7"', 'r:embed="up"'))
        body = (f'<w:p><w:r><w:t>&x;</w:t></w:r>{picture}</w:p>'
                '<w:p><w:hyperlink r:id="file"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>')
        declarations = f'<!DOCTYPE w:document [<!ENTITY x SYSTEM "file://{secret}">]>'
        files = {
            "word/document.xml": document(body, declarations),
            "word/_rels/document.xml.rels": relationships(
                ("local", "image", f"file://{secret}", True),
                ("up", "image", "../../../../../../.." + str(secret), False),
                ("file", "hyperlink", str(secret), True)),
            f"../{escaped}": "<x/>",
            f"word/../../{escaped}": "<x/>",
            f"../../../../../../../../../../tmp/{escaped}": "<x/>",
        }
        source = package(work / "in.docx", files)
        before = sorted(self.folder.rglob("*"))
        model = work / "model.json"
        response, peak, errors = self.import_job(source, model)
        self.assertSound(response, peak, model)
        out = work / "out.docx"
        if response["retCode"] == 0 and not handed_over(response):
            response, peak, errors = self.export_job(model, out)
            self.assertSound(response, peak, out)
        for folder in (self.folder.parent, self.folder, work.parent.parent, pathlib.Path("/tmp")):
            self.assertFalse((folder / escaped).exists(), folder)
        after = [p for p in self.folder.rglob("*") if p not in (model, out) and self.tmp not in p.parents]
        self.assertEqual(sorted(after), before)
        for written in [model, out, *self.tmp.rglob("*")]:
            if written.is_file():
                content = written.read_bytes()
                if written.suffix == ".docx":
                    with zipfile.ZipFile(written) as archive:
                        content = b"".join(archive.read(n) for n in archive.namelist())
                self.assertNotIn(b"SECRET-CONTENT-42", content, written)
        self.assertNotIn(b"SECRET-CONTENT-42", errors)

    def test_no_password_in_any_output(self):
        password = "Pa55-word-Qz"
        source = docx.write(self.folder / "in.docx", docx.paragraphs("text"))
        model = self.folder / "model.json"
        outputs = []
        response, _, errors = self.import_job(source, model, passwd=password)
        outputs += [json.dumps(response), errors.decode(errors="replace")]
        locked = self.folder / "locked.docx"
        response, _, errors = self.export_job(model, locked, passwd=password)
        self.assertEqual(response["retCode"], 0, response["retMsg"])
        outputs += [json.dumps(response), errors.decode(errors="replace")]
        response, _, errors = self.import_job(locked, model, passwd="wrong-" + password)
        outputs += [json.dumps(response), errors.decode(errors="replace")]
        for written in [model, locked, *self.tmp.rglob("*")]:
            if written.is_file():
                outputs.append(written.read_bytes().decode(errors="replace"))
        for output in outputs:
            self.assertNotIn(password, output)

    def test_a_full_disk_or_unwritable_destination_keeps_the_earlier_file(self):
        # Words that do not repeat, so that the package cannot fit in the little room left.
        lines = [" ".join(os.urandom(6).hex() for _ in range(20)) for _ in range(2000)]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*lines))
        model = self.folder / "model.json"
        self.assertEqual(self.import_job(source, model)[0]["retCode"], 0)
        blocker = self.folder / "a file"
        blocker.write_text("")
        for name, limit in (("full disk", 16 << 10), ("unwritable", None)):
            with self.subTest(name):
                out = self.folder / "out.docx" if limit else blocker / "out.docx"
                earlier = self.folder / "out.docx"
                earlier.write_bytes(b"earlier")
                response, _, _ = self.export_job(model, out, file_size_limit=limit)
                self.assertNotEqual(response["retCode"], 0)
                self.assertNotIn(response["retCode"], CRASHES)
                self.assertEqual(earlier.read_bytes(), b"earlier")
                if limit:
                    self.assertIn("File too large", response["retMsg"])
                copy = self.folder / "copy.json"
                copy.write_bytes(b"earlier")
                response, _, _ = job({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                      "src_path": source, "dst_path": copy, "tmp_path": self.tmp},
                                     file_size_limit=limit or 1 << 40)
                if limit:
                    self.assertEqual(response["retCode"], 1009, response)
                    self.assertIn("File too large", response["retMsg"])
                    self.assertEqual(copy.read_bytes(), b"earlier")

    def test_a_file_size_limit_fails_a_legacy_conversion_in_words(self):
        # The office program's own profile passes 64 KiB, and a copy of the source 8 KiB.
        package = docx.write(self.folder / "in.docx", docx.paragraphs(
            *[" ".join(os.urandom(6).hex() for _ in range(20)) for _ in range(200)]))
        legacy = program.legacy_copy(package, "doc")
        for limit in (8 << 10, 64 << 10):
            for cmd_type, target in ((CONVERT_OOXML, "out.docx"), (IMPORT, "model.json")):
                with self.subTest(limit=limit, cmd_type=cmd_type):
                    out = self.folder / target
                    response, _, _ = job({"doc_type": WORD, "cmd_type": cmd_type,
                                          "out_type": JSON, "src_path": legacy, "dst_path": out,
                                          "tmp_path": self.folder / "tmp"},
                                         file_size_limit=limit)
                    self.assertEqual(response["retCode"], 14034, response)
                    self.assertIn("reached the job's file-size limit (File too large)",
                                  response["retMsg"])
                    self.assertNotIn("permissions", response["retMsg"])
                    self.assertFalse(out.exists())

    def test_a_file_size_limit_fails_an_export_as_a_write_error(self):
        # Limits that fall in each phase of writing a package: its entries, its directory, and the
        # encrypted form, which is larger than the plain one.
        lines = [" ".join(os.urandom(6).hex() for _ in range(20)) for _ in range(400)]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*lines))
        model = self.folder / "model.json"
        self.assertEqual(self.import_job(source, model)[0]["retCode"], 0)
        self.assertEqual(self.export_job(model)[0]["retCode"], 0)
        plain = (self.folder / "out.docx").stat().st_size
        (self.folder / "out.docx").unlink()
        cases = [*itertools.product((1 << 10, plain // 2, plain - 100), ("", "s3cret")),
                 (plain + 16, "s3cret")]
        for limit, password in cases:
            with self.subTest(limit=limit, passwd=password):
                out = self.folder / "out.docx"
                flags = {"passwd": password} if password else {}
                response, _, _ = self.export_job(model, out, file_size_limit=limit, **flags)
                self.assertEqual(response["retCode"], 10006, response)
                self.assertIn("Write error", response["retMsg"])
                self.assertIn("File too large", response["retMsg"])
                self.assertFalse(out.exists())

    @unittest.skipIf(SANITIZERS, "the sanitizers reserve more memory than any such limit")
    def test_a_word_export_that_memory_runs_out_for_says_why(self):
        # Under the limits on its memory just below and above the least under which it succeeds, a
        # plain and an encrypted export answer: each failure says why, and leaves no file.
        source = docx.write(self.folder / "in.docx",
                            docx.paragraphs(*(f"Kept words {n}" for n in range(200))))
        model = self.folder / "model.pb"
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": BYTES,
                                  "src_path": source, "dst_path": model})
        self.assertEqual(answer["retCode"], 0, answer)
        out = self.folder / "out.docx"

        def export(kilobytes, password):
            out.unlink(missing_ok=True)
            process = subprocess.run(
                [str(program.PROGRAM.resolve()), f"--doc_type={WORD}", f"--cmd_type={EXPORT}",
                 f"--src_path={model}", f"--dst_path={out}", f"--passwd={password}"],
                capture_output=True, timeout=60,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS,
                                                      (kilobytes << 10, kilobytes << 10)))
            return program.answer(process.stdout) if process.stdout.count(b"\n") == 1 else None

        # Where memory runs out as a part is compressed, as the random generator is set up, or
        # anywhere else the export allocates.
        reasons = {10006: "cannot be compressed into the package: insufficient memory]",
                   15012: "exporter file encypted failed: ",
                   12: "out of memory. The job needs more than its limit on its memory (ulimit -v), "}
        for password in ("", "secret"):
            low, high = 16 << 10, 4 << 20
            while high - low > 4:
                middle = (low + high) // 2
                answer = export(middle, password)
                low, high = ((low, middle) if answer and answer["retCode"] == 0
                             else (middle, high))
            # Too little to load the libraries is no job's answer (the test below): the sweep
            # starts well above that.
            for kilobytes in range(high - 1024, high + 64, 4):
                with self.subTest(passwd=password, kilobytes=kilobytes):
                    answer = export(kilobytes, password)
                    self.assertIsNotNone(answer)
                    if answer["retCode"] == 0:
                        self.assertTrue(out.exists())
                        continue
                    self.assertIn(answer["retCode"], reasons, answer)
                    self.assertIn(reasons[answer["retCode"]], answer["retMsg"])
                    self.assertFalse(out.exists())

    @unittest.skipIf(SANITIZERS, "the sanitizers reserve more memory than any such limit")
    def test_a_job_that_a_memory_limit_keeps_from_starting_fails_in_words(self):
        # Below some limit the system cannot even load the program, which then ends unanswered;
        # above it, whatever the job is kept from doing is answered.
        source = docx.write(self.folder / "in.docx", docx.paragraphs("text"))
        said = []
        for megabytes in range(90, 170, 4):
            limit = megabytes << 20

            def cap():
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

            process = subprocess.run(
                [str(program.PROGRAM.resolve()), f"--doc_type={WORD}", f"--cmd_type={IMPORT}",
                 f"--out_type={JSON}", f"--src_path={source}", f"--dst_path={self.folder / 'm.json'}"],
                capture_output=True, timeout=60, preexec_fn=cap)
            with self.subTest(megabytes=megabytes):
                if not process.stdout:
                    # A failure that the program's own code meets is answered.
                    self.assertNotIn(b"terminate called", process.stderr)
                    continue
                response = program.answer(process.stdout)
                if "the job cannot start" in response["retMsg"]:
                    said.append(response)
        self.assertTrue(said)
        self.assertEqual(said[0]["retCode"], 1031)
        self.assertRegex(said[0]["retMsg"], r"^Error:\[the job cannot start: .+, under a limit of "
                                            r"\d+ bytes on its memory \(ulimit -v\)\]$")

    @unittest.skipIf(SANITIZERS, "the sanitizers reserve more memory than any such limit")
    def test_every_limit_on_memory_at_which_the_program_runs_gives_one_answer(self):
        # About the least limit under which the program answers, found to a page for each job,
        # and the limits about it, a page apart: below it the system or the libraries cannot
        # start the program, which ends unanswered in their words; from it on, whatever the set-up
        # of the job cannot do is answered, once, in the job's way, and never by the C++
        # library's report of an exception that the answer itself threw.
        source = docx.write(self.folder / "in.docx", docx.paragraphs("text"))
        table = self.folder / "table.csv"
        table.write_text("a,b\n1,2\n")
        jobs = {
            "whole": {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": source},
            "streamed": {"doc_type": 1, "cmd_type": IMPORT, "out_type": JSON, "async_switch": 1,
                         "src_path": table},
            "streamed in bytes": {"doc_type": 1, "cmd_type": IMPORT, "out_type": BYTES,
                                  "async_switch": 1, "src_path": table},
        }
        page = 4096

        def run(flags, limit):
            return subprocess.run(
                [str(program.PROGRAM.resolve()), f"--dst_path={self.folder / 'out'}"]
                + [f"--{name}={value}" for name, value in flags.items()],
                capture_output=True, timeout=60,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))

        for name, flags in jobs.items():
            low, high = 1 << 20, 1 << 32
            while high - low > page:
                middle = (low + high) // 2
                low, high = (low, middle) if run(flags, middle).stdout else (middle, high)
            for step in range(-16, 33):
                limit = high + step * page
                with self.subTest(job=name, limit=limit):
                    process = run(flags, limit)
                    # Where it starts varies by a page or two from one run to the next.
                    if not process.stdout and step < 4:
                        self.assertNotEqual(process.returncode, 0)
                        self.assertNotIn(b"terminate called", process.stderr)
                        continue
                    self.assertEqual(process.returncode, 0, process.stderr[-300:])
                    if "async_switch" not in flags:
                        self.assertEqual(process.stdout.count(b"\n"), 1, process.stdout[-300:])
                        program.answer(process.stdout)
                        continue
                    bodies, outside = program.frames(process.stdout)
                    self.assertEqual((len(bodies), outside), (1, b""), process.stdout[:300])
                    if flags["out_type"] == JSON:
                        program.answer(bodies[0])

    def test_jobs_at_once_give_the_results_of_jobs_in_turn(self):
        sources = self.folder / "sources"
        sources.mkdir()
        for i in range(32):
            docx.write(sources / f"{i}.docx", docx.paragraphs(*[f"job {i} line {n}" for n in range(50)]),
                       picture=i % 2 == 0)

        def run(i, way):
            own = self.folder / way / str(i)
            (own / "tmp").mkdir(parents=True)
            model, out = own / "model.json", own / "out.docx"
            flags = {"doc_type": WORD, "out_type": JSON, "tmp_path": own / "tmp"}
            first, _, _ = job({**flags, "cmd_type": IMPORT, "src_path": sources / f"{i}.docx",
                               "dst_path": model})
            pictures = [pathlib.Path(p).relative_to(own) for p in handed_over(first)]
            if pictures:
                return first["retCode"], pictures
            second, _, _ = job({**flags, "cmd_type": EXPORT, "src_path": model, "dst_path": out})
            with zipfile.ZipFile(out) as archive:
                parts = {n: archive.read(n) for n in archive.namelist() if "core.xml" not in n}
            return first["retCode"], second["retCode"], model.read_bytes(), parts

        in_turn = [run(i, "in turn") for i in range(32)]
        with concurrent.futures.ThreadPoolExecutor(32) as pool:
            at_once = list(pool.map(lambda i: run(i, "at once"), range(32)))
        for i in range(32):
            self.assertEqual(in_turn[i][0], 0)
            self.assertEqual(at_once[i], in_turn[i], i)


if __name__ == "__main__":
    unittest.main()
