// The styles part of an exported workbook, built from plain lists so that the styles visitor only
// gathers them. Built-in entries come first (default_formats.h); the differential formats are
// registered in the WorkbookExtra under their positions in the part's list, which the later parts
// refer to.
#pragma once

#include <span>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/workbook/named_formats.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The workbook's format store, its lists in index order, and its list of default formats.
struct StoreFormats {
  std::span<const model::CTNumFmtSml> num_fmts;  // Only the custom formats, ids from 300 up.
  std::span<const model::CTFontSml> fonts;
  std::span<const model::CTFillSml> fills;
  std::span<const model::CTBorderSml> borders;
  std::span<const model::CTXf> xfs;
  std::span<const model::CTDxf> default_formats;
  // The formats that other parts name by code, which the codes of the cell style formats join;
  // null for those alone. Built over `num_fmts`.
  NamedNumberFormats* named_formats = nullptr;
};

// The number formats, fonts, fills, borders, cell style formats and cell formats. The first
// default format's font, fill and border stand in for the first built-in ones. A cell format or
// cell style format of a built-in id that is not written bare
// (core::sheet::IsBuildinNumberFormatWrittenBare) refers to a custom format of that code instead,
// listed after the store's own, so that other readers show what the model shows; a cell format of a
// custom format with such a code, which the model holds for a file that named the id alone, refers
// to that id alone, and the custom format is not listed. A cell style format spelled out with a
// code refers to the format that `named_formats` gives that code; those listed under ids of their
// own come last.
void ExportStoreFormats(const StoreFormats& store, model::CTStylesheet& stylesheet);

// Appends `dxf` to the part's list and registers it, unless it is null or an equal one is
// registered; returns its index, or nothing for null.
std::optional<int32_t> RegisterDxf(const model::CTDxf* dxf, model::CTStylesheet& stylesheet,
                                   WorkbookExtra& extra);
// The formats of the colour filters of each filter column, then those of the sort conditions.
void RegisterAutoFilterDxfs(const model::CTAutoFilter& filter, model::CTStylesheet& stylesheet,
                            WorkbookExtra& extra);
// The table's own formats, then those of its columns in order.
void RegisterTableDxfs(const model::CTTableSml& table, model::CTStylesheet& stylesheet,
                       WorkbookExtra& extra);
// The table styles that are not built in, each element pointing at its registered format; with
// `any_styles` false no element is written at all.
void ExportTableStyles(std::span<const model::CTTableStyleSml* const> styles, bool any_styles,
                       model::CTStylesheet& stylesheet, WorkbookExtra& extra);
// Sets the count of the differential formats, when there are any.
void FinishDxfs(model::CTStylesheet& stylesheet);

}  // namespace brevane::docs::ooxml::exporter::sheet
