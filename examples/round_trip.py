"""Converts a small document to a model file and back, printing the commands and responses.

Usage: round_trip.py PROGRAM OUTPUT_FOLDER
"""

import json
import pathlib
import shlex
import subprocess
import sys
import zipfile

OPENXML = "http://schemas.openxmlformats.org"


def root_relationship(target):
    """The package's relationship part, naming `target` as its main part."""
    return f"""<Relationships xmlns="{OPENXML}/package/2006/relationships">
  <Relationship Id="rId1" Target="{target}"
    Type="{OPENXML}/officeDocument/2006/relationships/officeDocument"/>
</Relationships>"""


PARTS = {
    "[Content_Types].xml": f"""<Types xmlns="{OPENXML}/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Override PartName="/word/document.xml"
    ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>""",
    "_rels/.rels": root_relationship("word/document.xml"),
    "word/document.xml": f"""<w:document xmlns:w="{OPENXML}/wordprocessingml/2006/main"><w:body>
  <w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Hello</w:t></w:r></w:p>
  <w:p><w:r><w:t>This text went into the model and came back.</w:t></w:r></w:p>
  <w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>
</w:body></w:document>""",
}

WORD = 0
IMPORT, EXPORT = 1, 2
JSON = 1


def write_package(path, parts):
    """Writes a package of `parts`, from part name to XML."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, xml in parts.items():
            package.writestr(name, '<?xml version="1.0" encoding="UTF-8"?>\n' + xml)


def write_document(path):
    write_package(path, PARTS)
    print(f"Wrote {path}")


def convert(program, command, source, destination):
    flags = {
        "doc_type": WORD,
        "cmd_type": command,
        "out_type": JSON,
        "src_path": source,
        "dst_path": destination,
        "tmp_path": destination.parent,
    }
    arguments = [str(program)] + [f"--{name}={value}" for name, value in flags.items()]
    print("$", shlex.join(arguments), flush=True)
    response = subprocess.run(arguments, stdout=subprocess.PIPE, text=True, check=True).stdout
    print(response)
    if json.loads(response)["retCode"] != 0 or not destination.exists():
        sys.exit("The conversion failed.")


def main(program, folder):
    folder.mkdir(parents=True, exist_ok=True)
    write_document(folder / "hello.docx")
    if not program.exists():
        print(f"There is no {program} to convert it with.")
        return
    convert(program, IMPORT, folder / "hello.docx", folder / "hello.json")
    convert(program, EXPORT, folder / "hello.json", folder / "hello_again.docx")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
