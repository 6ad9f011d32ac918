"""The annotated schema dialect (docs/schema.md): its nodes, and the fields that they stand for."""

import re
from dataclasses import dataclass, field
from pathlib import Path
from xml.etree import ElementTree
from xml.sax.saxutils import quoteattr

UNBOUNDED = "987654321"
XML_DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'
XSD_URI = "http://www.w3.org/2001/XMLSchema"


class SchemaError(Exception):
    """The schemas or the tables contradict themselves."""


@dataclass(eq=False)
class Node:
    """One construct of a schema, published or annotated."""

    tag: str
    attrs: dict = field(default_factory=dict)
    children: list = field(default_factory=list)

    def get(self, name, default=None):
        return self.attrs.get(name, default)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, tag):
        return [node for node in self.walk() if node.tag == tag]

    def parent_of(self, descendant):
        return next(node for node in self.walk() if descendant in node.children)

    def repeats(self):
        return self.get("maxOccurs", "1") not in ("0", "1")

    def has_bounds(self):
        return self.repeats() or self.get("minOccurs", "1") != "1"

    def to_xml(self, depth=0, indent="  ", newline="\n"):
        margin = indent * depth
        start = "".join([self.tag, *(f" {k}={quoteattr(v)}" for k, v in self.attrs.items())])
        if not self.children:
            return f"{margin}<{start}/>{newline}"
        content = "".join(child.to_xml(depth + 1, indent, newline) for child in self.children)
        return f"{margin}<{start}>{newline}{content}{margin}</{self.tag}>{newline}"


def read_text(path):
    """Returns the root of an annotated text, without its namespace declaration."""

    def convert(element):
        tag = element.tag.rpartition("}")[2]
        return Node(tag, dict(element.attrib), [convert(child) for child in element])

    return convert(ElementTree.parse(path).getroot())


def snake_case(name):
    """cNvPr gives c_nv_pr, dataPoint3D data_point3_d, likeWP6 like_w_p6."""
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z0-9])", "_", name).lower()


def field_name(node):
    return "character_data" if node.tag == "extension" else node.get("field", node.get("name"))


def field_nodes(definition, definitions, repeated=False):
    """Yields (node, is_repeated) for each field of a definition's message, in field order.

    The node is an element, an attribute, the extension of a simple content, or the definition of
    a group that is referenced with bounds. Everything else contributes its members in place.
    """
    for node in definition.children:
        repeats = repeated or node.repeats()
        if node.tag in ("element", "attribute"):
            yield node, repeats
        elif node.tag == "group" and node.has_bounds():
            yield definitions[node.get("ref")], repeats
        elif node.get("ref"):
            yield from field_nodes(definitions[node.get("ref")], definitions, repeats)
        else:
            if definition.tag == "simpleContent":
                yield node, False
            elif definition.tag == "complexContent":
                yield from field_nodes(definitions[node.get("base")], definitions)
            yield from field_nodes(node, definitions, repeats)


def write_if_changed(path, content):
    """Leaves a file that already holds `content` untouched, so that nothing is built again."""
    path = Path(path)
    data = content.encode()
    if not path.exists() or path.read_bytes() != data:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
