"""Sources that the text roads refuse or mend: bytes that no encoding reads, random bytes, NUL
bytes, empty files, and sources whose reads fail.

Random bytes are drawn with a fixed seed; RANDOM_BYTES_SEED draws others, RANDOM_BYTES_COUNT sets
how many of each kind."""

import os
import random
import struct
import unittest
import zlib

import docx
import program
import text_imports
from legacy_texts import imported_in_batches
from program import IMPORT, JSON, WORD

RANDOM_BYTES_SEED = int(os.environ.get("RANDOM_BYTES_SEED", "136"))
RANDOM_BYTES_COUNT = int(os.environ.get("RANDOM_BYTES_COUNT", "40"))

# The kinds of random bytes: (name, how many bytes, the least byte), each byte of the least to
# 0xFF alike: bytes beyond ASCII, bytes of any value, and bytes of the printable range and beyond
# it, long and short.
RANDOM_BYTES = [("high bytes", 60, 0x80), ("bytes of any value", 40, 0x00),
                ("a long line", 300, 0x20), ("a short line", 20, 0x20), ("eight high bytes", 8, 0x80)]

# Random bytes that other seeds drew and that read as a language's text but for how they set their
# signs among their letters: a letter alone between signs (windows-1255 "¨ה¹–יד¡ף"), a number
# between letters (KOI8-R "ври²ЪКпя"), a run of box drawing beside letters (KOI8-R "█╩╒┼ризг",
# IBM866 "Уаптыи∙╞"), an Arabic mark after a sign (windows-1256 "ر‰ْأسكـع") or after a joiner that
# follows one (windows-1256 "بث’", U+200C, a shadda), a mark of direction between two letters
# (windows-1256 "ت", U+200E, "مضنقب"; "چمک", U+200F, "لک¶"), a box drawing whose arm reaches a
# letter (IBM852 "d?\SAj.╠q).!├5", IBM866 "РХЕЁХан╝"); bytes whose likeliest reading costs more
# than its language's texts do (IBM866 "▌ │ЄЩБаф"); and well-formed UTF-8 by chance of a code point
# that no version of Unicode assigns (U+8F7BC, or U+3CCA8 beside "£" and "܍", of no letter, in a
# plane that holds other blocks), or of letters that no language writes, a Latin capital beside rare
# syllables of Hangul ("Ǜ멌꿳"); and bytes that read as a language's letters
# and signs set as it sets them, but at a cost beyond its texts' and in letters that are mostly in
# words of no language: IBM866 "Апихьйж╓", windows-1251 "ч†…НЬГыя", KOI8-R "÷ЪПНТЕЙс",
# windows-1253 "άμο·…έως" (of whose letters "έως" is a word, half), letters of a script that
# parts no words by spaces alone at a cost beyond its texts' (windows-874 "กืซหซคด้"), and short
# lines of ASCII signs and letters between them (ISO-8859-5 "XfVG#ДЕ#Na$ОмeTw§* ж", Mac Cyrillic
# "≤/й/ n?F-Чшт.{|4€НЙ~", windows-1252 "Ž†^v]~4-l§&Fhég=\[Ž}"); and one word alone that starts
# with two capitals and is none of its language's words (IBM866 "ГЛКСАГВД", "УЖапфаян").
DRAWN_BEFORE = ["a8 e4 b9 96 e9 e3 a1 f3", "d7 d2 c9 9d ff eb d0 d1", "8d bb a2 8a d2 c9 da c7",
                "93 a0 af e2 eb a8 f9 c6", "d1 89 fa c3 d3 df dc da", "dd ff b3 f2 99 81 a0 e4",
                "d2 8f f2 8f 9e bc d4 b1", "c8 cb 92 9d f8 e6 cc a1", "fe ca fd e3 d6 e4 de c8",
                "a8 8d e3 98 fe e1 98 b6", "64 3f 5c 53 41 6a 2e cc 71 29 2e 21 c3 35 7e 55 25 2b ef 27",
                "90 95 85 f0 95 a0 ad bc", "c7 9b eb a9 8c ea bf b3", "80 af a8 e5 ec a9 a6 d6",
                "f7 86 85 cd dc c3 fb ff", "9f ff f0 ee f4 e5 ea d3", "dc ec ef b7 85 dd f9 f2",
                "58 66 56 47 23 b4 b5 23 4e 61 24 be dc 65 54 77 fd 2a 20 d6",
                "b2 2f e9 2f 20 6e 3f 46 2d 97 f8 f2 2e 7b 7c 34 ff 8d 89 7e",
                "8e 86 5e 76 5d 7e 34 2d 6c a7 26 46 68 e9 67 3d 5c 5b 8e 7d",
                "c2 a3 f0 bc b2 a8 dc 8d", "a1 d7 ab cb ab a4 b4 e9",
                "83 8b 8a 91 80 83 82 84", "93 86 a0 af e4 a0 ef ad"]

# The warning of an encoding that is a guess.
GUESSED = "the encoding of the text is not recognised"


def png_chunk(kind, data):
    """A chunk of a PNG: its length, its kind, `data` and their checksum."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


class TextRefusalsTest(text_imports.TextImportTest):
    def test_an_empty_file_is_an_empty_document(self):
        for name in ["empty.txt", "empty.md"]:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_bytes(b"")
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertLessEqual(len(paragraphs), 1)
                self.assertEqual("".join(paragraphs), "")

    def test_bytes_that_no_encoding_reads_are_refused(self):
        # On every road that reads text alike, however short the picture's bytes, and however much
        # of a picture reads as text: its metadata, or the white pixels of a metafile, which
        # windows-1256 reads as letters. DEL is a control that no text holds, as NUL is.
        noise = random.Random(59).randbytes(3000)
        executable = b"\x7fELF\x02\x01\x01" + bytes(9) + b"\x03\x00>\x00\x01" + bytes(3) + (
            b"\x48\x8b\x05\x10\x00\x00\x00\xe8\x01\x00\x00\x00\xc3" * 40)
        metadata = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:Description dc:title="A view of the'
                    ' harbour at dawn, taken from the old lighthouse"/></x:xmpmeta>\n' * 60).encode()
        xmp = docx.PICTURE_BYTES[:33] + png_chunk(b"iTXt", b"XML:com.adobe.xmp\0\0\0\0\0" + metadata)
        xmp += docx.PICTURE_BYTES[33:]
        # A metafile's header, and a record of a bitmap of 40 by 40 white pixels.
        white = (b"\x41\x0b\x20\x00\xcc\x00" + bytes(8) + b"\x28\x00\x28\x00" + bytes(4)
                 + b"\x28\x00\x00\x00\x28\x00\x00\x00\x28\x00\x00\x00\x01\x00\x18\x00"
                 + bytes(24) + b"\xff" * (40 * 40 * 3))
        metafile = b"\x01\x00\x09\x00\x00\x03" + bytes(12) + white + b"\x03\x00\x00\x00\x00\x00"
        placeable = b"\xd7\xcd\xc6\x9a" + bytes(18) + metafile
        # An embedded object: a compound file's header, its table of free sectors, which reads as
        # one long word of letters, its directory and the names of its class.
        entries = b"".join(
            name.encode("utf-16-le").ljust(64, b"\0") + struct.pack("<HBB3I", 2 * len(name) + 2, 2, 1,
                                                                   n + 1, 0xFFFFFFFF, 0)
            + bytes(36) + struct.pack("<3I", n + 3, 64 * n, 0)
            for n, name in enumerate(["Root Entry", "\x01CompObj", "\x01Ole", "Equation Native"]))
        compound = (b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(16) + b">\x00\x03\x00\xfe\xff\t\x00"
                    + b"\x06\x00" + bytes(10) + b"\x01\x00\x00\x00" * 2 + b"\xff" * 1900 + entries * 4
                    + b"\x01\x00\xfe\xff\x03\n\x00\x00\xff\xff\xff\xff\x02\xce\x02\x00" + bytes(8)
                    + b"\xc0" + bytes(6) + b"F\x17\x00\x00\x00Microsoft Equation 3.0\x00\x0c\x00\x00\x00"
                    + b"DS Equation\x00\x0b\x00\x00\x00Equation.3\x00" + bytes(600))
        # A compiled object: the names of its symbols between its code.
        names = b"\0".join(b"_ZN4text%dReadEPKcm" % n + b"\0printf\0malloc\0free" for n in range(60))
        compiled = executable[:24] + b"".join(
            names[i:i + 90] + b"\x55\x48\x89\xe5\x48\x83\xec\x10\x89\x7d\xfc\x00\x00\x00\x00"
            for i in range(0, len(names), 90))
        sources = [(f"{stem}.{road}", data) for road in ("txt", "html", "md")
                   for stem, data in [("noise", noise), ("deletes", b"\x7f" * 3000),
                                      ("picture", docx.PICTURE_BYTES),
                                      ("head", docx.PICTURE_BYTES[:16]),
                                      ("executable", executable), ("xmp", xmp),
                                      ("metafile", metafile), ("placeable", placeable),
                                      ("compound", compound), ("compiled", compiled)]]
        for name, data in sources:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_bytes(data)
                response = self.import_file(source)
                self.assertEqual(response["retCode"], 31003, response)
                self.assertIn(f"Txt File Not Text. {source}: its bytes are no text in any encoding",
                              response["retMsg"])
                self.assertFalse((self.folder / "model.json").exists())

    def test_random_bytes_are_refused_or_read_with_the_guess_warning(self):
        # Bytes that no listed encoding reads as a language's text are no text or a guess, on every
        # road: none is read without a word.
        rng = random.Random(RANDOM_BYTES_SEED)
        drawn = [(kind, bytes(rng.randint(least, 0xFF) for _ in range(size)))
                 for kind, size, least in RANDOM_BYTES for _ in range(RANDOM_BYTES_COUNT)]
        drawn += [("drawn before", bytes.fromhex(data)) for data in DRAWN_BEFORE]
        # Bytes that start with a byte-order mark are read as it declares.
        table = [(kind, data, f"random.{road}") for kind, data in drawn
                 if not data.startswith((b"\xef\xbb\xbf", b"\xfe\xff", b"\xff\xfe"))
                 for road in ("txt", "md", "html", "csv")]
        trips = {sheet: iter(imported_in_batches(self.folder / str(sheet), [
            (name, data) for _, data, name in table if name.endswith(".csv") == sheet], sheet))
            for sheet in (False, True)}
        silent = []
        for kind, data, name in table:
            log, _ = next(trips[name.endswith(".csv")])
            if GUESSED not in log and "its bytes are no text in any encoding" not in log:
                silent.append(f"{kind} {data.hex(' ')} as {name}")
        self.assertEqual(silent, [], f"read without a warning, seed {RANDOM_BYTES_SEED}")

    def test_a_nul_byte_is_dropped_on_every_road(self):
        # A document holds no U+0000: each road drops it and keeps the text around it.
        for name, data in [("nul.txt", b"a\0b\nc"), ("nul.html", b"<p>a\0b</p><pre>c\0</pre>"),
                           ("nul.md", b"a\0b\n\n`c\0`")]:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_bytes(data)
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertEqual(paragraphs, ["ab", "c"])

    def test_a_source_that_cannot_be_read_fails(self):
        # A folder opens, but every read of it fails.
        source = self.folder / "folder.txt"
        source.mkdir()
        response, _ = self.round_trip(source)
        self.assertNotEqual(response["retCode"], 0)

    def test_a_read_that_fails_midway_fails_the_import(self):
        # Each road's own code for a source it cannot read, and no model file, at the first read
        # and after more than one buffer of text.
        sources = {
            "broken.txt": ("".join(f"line {i}\n" for i in range(100_000)), 31002),
            "broken.html": ("<p>" + "".join(f"para {i}</p><p>" for i in range(50_000)), 30002),
            "broken.md": ("".join(f"para {i}\n\n" for i in range(100_000)), 33003),
        }
        preload = program.BINARY_DIR.resolve() / "bin" / "failing_reads.so"
        for name, (content, code) in sources.items():
            source = self.folder / name
            source.write_text(content, encoding="utf-8")
            for after in (0, 200_000):
                with self.subTest(source=name, after=after):
                    model = self.folder / "model.json"
                    model.unlink(missing_ok=True)
                    response = program.respond(
                        {"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                         "dst_path": model, "out_type": JSON},
                        env={"LD_PRELOAD": str(preload), "FAILING_READS_FILE": f"/{name}",
                             "FAILING_READS_AFTER": str(after),
                             # A sanitized program takes the module after its runtime.
                             "ASAN_OPTIONS": ":".join(filter(None, (
                                 os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
                    self.assertEqual(response["retCode"], code, response["retMsg"][-300:])
                    self.assertFalse(model.exists())


if __name__ == "__main__":
    unittest.main()
