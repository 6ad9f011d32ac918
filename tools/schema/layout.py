"""Decides which .proto file holds each type.

Files may not import one another in a cycle, and a process builds the descriptors of a whole file
at a time. So a package keeps a file of its own for the types that stand alone, and gives up:

  nested.proto              the content that nests: paragraphs, tables, drawings, text boxes
  word, sheet, slide.proto  what holds such content. Each imports its whole family.
  PACKAGE_shared.proto      the sheet or slide types that word types refer to

Files that would still import one another become one, named after the largest.
"""

from collections import Counter, defaultdict
from dataclasses import dataclass, field

from namespaces import FAMILY_OF_PACKAGE, WORD

_NESTED = "nested"
FAMILIES = sorted(set(FAMILY_OF_PACKAGE.values()))


@dataclass
class ProtoFile:
    types: list = field(default_factory=list)
    imports: set = field(default_factory=set)
    # Imported without a field that needs them, and offered to whoever imports this file.
    public_imports: set = field(default_factory=set)


def _reachable(graph, starts):
    seen = set(starts)
    pending = list(seen)
    while pending:
        found = graph[pending.pop()] - seen
        seen |= found
        pending += found
    return seen


def _reversed(graph):
    result = {node: set() for node in graph}
    for node, targets in graph.items():
        for target in targets:
            result[target].add(node)
    return result


def _cycle_around(graph, node):
    return _reachable(graph, [node]) & _reachable(_reversed(graph), [node])


def _first_placement(types, graph):
    nested = _cycle_around(graph, "CTP")
    holders = _reachable(_reversed(graph), nested)
    family = {name: FAMILY_OF_PACKAGE[definition.package] for name, definition in types.items()}
    word_needs = _reachable(graph, [name for name in types if family[name] == WORD])

    def place(name):
        if name in nested:
            return _NESTED
        if name in holders:
            return WORD if name in word_needs else family[name]
        is_borrowed = name in word_needs and family[name] != WORD
        return types[name].package + ("_shared" if is_borrowed else "")

    return {name: place(name) for name in types}


def _merge_cycles(home, graph):
    imports = defaultdict(set)
    for name, targets in graph.items():
        imports[home[name]] |= {home[target] for target in targets}
    sizes = Counter(home.values())
    merged = {file: max(sorted(_cycle_around(imports, file)), key=sizes.get) for file in sizes}
    return {name: merged[file] for name, file in home.items()}


def lay_out(messages, enums):
    """Returns the files by name, without ".proto"."""
    types = enums | messages
    uses = {name: set() for name in enums}
    uses |= {name: {f.type for f in m.fields} & types.keys() for name, m in messages.items()}
    graph = uses | {name: uses[name] | set(m.companions) for name, m in messages.items()}
    home = _merge_cycles(_first_placement(types, graph), graph)

    files = defaultdict(ProtoFile)
    for name, definition in types.items():
        file = files[home[name]]
        file.types.append(definition)
        file.imports |= {home[target] for target in uses[name]}
        file.public_imports |= {home[target] for target in graph[name]}
    for file in files.values():
        file.public_imports -= file.imports

    word_files = _reachable({name: f.imports | f.public_imports for name, f in files.items()}, [
        home[name] for name, t in types.items() if FAMILY_OF_PACKAGE[t.package] == WORD])
    files[WORD].public_imports |= word_files
    for name, definition in types.items():
        family = FAMILY_OF_PACKAGE[definition.package]
        files[family].public_imports |= {WORD, home[name]}
    for name, file in files.items():
        file.public_imports.discard(name)
        file.imports -= file.public_imports | {name}
    return dict(sorted(files.items()))
