"""Brings the published schemas into one regular form and applies the departures to them.

Afterwards every type has a name of the form "prefix:CT_Name", and every element and attribute has
a name and a type of its own; the name has a prefix if it is a top-level one.
"""

import departures
from dialect import Node, SchemaError
from published import local_of, prefix_of

_TYPE_KINDS = {"complexType": "CT", "simpleType": "ST"}


def reshape(schemas):
    definitions = schemas.definitions
    definitions.update(departures.ADDED_DEFINITIONS)
    _edit_content(definitions)
    _extract_choice_groups(definitions)
    _inline_groups(definitions)
    for name in departures.PROPERTY_SETS:
        members = definitions[name].children[0].find_all("element")
        if order := departures.PROPERTY_ORDERS.get(name):
            members.sort(key=lambda member: order.split().index(member.get("name")))
        definitions[name].children[0] = Node("all", {}, members)
    aliases = departures.TYPE_ALIASES | _rename_ink_types(definitions)
    _name_anonymous_types(schemas)
    _resolve_references(schemas, aliases)


def _member(definition, name):
    """Returns the parent and the index of an element or a reference."""
    for parent in definition.walk():
        for index, node in enumerate(parent.children):
            if name in (node.get("name"), node.get("ref")):
                return parent, index
    raise SchemaError(f"{definition.get('name')} has no member {name}")


def _edit_content(definitions):
    for name, content in departures.WILDCARD_CONTENT.items():
        definition = definitions[name]
        holder = definition.parent_of(definition.find_all("any")[0])
        siblings = definition.parent_of(holder).children
        siblings[siblings.index(holder)] = content
    for name, member, particles in departures.INSERTED_PARTICLES:
        parent, index = _member(definitions[name], member)
        parent.children[index + 1:index + 1] = particles
    for name, member, particle in departures.REPLACED_PARTICLES:
        parent, index = _member(definitions[name], member)
        parent.children[index] = particle
    for name, attributes in departures.ADDED_ATTRIBUTES.items():
        definitions[name].children += attributes
    for name, literals in departures.ADDED_LITERALS.items():
        definitions[name].children[0].children += departures.enumeration(*literals).find_all(
            "enumeration")


def _extract_choice_groups(definitions):
    for name, groups in departures.CHOICE_GROUPS.items():
        choices = [node for node in definitions[name].find_all("choice") if node.repeats()]
        for group, choice in zip(groups, choices, strict=True):
            group = f"{prefix_of(name)}:{group}"
            definitions[group] = Node("group", {}, [Node("choice", {}, choice.children)])
            choice.tag, choice.children = "group", []
            choice.attrs["ref"] = group


def _inline_groups(definitions):
    for definition in definitions.values():
        for node in definition.find_all("group"):
            target = node.get("ref")
            optional = target in departures.INLINED_WHEN_OPTIONAL and not node.repeats()
            if optional or target in departures.ALWAYS_INLINED:
                node.attrs = {"ref": target}


def _capitalised(name):
    return name[0].upper() + name[1:]


def _rename_ink_types(definitions):
    """InkML's "brush.type" becomes "CT_Brush". Returns the new names by the old."""
    renamed = {}
    for name in [name for name in definitions if prefix_of(name) == "inkml"]:
        if name.endswith(".type"):
            stem = _capitalised(local_of(name).removesuffix(".type"))
            renamed[name] = f"inkml:{_TYPE_KINDS[definitions[name].tag]}_{stem}"
            definitions[renamed[name]] = definitions.pop(name)
    return renamed


def _name_anonymous_types(schemas):
    """Names such a type after its member; that of a "type" attribute after its owner too."""
    for owner, definition in [*schemas.definitions.items(), *schemas.attributes.items()]:
        for member in definition.find_all("element") + definition.find_all("attribute"):
            if not member.children or prefix_of(owner) == "mathml":
                continue
            stem = _capitalised(member.get("name"))
            if stem == "Type":
                stem = owner.rpartition("_")[2] + stem
            anonymous = member.children.pop()
            if anonymous.tag == "simpleType" and owner == "xml:lang":
                continue
            member.attrs["type"] = f"{prefix_of(owner)}:{_TYPE_KINDS[anonymous.tag]}_{stem}"
            schemas.definitions[member.get("type")] = anonymous


def _resolve_references(schemas, aliases):
    def resolve(name):
        name = aliases.get(name, name)
        # The extension schemas look for some shared simple types where ECMA-376 first had them.
        shared = f"s:{local_of(name)}"
        is_moved = name not in schemas.definitions and shared in schemas.definitions
        return shared if is_moved else name

    top_level = {"element": schemas.elements, "attribute": schemas.attributes}
    for definition in schemas.definitions.values():
        for node in definition.walk():
            # A reference that leads nowhere is in a type that is not mirrored, or fails there.
            if target := top_level.get(node.tag, {}).get(node.get("ref")):
                node.attrs["name"] = node.attrs.pop("ref")
                node.attrs["type"] = target.get("type", "xsd:string")
            for key in ("type", "base", "memberTypes"):
                if key in node.attrs:
                    node.attrs[key] = " ".join(map(resolve, node.get(key).split()))
