#!/usr/bin/env python3
"""Derives the annotated schema texts and the table of enums from the published schemas.

The results are committed; run this again only after changing departures.py or annotation_rows.py.
"""

import argparse
import json
import re
import sys
import textwrap
from collections import Counter
from pathlib import Path

import annotation_rows as rows
import departures
from dialect import (XML_DECLARATION, XSD_URI, Node, SchemaError, field_name, field_nodes,
                     snake_case, write_if_changed)
from namespaces import BY_PREFIX, NAMESPACES
from published import Schemas, local_of, prefix_of
from reshape import reshape

_BUILT_IN_TYPES = {
    "xsd:boolean": "boolean",
    "xsd:double": "double float decimal",
    "xsd:integer": "integer long int short byte",
    "xsd:uint32": "unsignedLong unsignedInt unsignedShort unsignedByte",
}
_BUILT_IN = {f"xsd:{name}": kind
             for kind, names in _BUILT_IN_TYPES.items() for name in names.split()}
_NUMBERS = ("xsd:integer", "xsd:uint32")
_QUALIFIED_ATTRIBUTES = ("w14", "w15", "ds", "sl", "m", "r", "w", "xml")
_ANY_PREFIXED = "-2"


def _text_names(definitions):
    """Maps "w:CT_RPr" to "CTRPrWml"."""
    bare = {}
    for name in definitions:
        kind, _, rest = local_of(name).partition("_")
        bare[name] = kind + rest[:1].upper() + rest[1:]
    uses = Counter(name.lower() for name in bare.values())
    senior = {name for name in bare if prefix_of(name) not in rows.JUNIOR_NAMESPACES}
    senior_uses = Counter(bare[name].lower() for name in senior)
    names = {}
    for name, text_name in bare.items():
        prefix = prefix_of(name)
        rivals = senior_uses if text_name.startswith("ST") and name in senior else uses
        kept = text_name in rows.KEPT_NAMES.get(prefix, "").split()
        clashes = rivals[text_name.lower()] > 1 and not kept
        names[name] = text_name + (BY_PREFIX[prefix].suffix if clashes else "")
    return names


class Deriver:
    """Turns reshaped published definitions into those of the texts."""

    def __init__(self, schemas):
        self._schemas = schemas
        self._names = _text_names(schemas.definitions)
        self._used_rows = set()
        self.texts = {}  # Published name to annotated definition.
        roots = [f"{prefix}:CT_{name}"
                 for prefix, names in departures.ROOT_TYPES.items() for name in names.split()]
        self._pending = [*roots, *departures.EXTRA_ROOTS]
        while self._pending:
            name = self._pending.pop()
            if name not in self.texts:
                self.texts[name] = self._definition(name)
        self._separate_field_names()
        self._check_rows_are_used()

    def _definition(self, name):
        source = self._schemas.definitions[name]
        node = Node(source.tag, {"name": self._names[name]})
        if source.tag == "group":
            node.attrs["field"] = snake_case(self._names[name].replace("EG", "eg", 1))
        node.children = [self._construct(child, name) for child in source.children]
        return node

    def _reference(self, name):
        self._pending.append(name)
        return self._names[name]

    def _construct(self, source, owner):
        if source.tag in ("element", "attribute"):
            return self._member(source, owner)
        node = Node(source.tag, {}, [self._construct(child, owner) for child in source.children])
        if source.get("ref"):
            node.attrs["ref"] = self._reference(source.get("ref"))
        if source.get("base"):
            node.attrs["base"] = self._type(source.get("base"))
        if source.get("namespace") in BY_PREFIX:
            node.attrs["namespace"] = str(BY_PREFIX[source.get("namespace")].ns_id)
        elif source.get("namespace") == "##other":
            node.attrs["namespace"] = _ANY_PREFIXED
        for bound in ("minOccurs", "maxOccurs"):
            if source.get(bound, "1") != "1":
                node.attrs[bound] = source.get(bound)
        return node

    def _member(self, source, owner):
        if source.get("ref"):
            raise SchemaError(f"{owner} refers to the unknown {source.get('ref')}")
        home = prefix_of(owner)
        prefix, _, local = source.get("name").rpartition(":")
        foreign = prefix not in ("", home)
        key = f"{self._names[owner]}.{source.get('name') if foreign else local}"
        self._used_rows.add(key)
        type_name, conversion = self._type_and_conversion(source, key)
        field = rows.FIELD_NAMES.get(key) or snake_case(local)
        if field in rows.KEYWORDS:
            field += "_keyword"
        # A top-level attribute is qualified even in its own namespace.
        needs_form = (source.tag == "attribute" and not foreign and
                      home not in _QUALIFIED_ATTRIBUTES and
                      (prefix or source.get("form") == "qualified"))
        attrs = {
            "name": local,
            "type": type_name,
            "nsId": str(BY_PREFIX[prefix].ns_id) if foreign else None,
            "form": "qualified" if needs_form else None,
            "maxOccurs": source.get("maxOccurs") if source.repeats() else None,
            "field": field if field != local else None,
            "convType": conversion,
            "mapByKey": rows.MAP_KEYS.get(key),
            "keyFallback": rows.KEY_FALLBACKS.get(key),
            "defaultValue": rows.DEFAULT_VALUES.get(key),
        }
        return Node(source.tag, {k: v for k, v in attrs.items() if v is not None})

    def _type_and_conversion(self, source, key):
        published = source.get("type", "xsd:string")
        own_name = self._names.get(published, published)
        stored = self._type(published)
        conversion = rows.CONVERSION_OF_TYPE.get(own_name)
        if source.tag == "attribute" and source.get("name") == "id" and stored in _NUMBERS:
            conversion = "STIdString"
        conversion = rows.CONVERSION_OF_MEMBER.get(key, conversion)
        return own_name if conversion else stored, conversion

    def _type(self, name):
        """The name under which the texts write a type that is not converted."""
        if prefix_of(name) == "xsd":
            return _BUILT_IN.get(name, "xsd:string")
        definition = self._schemas.definitions[name]
        if definition.tag == "complexType":
            return self._reference(name)
        if self.literals(name) or self._names[name] in rows.TEXT_UNIONS:
            return self._names[name]
        if name == "s:ST_OnOff":
            return "xsd:boolean"
        content = definition.children[0]
        return self._type(content.get("base")) if content.tag == "restriction" else "xsd:string"

    def literals(self, name):
        """The literals of an enumeration or a union of enumerations; none for any other type."""
        definition = self._schemas.definitions.get(name)
        if definition is None or definition.tag != "simpleType":
            return []
        content = definition.children[0]
        if content.tag == "restriction":
            return [node.get("value") for node in content.find_all("enumeration")]
        members = [self.literals(member) for member in content.get("memberTypes", "").split()]
        if not all(members) or content.children:
            return []
        return list(dict.fromkeys(literal for member in members for literal in member))

    def _separate_field_names(self):
        definitions = {node.get("name"): node for node in self.texts.values()}
        for definition in definitions.values():
            taken = {}
            for node, _ in field_nodes(definition, definitions):
                if other := taken.get(field_name(node)):
                    suffix = "_same" if other.tag == node.tag else "_attr"
                    node.attrs["field"] = field_name(node) + suffix
                taken[field_name(node)] = node

    def _check_rows_are_used(self):
        tables = (rows.FIELD_NAMES, rows.MAP_KEYS, rows.DEFAULT_VALUES,
                  rows.CONVERSION_OF_MEMBER)
        if unused := [key for table in tables for key in table if key not in self._used_rows]:
            raise SchemaError(f"annotations name no member: {', '.join(unused)}")

    def text(self, namespace):
        root = Node("schema", {"xmlns": XSD_URI, "nsId": str(namespace.ns_id)})
        if namespace.prefix != "xml":
            root.attrs["elementFormDefault"] = "qualified"
        if namespace.prefix in _QUALIFIED_ATTRIBUTES:
            root.attrs["attrFormDefault"] = "qualified"
        elif self._schemas.attribute_forms.get(namespace.prefix) == "unqualified":
            root.attrs["attrFormDefault"] = "unqualified"
        root.children = [self.texts[name] for name in self._schemas.definitions
                         if name in self.texts and prefix_of(name) == namespace.prefix]
        return f"{XML_DECLARATION}\n{root.to_xml()}"

    def enum_table(self):
        lines = ["# The enumerations of the published schemas. Written by derive_texts.py."]
        mirrored = {prefix_of(name) for name in self.texts} | {"s", "xml"}
        for namespace in NAMESPACES:
            enums = [name for name in self._schemas.definitions
                     if prefix_of(name) == namespace.prefix in mirrored and self.literals(name)
                     and self._names[name] not in rows.HAND_WRITTEN_ENUMS]
            if enums:
                lines += ["", f"package {namespace.package}"]
            for name in enums:
                values = " ".join(_value(self._names[name], text) for text in self.literals(name))
                lines += ["", f"enum {self._names[name]}"]
                lines += textwrap.wrap(values, 100, initial_indent="  ", subsequent_indent="  ",
                                       break_on_hyphens=False)
        return "\n".join(lines) + "\n"


def _value(enum, literal):
    """One value as the table of enums writes it."""
    name = rows.VALUE_NAMES.get(enum, {}).get(literal)
    if name is None and "/" in literal:
        name = literal.replace("1/", "one/").replace("/", "_per_").upper()
    name = name or re.sub(r"\W", "_", literal, flags=re.ASCII)
    return name if name == literal else f"{name}={json.dumps(literal)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("schemas", type=Path, help="folder of published .xsd files")
    parser.add_argument("output", type=Path, help="library/collab/ooxml/pb")
    arguments = parser.parse_args()
    try:
        schemas = Schemas(arguments.schemas)
        reshape(schemas)
        deriver = Deriver(schemas)
    except SchemaError as error:
        sys.exit(f"derive_texts: {error}")
    for namespace in NAMESPACES:
        path = arguments.output / "texts" / f"{namespace.prefix}.xsd"
        write_if_changed(path, deriver.text(namespace))
    write_if_changed(arguments.output / "tables" / "published_enums.txt", deriver.enum_table())


if __name__ == "__main__":
    main()
