"""The rule by which a definition of the texts becomes a message."""

from dialect import SchemaError, field_name, field_nodes
from tables import Field, Message

DUMMY_BASE = "dummy_base_deprecated"
_DUMMY_BASE_NUMBER = 501

_BUILT_IN_FIELD_TYPES = {
    "xsd:string": "StringValue",
    "xsd:boolean": "BoolValue",
    "xsd:integer": "Int32Value",
    "xsd:uint32": "Int32Value",
    "xsd:double": "DoubleValue",
}

# Any other convType is the name of the message or enum that it stores.
_CONVERSIONS_BY_FIELD_TYPE = {
    "StringValue": "STIdString STString STFontName",
    "BoolValue": "STEmptyCTBoolean STBooleanProperty STOnOff",
    "DoubleValue": "STTwipsMeasurePrecise STCoordinatePrecise",
    "Int32Value":
        "STPercentageDecimal STFixedPercentageDecimal STPositivePercentageDecimal "
        "STPositiveFixedPercentageDecimal STUnqualifiedPercentage STInteger STIntProperty "
        "STFontSize STTextSpacingPercent STTextFontScalePercent STTextScaleDecimal "
        "STHPercentUShort STDepthPercentUShort STGapAmountUShort STOverlapByte STBubbleScaleUInt "
        "STHoleSizeUByte STSecondPieSizeUShort STLblOffsetUShort",
}
_CONVERTED_FIELD_TYPES = {conversion: field_type
                          for field_type, conversions in _CONVERSIONS_BY_FIELD_TYPE.items()
                          for conversion in conversions.split()}


def build_messages(texts, tables):
    """Returns every message by name. `texts` holds the root of each namespace's text."""
    definitions = {node.get("name"): node for root in texts.values() for node in root.children}
    mapped_groups = {node.get("ref") for root in texts.values()
                     for node in root.find_all("group") if node.has_bounds()}
    messages = {}
    for namespace, root in texts.items():
        for definition in root.children:
            name = definition.get("name")
            if definition.tag == "complexType" or name in mapped_groups | tables.amendments.keys():
                messages[name] = _message(definition, namespace.package, definitions, tables)
    if unknown := tables.amendments.keys() - messages.keys():
        raise SchemaError(f"no text defines the amended {', '.join(sorted(unknown))}")
    return messages | tables.messages


def _message(definition, package, definitions, tables):
    message = Message(definition.get("name"), package)
    described = []
    for node, repeated in field_nodes(definition, definitions):
        label = "map" if node.get("mapByKey") else "repeated" if repeated else ""
        described.append(Field(0, field_name(node), _field_type(node, tables.enums), label))
        if node.get("convType") and node.get("type") in definitions:
            message.companions.append(node.get("type"))
    message.fields = _number(message.name, described, tables.amendments.get(message.name, []))
    for content in definition.find_all("complexContent"):
        base = content.children[0].get("base")
        message.fields.append(Field(_DUMMY_BASE_NUMBER, DUMMY_BASE, base))
    return message


def _field_type(node, enums):
    if node.tag == "group":
        return node.get("name")
    if conversion := node.get("convType"):
        return _CONVERTED_FIELD_TYPES.get(conversion, conversion)
    name = node.get("type", node.get("base"))
    if name.startswith("ST") and name not in enums:
        return "StringValue"
    return _BUILT_IN_FIELD_TYPES.get(name, name)


def _number(message, described, amendments):
    """Gives each described field its kept number, or else the lowest free pair of numbers."""
    kept = {f.name: f.number for f in amendments if f.type is None and f.name != "-"}
    if unknown := kept.keys() - {f.name for f in described}:
        raise SchemaError(f"{message} has no field {', '.join(sorted(unknown))}")
    fields = [f for f in amendments if f.name not in kept]
    taken = {f.number + offset for f in amendments for offset in _extent(f)}
    number = 1
    for field in described:
        if field.name in kept:
            fields.append(field._replace(number=kept[field.name]))
            continue
        while number in taken or number + 1 in taken:
            number += 1
        fields.append(field._replace(number=number))
        number += 2
    return sorted(fields)


def _extent(field):
    """A field takes its own number and its companion's; a retired number only itself."""
    return (0,) if field.name == "-" else (0, 1)
