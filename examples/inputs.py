"""Writes the inputs of the README's examples into OUTPUT_FOLDER, making those that only a job can
make with PROGRAM.

Usage: inputs.py PROGRAM OUTPUT_FOLDER
"""

import base64
import json
import pathlib
import shutil
import subprocess
import sys

import round_trip

HERE = pathlib.Path(__file__).parent
OPENXML = round_trip.OPENXML
SHEET_MAIN = "application/vnd.openxmlformats-officedocument.spreadsheetml"
WORKBOOK = {
    "[Content_Types].xml": f"""<Types xmlns="{OPENXML}/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Override PartName="/xl/workbook.xml" ContentType="{SHEET_MAIN}.sheet.main+xml"/>
  <Override PartName="/xl/worksheets/sheet1.xml" ContentType="{SHEET_MAIN}.worksheet+xml"/>
</Types>""",
    "_rels/.rels": round_trip.root_relationship("xl/workbook.xml"),
    "xl/_rels/workbook.xml.rels": f"""<Relationships xmlns="{OPENXML}/package/2006/relationships">
  <Relationship Id="rId1" Target="worksheets/sheet1.xml"
    Type="{OPENXML}/officeDocument/2006/relationships/worksheet"/>
</Relationships>""",
    "xl/workbook.xml": f"""<workbook xmlns="{OPENXML}/spreadsheetml/2006/main"
  xmlns:r="{OPENXML}/officeDocument/2006/relationships">
  <sheets><sheet name="Hello" sheetId="1" r:id="rId1"/></sheets>
</workbook>""",
    "xl/worksheets/sheet1.xml": f"""<worksheet xmlns="{OPENXML}/spreadsheetml/2006/main"><sheetData>
  <row r="1"><c r="A1" t="inlineStr"><is><t>Hello</t></is></c><c r="B1"><v>42</v></c></row>
  <row r="2"><c r="A2" t="inlineStr"><is><t>Twice</t></is></c><c r="B2"><f>B1*2</f><v>84</v></c></row>
</sheetData></worksheet>""",
}
# Inserted after "Hello" of hello.docx's first paragraph.
INSERTION = {"commands": [{"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 5, "s": " again"}]}]}
WORD, SHEET = 0, 1
IMPORT, EXPORT = 1, 2
JSON = 1


def run(program, **flags):
    """Runs one job and returns its standard output; stops on a failure."""
    arguments = [str(program)] + [f"--{name}={value}" for name, value in flags.items()]
    output = subprocess.run(arguments, stdout=subprocess.PIPE, check=True).stdout
    if not flags.get("async_switch") and json.loads(output)["retCode"] != 0:
        sys.exit(f"{' '.join(arguments)} answered {output.decode()}")
    return output


def write_from_model(program, folder):
    """locked.docx: hello.docx exported again under the password s3cret. revisions.txt: the model
    of hello.docx and then an insertion, one revision a line, as apply replays them onto an empty
    document."""
    model = folder / "word_model.json"
    run(program, doc_type=WORD, cmd_type=IMPORT, out_type=JSON, src_path=folder / "hello.docx",
        dst_path=model, tmp_path=folder)
    run(program, doc_type=WORD, cmd_type=EXPORT, src_path=model, dst_path=folder / "locked.docx",
        passwd="s3cret")
    lines = [json.dumps(json.loads(model.read_text())), json.dumps(INSERTION)]
    (folder / "revisions.txt").write_text("".join(line + "\n" for line in lines))
    model.unlink()


def write_chunk(program, folder):
    """sheet.z64: the compressed revision of hello.xlsx's sheet, from the first frame of a streamed
    import."""
    output = run(program, doc_type=SHEET, cmd_type=IMPORT, out_type=JSON, async_switch=1,
                 src_path=folder / "hello.xlsx", dst_path=folder / "streamed.json",
                 tmp_path=folder, img_uri_pattern="https://store/img",
                 att_uri_pattern="https://store/att")
    marker = b"\r\n#ZU\r\n"
    body = output.split(marker, 1)[1]
    length = int.from_bytes(body[:4], "little")
    frame = json.loads(body[4 : 4 + length])
    chunk = json.loads(base64.b64decode(frame["chunks"][0]))
    (folder / "sheet.z64").write_text(chunk["relatedSheet"])


def main(program, folder):
    folder.mkdir(parents=True, exist_ok=True)
    round_trip.write_document(folder / "hello.docx")
    round_trip.write_package(folder / "hello.xlsx", WORKBOOK)
    shutil.copyfile(HERE / "fields.json", folder / "fields.json")
    write_from_model(program, folder)
    write_chunk(program, folder)
    print(f"Wrote the inputs of the README's examples to {folder}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
