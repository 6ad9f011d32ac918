"""Reads a folder of published XML schemas."""

from pathlib import Path
from xml.etree import ElementTree

from dialect import UNBOUNDED, XSD_URI, Node, SchemaError
from namespaces import BY_PREFIX, NAMESPACES

_PREFIX_OF_URI = {namespace.uri: namespace.prefix for namespace in NAMESPACES} | {XSD_URI: "xsd"}
_NAME_ATTRIBUTES = ("type", "base", "ref", "itemType", "memberTypes")
_IGNORED_TAGS = ("annotation", "import", "include", "anyAttribute")
_DEFINITION_TAGS = ("complexType", "simpleType", "group", "attributeGroup")


class Schemas:
    """Everything that the schemas declare at their top level, by name ("w:CT_P").

    Every reference inside the nodes carries our prefix for its namespace, whichever the file used.
    """

    def __init__(self, folder):
        self.definitions = {}
        self.elements = {}
        self.attributes = {}
        self.attribute_forms = {}  # By prefix.
        for path in sorted(Path(folder).rglob("*.xsd")):
            self._read(path)
        if not self.definitions:
            raise SchemaError(f"no schemas in {folder}")

    def _read(self, path):
        prefixes = {"xml": "xml"}
        events = ElementTree.iterparse(path, ["start-ns"])
        for _, (prefix, uri) in events:
            prefixes.setdefault(prefix, _PREFIX_OF_URI.get(uri))
        root = events.root
        own = _PREFIX_OF_URI.get(root.get("targetNamespace"))
        if own not in BY_PREFIX:
            return
        prefixes.setdefault("", own)
        if form := root.get("attributeFormDefault"):
            self.attribute_forms[own] = form
        tables = {"element": self.elements, "attribute": self.attributes}
        tables |= dict.fromkeys(_DEFINITION_TAGS, self.definitions)
        for node in _convert(root, prefixes).children:
            tables[node.tag][f"{own}:{node.get('name')}"] = node


def _convert(element, prefixes):
    node = Node(element.tag.rpartition("}")[2], dict(element.attrib))
    for key in _NAME_ATTRIBUTES:
        if key in node.attrs:
            names = (name.rpartition(":") for name in node.get(key).split())
            node.attrs[key] = " ".join(f"{prefixes[p]}:{local}" for p, _, local in names)
    if node.get("maxOccurs") == "unbounded":
        node.attrs["maxOccurs"] = UNBOUNDED
    children = (child for child in element if child.tag.rpartition("}")[2] not in _IGNORED_TAGS)
    node.children = [_convert(child, prefixes) for child in children]
    return node


def prefix_of(name):
    return name.partition(":")[0]


def local_of(name):
    return name.rpartition(":")[2]
