#!/usr/bin/env python3
"""Writes the .proto files of the mirror messages, and the C++ data of the embedded texts.

Prints the paths of the .proto files as a CMake list. Unchanged files are left untouched.
"""

import argparse
import json
import sys
from pathlib import Path

from dialect import XML_DECLARATION, XSD_URI, SchemaError, read_text, write_if_changed
from layout import lay_out
from mirror import DUMMY_BASE, build_messages
from namespaces import NAMESPACES
from tables import Enum, Tables

_NOTICE = "// Written by tools/schema/generate_package.py. Do not edit."
_WRAPPERS = ("StringValue", "BoolValue", "Int32Value", "DoubleValue")
_COMPANIONS = {
    "": ("bool", "_i"),
    "repeated": ("custom.ArrayOp", "_op"),
    "map": ("custom.map.MapOp", "_map_op"),
}
# A file imports each of these if it has the text beside it.
_SUPPORT_IMPORTS = {
    "collab/ooxml/custompb/array_op.proto": "custom.ArrayOp",
    "collab/ooxml/custompb/map_op.proto": "custom.map.MapOp",
    "collab/ooxml/custompb/option.proto": "(xsd_name)",
    "google/protobuf/wrappers.proto": "google.protobuf.",
}


def _enum_lines(enum):
    yield f"enum {enum.name} {{"
    if len({value.number for value in enum.values}) < len(enum.values):
        yield "  option allow_alias = true;"
    yield f"  {enum.name}_PBDEFAULT = 0;"
    for name, number, literal in enum.values:
        option = "" if literal is None else f" [(xsd_name) = {json.dumps(literal)}]"
        yield f"  {enum.name}_{name} = {number}{option};"
    yield "}"


def _message_lines(message):
    yield f"message {message.name} {{"
    for number, name, type_name, label in message.fields:
        if name == "-":
            yield f"  reserved {number};"
            continue
        if type_name in _WRAPPERS:
            type_name = f"google.protobuf.{type_name}"
        declared = f"map<string, {type_name}>" if label == "map" else f"{label} {type_name}".strip()
        yield f"  {declared} {name} = {number};"
        if name != DUMMY_BASE:
            companion_type, suffix = _COMPANIONS[label]
            yield f"  {companion_type} {name}{suffix} = {number + 1};"
    yield "}"


def _proto_text(file):
    body = "".join(
        "\n" + "\n".join(_enum_lines(t) if isinstance(t, Enum) else _message_lines(t)) + "\n"
        for t in file.types)
    lines = [_NOTICE, "", 'syntax = "proto3";', "", "package brevane.docs.model;", ""]
    lines += [f'import "{path}";' for path, mark in _SUPPORT_IMPORTS.items() if mark in body]
    for keyword, names in (("import", file.imports), ("import public", file.public_imports)):
        lines += [f'{keyword} "collab/ooxml/pb/{name}.proto";' for name in sorted(names)]
    return "\n".join(lines) + "\n" + body


def _embedded_texts(texts):
    """The texts without white space as one literal, with the place of each text and definition."""
    pieces, text_rows, definition_rows = [], [], []
    size = 0

    def append(piece):
        nonlocal size
        pieces.append(piece)
        size += len(piece.encode())

    for index, (namespace, root) in enumerate(texts.items()):
        start = size
        attributes = "".join(f' {name}="{value}"' for name, value in root.attrs.items())
        append(f'{XML_DECLARATION}<schema xmlns="{XSD_URI}"{attributes}>')
        for definition in root.children:
            name, offset = definition.get("name"), size
            append(definition.to_xml(indent="", newline=""))
            name_offset = offset + pieces[-1].index(f'name="{name}"') + len('name="')
            row = f"{{{{{name_offset}, {len(name)}}}, {{{offset}, {size - offset}}}, {index}}}"
            definition_rows.append((name, row))
        append("</schema>")
        forms = (json.dumps(root.get(form) == "qualified")
                 for form in ("elementFormDefault", "attrFormDefault"))
        text_rows.append(f"{{{namespace.ns_id}, {', '.join(forms)}, "
                         f"{{kCharacters + {start}, {size - start}}}}}")
    return "\n".join([
        _NOTICE,
        "constexpr char kCharacters[] =", *(f'R"xsd({piece})xsd"' for piece in pieces), ";",
        "constexpr SchemaText kTexts[] = {", *(f"{row}," for row in text_rows), "};",
        "constexpr DefinitionRow kDefinitionsByName[] = {",
        *(f"{row}," for _, row in sorted(definition_rows)), "};", ""])


def _descriptor_table(proto_path):
    """The name that protoc gives the descriptor table of a .proto file."""
    mangled = "".join(c if c.isalnum() else f"_{ord(c):02x}" for c in proto_path)
    return f"descriptor_table_{mangled}"


def _package_files(files):
    """The descriptor table of each file; and each type, sorted by name, with its file and the
    fields whose type is a message of the package, which follow in kMirrorFields in the order
    of the message."""
    names = sorted(files)
    tables = [_descriptor_table(f"collab/ooxml/pb/{name}.proto") for name in names]
    homes = sorted((t.name, index, t) for index, name in enumerate(names) for t in files[name].types)
    messages = {name: index for index, (name, _, t) in enumerate(homes) if not isinstance(t, Enum)}
    type_rows, field_rows = [], []
    for name, file, definition in homes:
        fields = [f"{{{number}, {messages[type_name]}}}"
                  for number, field_name, type_name, _ in getattr(definition, "fields", [])
                  if field_name != "-" and type_name in messages]
        type_rows.append(f'    {{"{name}", {file}, {len(field_rows)}, {len(fields)}}},')
        field_rows += fields
    return "\n".join([
        _NOTICE,
        *(f"extern const ::google::protobuf::internal::DescriptorTable {table};"
          for table in tables),
        "constexpr const ::google::protobuf::internal::DescriptorTable* kPackageFiles[] = {",
        *(f"    &{table}," for table in tables), "};",
        "constexpr MirrorType kMirrorTypes[] = {", *type_rows, "};",
        "constexpr MirrorField kMirrorFields[] = {",
        *(f"    {row}," for row in field_rows), "};", ""])


def generate(source, output):
    """Returns the paths of the .proto files."""
    texts = {n: read_text(source / "texts" / f"{n.prefix}.xsd") for n in NAMESPACES}
    tables = Tables(sorted((source / "tables").glob("*.txt")))
    files = lay_out(build_messages(texts, tables), tables.enums)
    for name, file in files.items():
        write_if_changed(output / f"{name}.proto", _proto_text(file))
    write_if_changed(output / "schema_texts.inc", _embedded_texts(texts))
    write_if_changed(output / "package_files.inc", _package_files(files))
    return [output / f"{name}.proto" for name in files]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source", type=Path, help="library/collab/ooxml/pb")
    parser.add_argument("output", type=Path, help="the same folder in the build tree")
    arguments = parser.parse_args()
    try:
        print(*generate(arguments.source, arguments.output), sep=";", end="")
    except SchemaError as error:
        sys.exit(f"generate_package: {error}")


if __name__ == "__main__":
    main()
