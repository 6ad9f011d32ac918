"""What tests compare of workbooks that openpyxl reads."""

import warnings

import openpyxl


def style_text(thing):
    """The resolved format of a cell, row or column, as text."""
    return "|".join(repr(part) for part in (thing.font, thing.fill, thing.border,
                                             thing.number_format, thing.alignment,
                                             thing.protection))


def first_difference(expected, found, where=""):
    """The first place where two nested dicts of reads differ, as text, or None."""
    if isinstance(expected, dict) and isinstance(found, dict):
        for key in sorted(set(expected) | set(found), key=str):
            if key not in expected or key not in found:
                return f"{where}/{key}: {expected.get(key)!r} != {found.get(key)!r}"
            difference = first_difference(expected[key], found[key], f"{where}/{key}")
            if difference is not None:
                return difference
        return None
    return None if expected == found else f"{where}: {expected!r} != {found!r}"


def lines(dimensions, fields, plain):
    """The properties of each row or column that has any beyond the default, by index."""
    found = {}
    # A row or column may name a style of its own that means the default one: openpyxl reads it
    # as styled, by the number that names it.
    blank = style_text(openpyxl.Workbook().active["A1"])
    for key, dimension in dimensions.items():
        style = style_text(dimension) if dimension.has_style else ""
        state = tuple(getattr(dimension, name) for name in fields) + (
            "" if style == blank else style,)
        if state == plain:
            continue
        first = getattr(dimension, "min", None) or dimension.index
        last = getattr(dimension, "max", None) or first
        if isinstance(first, str):
            first = last = openpyxl.utils.column_index_from_string(first)
        for index in range(first, last + 1):
            found[index] = state
    return found


def read(path):
    """What a user sees of the workbook at `path`, as a dict of comparable parts: sheets and names,
    and for each sheet its cells (values, styles, hyperlinks, comments), merges, validations,
    conditional formats, row and column properties, view, tables and pivot table places."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    blank = style_text(openpyxl.Workbook().active["A1"])
    seen = {"sheets": [(sheet.title, sheet.sheet_state) for sheet in book.worksheets],
            "names": sorted((name.name, str(name.attr_text))
                            for name in book.defined_names.definedName)}
    for sheet in book.worksheets:
        cells = {}
        # The stored cells only: an open row or column format can name millions of empty ones.
        for cell in sheet._cells.values():
            state = (cell.value, style_text(cell),
                     cell.hyperlink.location if cell.hyperlink is not None else None,
                     cell.comment.text if cell.comment is not None else None)
            if state != (None, blank, None, None):
                cells[cell.coordinate] = state
        view = sheet.sheet_view
        seen[sheet.title] = {
            "cells": cells,
            "merges": sorted(str(merged) for merged in sheet.merged_cells.ranges),
            "validations": sorted((str(rule.sqref), rule.type, rule.formula1, rule.formula2)
                                  for rule in sheet.data_validations.dataValidation),
            "formats": sorted((str(ranges.sqref), rule.type, rule.priority, rule.operator,
                               tuple(rule.formula or ()))
                              for ranges in sheet.conditional_formatting for rule in ranges.rules),
            "columns": lines(sheet.column_dimensions, ("width", "hidden", "outlineLevel"),
                             (13.0, False, 0, "")),
            "rows": lines(sheet.row_dimensions, ("ht", "hidden", "outlineLevel"),
                          (None, False, 0, "")),
            "view": (sheet.freeze_panes, view.showGridLines),
            "tables": sorted((table.name, table.ref) for table in sheet.tables.values()),
            "pivots": sorted(pivot.location.ref for pivot in sheet._pivots),
        }
    return seen
