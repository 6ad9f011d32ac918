"""Runs build/<preset>/doc_convert and the C entry point for the tests of this folder."""

import base64
import json
import os
import pathlib
import re
import struct
import subprocess
import time
import xml.etree.ElementTree as ElementTree
import zipfile

BINARY_DIR = pathlib.Path(os.environ.get("BREVANE_BINARY_DIR", "build/release"))
PROGRAM = BINARY_DIR / "doc_convert"
C_ENTRY_CALLER = BINARY_DIR / "bin" / "c_entry_caller"

WORD = 0
IMPORT, EXPORT, QUERY, W2W, ATT, CONVERT_OOXML, APPLY, J2B, B2J = 1, 2, 3, 4, 5, 6, 10, 11, 12
JSON, BYTES = 1, 2

FRAME_MARKER = b"\r\n#ZU\r\n"
# The exit status of a job whose answer could not be written whole: its reader went away, or its
# standard output failed.
ANSWER_LOST = 74

# Whether a job may be run out of descriptors (ulimit -n). The undefined-behaviour sanitizer checks
# each type whose table of virtual functions it meets for the first time by reading that memory
# through a pipe of its own, so it needs two free descriptors at any moment: a job that has used up
# its own fails the check, and the runtime ends it as undefined behaviour ("object has invalid
# vptr ... memory cannot be printed"), unanswered. Adding descriptors to a limit only moves the
# moment at which the job uses them all.
DESCRIPTORS_CAN_RUN_OUT = "undefined" not in os.environ.get("BREVANE_SANITIZERS", "")
# The thread sanitizer's runtime waits a second as each process ends, for threads still running to
# report their races. The tests run thousands of jobs, and those waits alone carried some past
# their limit of time, so every program that a test starts ends at once (a setting of the
# caller's own comes after, and holds). The program built without the runtime ignores it.
os.environ["TSAN_OPTIONS"] = ":".join(filter(None, ("atexit_sleep_ms=0",
                                                    os.environ.get("TSAN_OPTIONS"))))


def await_handler(process, sig, seconds=60):
    """Waits until the running `process` catches `sig` with a handler of its own, as the program
    does before its job begins: until then the system ends it by that signal, unanswered. Fails
    when the process ends first or `seconds` pass."""
    bit = 1 << (int(sig) - 1)
    deadline = time.monotonic() + seconds
    while True:
        status = pathlib.Path(f"/proc/{process.pid}/status").read_text()
        caught = next(line for line in status.splitlines() if line.startswith("SigCgt:"))
        if int(caught.split()[1], 16) & bit:
            return
        if process.poll() is not None:
            raise AssertionError(f"the process ended before it caught signal {int(sig)}")
        if time.monotonic() > deadline:
            raise AssertionError(f"the process does not catch signal {int(sig)} after {seconds} s")
        time.sleep(0.001)


def signal_taken(process, sig):
    """Sends `sig` to the running `process` and returns once one of its threads has taken it from
    the signals pending, as the thread that answers the stops, or a handler, does. Until then the
    process's other threads run on: a reader that let them write meanwhile could, where the
    thread that takes it runs late on a loaded machine, find the whole answer out before the
    signal."""
    process.send_signal(sig)
    bit = 1 << (int(sig) - 1)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        try:
            status = pathlib.Path(f"/proc/{process.pid}/status").read_text()
        except FileNotFoundError:
            return
        fields = dict(line.split(":\t", 1) for line in status.splitlines() if ":\t" in line)
        if fields["State"].startswith("Z") or not int(fields["ShdPnd"], 16) & bit:
            return
        time.sleep(0.001)
    raise AssertionError(f"the process never took {sig.name}")


def run(flags=None, arguments=(), cwd=None, env=None):
    """Runs the program with `flags` (a dict) and further `arguments`; returns the process.

    `env` adds to the environment the program is started with.
    """
    command = [str(PROGRAM.resolve())]
    command += [f"--{name}={value}" for name, value in (flags or {}).items()]
    command += list(arguments)
    environment = {**os.environ, **env} if env else None
    return subprocess.run(command, capture_output=True, cwd=cwd, timeout=300, env=environment)


# The colours of the log's lines, the only escapes that a message may hold.
_COLOUR = re.compile("\x1b\\[[0-9;]*m")
_CONTROL = re.compile("[\x00-\x09\x0b-\x1f\x7f]")
_BASE64 = re.compile("[A-Za-z0-9+/=]{1,64}")


def check_message(response):
    """Fails when the response's message holds a control character other than the line ends and
    colours of the log's lines, as a file's raw bytes would bring in."""
    message = response.get("retMsg", "")
    found = _CONTROL.search(_COLOUR.sub("", message))
    if found:
        raise AssertionError(f"a control character in the message at {found.start()}: {message!r}")


def answer(text):
    """The response or frame that `text` (or bytes) holds as JSON, as a dict, once its message has
    passed check_message: every test that reads an answer of the program reads it through this."""
    response = json.loads(text)
    check_message(response)
    return response


def respond(flags=None, cwd=None, env=None):
    """Runs a command-line job and returns its one JSON response as a dict.

    Fails unless the exit status is 0, standard output is exactly one line of JSON and the message
    passes check_message.
    """
    process = run(flags, cwd=cwd, env=env)
    if process.returncode != 0:
        raise AssertionError(f"exit status {process.returncode}: {process.stderr!r}")
    output = process.stdout.decode()
    if not output.endswith("\n") or output.count("\n") != 1:
        raise AssertionError(f"not one line: {output!r}")
    return answer(output)


def printed(response):
    """What the job printed, as its message carries it: a success that printed more than 2,048
    bytes carries the Base64 of their start, in lines."""
    message = response.get("retMsg", "")
    lines = message.split()
    if response.get("retCode") == 0 and lines and all(_BASE64.fullmatch(line) for line in lines):
        return base64.b64decode("".join(lines)).decode(errors="replace")
    return message


def error_lines(response):
    """The error-level lines that a job's response carries; a job that succeeds has none."""
    return [line for line in response.get("retMsg", "").splitlines() if "] E/" in line]


def frames(output):
    """The bodies of the frames of a streamed answer, and the bytes outside them."""
    # By offsets: a long answer holds thousands of frames, and cutting its rest again for each one
    # would copy it as often.
    bodies, outside, at = [], [], 0
    while (marker := output.find(FRAME_MARKER, at)) >= 0:
        outside.append(output[at:marker])
        start = marker + len(FRAME_MARKER)
        (length,) = struct.unpack("<i", output[start : start + 4])
        if length < 0:
            # As slices count such a length: from the end of the rest.
            rest = output[start:]
            bodies.append(rest[4 : 4 + length])
            output, at = rest[4 + length :], 0
            continue
        bodies.append(output[start + 4 : start + 4 + length])
        at = min(start + 4 + length, len(output))
    return bodies, b"".join(outside) + output[at:]


def sheet_round_trip(source, folder):
    """Imports the workbook `source` to a model and exports that, in `folder`; returns the path of
    the exported workbook. Fails unless both jobs succeed."""
    folder = pathlib.Path(folder)
    model, package = folder / "round_trip.pb", folder / "round_trip.xlsx"
    for command, flags in ((IMPORT, {"src_path": source, "dst_path": model, "out_type": BYTES}),
                           (EXPORT, {"src_path": model, "dst_path": package})):
        answer = respond({"doc_type": 1, "cmd_type": command, "tmp_path": folder / "tmp", **flags})
        if answer["retCode"] != 0:
            raise AssertionError(f"command {command} failed: {answer}")
    return package


def word_round_trips(source, folder):
    """`source` through the model file and back, its resources in a folder of their own, and once
    through w2w, in `folder`: both outputs. Fails unless every job answers 0 without an error
    line."""
    folder = pathlib.Path(folder)
    model, outputs = folder / "model.json", [folder / "out.docx", folder / "w2w.docx"]
    resources = folder / "resources"
    patterns = dict.fromkeys(("tmp_path", "img_uri_pattern", "att_uri_pattern"), resources)
    for command, flags in ((IMPORT, {"src_path": source, "dst_path": model, "out_type": JSON,
                                     **patterns}),
                           (EXPORT, {"src_path": model, "dst_path": outputs[0], **patterns}),
                           (W2W, {"src_path": source, "dst_path": outputs[1]})):
        answer = respond({"doc_type": WORD, "cmd_type": command, **flags})
        if answer["retCode"] != 0 or error_lines(answer):
            raise AssertionError(f"command {command} failed: {answer}")
    for output in outputs:
        check_number_codes(output)
    return outputs


_WORD_MAIN = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
# ST_NumberFormat.
NUMBER_FORMATS = frozenset("""
    decimal upperRoman lowerRoman upperLetter lowerLetter ordinal cardinalText ordinalText hex
    chicago ideographDigital japaneseCounting aiueo iroha decimalFullWidth decimalHalfWidth
    japaneseLegal japaneseDigitalTenThousand decimalEnclosedCircle decimalFullWidth2
    aiueoFullWidth irohaFullWidth decimalZero bullet ganada chosung decimalEnclosedFullstop
    decimalEnclosedParen decimalEnclosedCircleChinese ideographEnclosedCircle
    ideographTraditional ideographZodiac ideographZodiacTraditional taiwaneseCounting
    ideographLegalTraditional taiwaneseCountingThousand taiwaneseDigital chineseCounting
    chineseLegalSimplified chineseCountingThousand koreanDigital koreanCounting koreanLegal
    koreanDigital2 vietnameseCounting russianLower russianUpper none numberInDash hebrew1 hebrew2
    arabicAlpha arabicAbjad hindiVowels hindiConsonants hindiNumbers hindiCounting thaiLetters
    thaiNumbers thaiCounting bahtText dollarText custom""".split())


def check_number_codes(package):
    """Fails unless every w:numFmt of the word package `package` names a format, and every w:nsid
    and w:tmpl is a long hexadecimal number, as the schema requires of them."""
    long_hex = re.compile(r"[0-9A-Fa-f]{8}")
    with zipfile.ZipFile(package) as archive:
        for name in archive.namelist():
            if not name.startswith("word/") or not name.endswith(".xml"):
                continue
            for element in ElementTree.fromstring(archive.read(name)).iter():
                value = element.get(_WORD_MAIN + "val")
                if element.tag == _WORD_MAIN + "numFmt" and value not in NUMBER_FORMATS:
                    raise AssertionError(f"{package}: {name} has a w:numFmt of {value!r}")
                if element.tag in (_WORD_MAIN + "nsid", _WORD_MAIN + "tmpl") and (
                        value is None or not long_hex.fullmatch(value)):
                    raise AssertionError(f"{package}: {name} has a {element.tag} of {value!r}")


PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"


def add_relationship(files, path, identifier, kind, target):
    """Adds a relationship to the relationships part `path` of a package's `files` (a dict of
    texts by name), which it makes when there is none."""
    rows = files.get(path, f'<Relationships xmlns="{PACKAGE_RELS}"></Relationships>')
    row = f'<Relationship Id="{identifier}" Type="{kind}" Target="{target}"/>'
    files[path] = rows.replace("</Relationships>", row + "</Relationships>")


def judge(script, *arguments):
    """Runs a Python script of the system's own interpreter (where the judges are installed), with
    warnings off, and returns what it printed."""
    return subprocess.run(["/usr/bin/python3", "-W", "ignore", "-c", script, *map(str, arguments)],
                          capture_output=True, text=True, check=True).stdout


def _varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def protobuf_fields(data):
    """The fields of protobuf bytes, in order, as (number, value): bytes for length-delimited
    fields, numbers for varints."""
    at, fields = 0, []
    while at < len(data):
        key, at = _varint(data, at)
        number, wire = key >> 3, key & 7
        if wire == 0:
            value, at = _varint(data, at)
        elif wire == 2:
            length, at = _varint(data, at)
            value, at = data[at : at + length], at + length
        else:
            raise ValueError(f"wire type {wire}")
        fields.append((number, value))
    return fields


def _encode_varint(value):
    out = b""
    while True:
        low, value = value & 0x7F, value >> 7
        if not value:
            return out + bytes([low])
        out += bytes([low | 0x80])


def protobuf_field(number, data):
    """A length-delimited field of protobuf bytes."""
    return _encode_varint(number << 3 | 2) + _encode_varint(len(data)) + data


def protobuf_number(number, value):
    """A varint field of protobuf bytes."""
    return _encode_varint(number << 3) + _encode_varint(value)


def sheet_revision(*mutations):
    """A sheet model's Revision of one command of the mutations, each (kind, the field of its data
    in a MutationData, the data after its kind)."""
    command = protobuf_number(1, mutations[0][0])
    for kind, data_field, data in mutations:
        command += protobuf_field(
            5, protobuf_number(1, kind) + protobuf_field(data_field, protobuf_number(1, kind) + data))
    return protobuf_field(1, command)


SHEET_ROWS, SHEET_COLUMNS = 1, 2


def insert_lines(sheet_id, index, count, dimension=SHEET_ROWS):
    """The mutation that inserts `count` rows or columns at `index` of a sheet."""
    return (11, 12, protobuf_field(3, protobuf_number(1, index)) +
            protobuf_field(4, protobuf_number(1, count)) +
            protobuf_field(5, protobuf_field(1, sheet_id.encode())) +
            protobuf_number(6, dimension))


def delete_lines(sheet_id, index, count, dimension=SHEET_ROWS):
    """The mutation that deletes `count` rows or columns from `index` on of a sheet."""
    return (12, 13, protobuf_field(3, protobuf_number(1, index)) +
            protobuf_field(4, protobuf_number(1, count)) +
            protobuf_field(5, protobuf_field(1, sheet_id.encode())) +
            protobuf_number(6, dimension))


def delete_sheet(sheet_id, index):
    """The mutation that deletes the sheet at `index`."""
    return (2, 3, protobuf_field(3, protobuf_field(1, sheet_id.encode())) +
            protobuf_field(4, protobuf_number(1, index)))


def _sheet_job(command, folder, **flags):
    answer = respond({"doc_type": 1, "cmd_type": command, "tmp_path": folder / "tmp", **flags})
    if answer["retCode"] != 0:
        raise AssertionError(answer)


def export_sheet_after(source, folder, edit=None):
    """Imports the workbook `source` to a bytes model in `folder`, appends the revision that
    `edit` makes of the model's sheet ids (in the workbook's order), and exports the model to
    folder/out.xlsx, which it returns."""
    model, package = folder / "m.pb", folder / "out.xlsx"
    _sheet_job(IMPORT, folder, src_path=source, dst_path=model, out_type=BYTES)
    if edit is not None:
        data = model.read_bytes()
        ids = [dict(protobuf_fields(v))[1].decode() for n, v in protobuf_fields(data) if n == 3]
        model.write_bytes(data + protobuf_field(7, edit(ids)))
    _sheet_job(EXPORT, folder, src_path=model, dst_path=package)
    return package


def legacy_copy(package, extension):
    """Converts `package` with the office program into the legacy `extension` ("doc", "xls",
    "ppt") beside it, with a profile of its own there; returns the copy's path."""
    folder = package.parent
    subprocess.run(
        ["soffice", f"-env:UserInstallation=file://{folder}/profile", "--headless",
         "--convert-to", extension, "--outdir", folder, package],
        capture_output=True, timeout=240, check=True,
    )
    return package.with_suffix(f".{extension}")


def respond_in_one_process(jobs):
    """Runs each job (a dict of flags, whose values hold no space) in turn in one process, through
    the C entry point, as a host that links the engine does, so that the process starts once: a
    list of responses, as respond gives them, and None for each job left unanswered because one
    before it ended the process."""
    requests = [" ".join(f"--{name}={value}" for name, value in flags.items()) for flags in jobs]
    process = subprocess.run([str(C_ENTRY_CALLER), "--once", *requests], capture_output=True,
                             timeout=300 + 60 * len(jobs))
    responses = []
    for printed_line in process.stdout.decode().splitlines():
        parts = printed_line.split(" ", 2)
        if len(parts) != 3 or not parts[0].lstrip("-").isdigit():
            break
        responses.append(answer(parts[2]))
    return (responses + [None] * len(jobs))[:len(jobs)]


def call_c_entry(requests, short=False):
    """Runs each request through importExport in one process: a list of (code, length, text)."""
    command = [str(C_ENTRY_CALLER)] + (["--short"] if short else []) + list(requests)
    process = subprocess.run(command, capture_output=True, timeout=300, check=True)
    answers = []
    for line in process.stdout.decode().splitlines():
        code, length, text = line.split(" ", 2)
        answers.append((int(code), int(length), text))
    return answers
