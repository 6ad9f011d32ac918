"""Reads the tables that complete the texts. Their syntax is in docs/schema.md."""

import json
import re
from dataclasses import dataclass, field
from typing import NamedTuple

from dialect import SchemaError

_VALUE = re.compile(r'(\w+)(?:=("[^"]*")|@(\d+))?\s*')
_FIELD = re.compile(r"(\d+) (-|\w+)(?: (repeated )?(\w+))?")


class EnumValue(NamedTuple):
    name: str
    number: int
    literal: str | None  # None when the name spells it.


class Field(NamedTuple):
    number: int
    name: str  # "-" for a retired number.
    type: str | None  # None for a field that the texts describe.
    label: str = ""  # "", "repeated" or "map".


@dataclass
class Enum:
    name: str
    package: str
    values: list = field(default_factory=list)


@dataclass
class Message:
    name: str
    package: str
    fields: list = field(default_factory=list)
    # Types that must be linked with this one although no field has them.
    companions: list = field(default_factory=list)


class Tables:
    def __init__(self, paths):
        self.enums = {}
        self.messages = {}  # Those that no text describes.
        self.amendments = {}  # Fields by the name of a message that a text describes.
        self._package = None
        self._current = None
        for path in paths:
            for number, line in enumerate(path.read_text().splitlines(), 1):
                try:
                    self._read_line(re.sub(r"\s*#.*", "", line))
                except ValueError as error:
                    raise SchemaError(f"{path}:{number}: {error}") from None

    def _read_line(self, line):
        if line.startswith(" ") and isinstance(self._current, Enum):
            _read_values(line.strip(), self._current.values)
        elif line.startswith(" ") and self._current is not None:
            self._current.append(_read_field(line.strip()))
        elif line:
            self._read_heading(*line.split(maxsplit=1))

    def _read_heading(self, kind, name=""):
        if name in self.enums or name in self.messages:
            raise ValueError(f"{name} is defined twice")
        if kind == "package":
            self._package, self._current = name, None
        elif kind == "enum":
            self._current = self.enums[name] = Enum(name, self._package)
        elif kind == "message":
            self._current = self.messages.setdefault(name, Message(name, self._package)).fields
        elif kind == "amend":
            self._current = self.amendments.setdefault(name, [])
        else:
            raise ValueError(f"unknown heading {kind}")


def _read_values(text, values):
    if _VALUE.sub("", text):
        raise ValueError("malformed enum value")
    for name, literal, alias in _VALUE.findall(text):
        number = int(alias) if alias else max((v.number for v in values), default=0) + 1
        values.append(EnumValue(name, number, json.loads(literal) if literal else None))


def _read_field(text):
    match = _FIELD.fullmatch(text)
    if not match:
        raise ValueError("malformed field")
    number, name, repeated, type_name = match.groups()
    return Field(int(number), name, type_name, "repeated" if repeated else "")
