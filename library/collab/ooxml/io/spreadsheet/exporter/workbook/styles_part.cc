#include "collab/ooxml/io/spreadsheet/exporter/workbook/styles_part.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/store/xf_store.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/named_formats.h"
#include "collab/ooxml/package/spreadsheet_names.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kEngPrefix = "[ENG]";
constexpr std::string_view kDefaultTableStyle = "TableStyleMedium2";
constexpr std::string_view kDefaultPivotStyle = "PivotStyleLight16";
// The built-in cell style of unformatted cells.
constexpr std::string_view kNormalStyleName = "Normal";
constexpr int32_t kNormalBuiltinId = 0;

// An odd run of backslashes at the end escapes nothing, which a reader refuses: the last one goes.
// The first character is never counted. A leading "[ENG]" is no format token.
void RepairFormatCode(std::string& code) {
  if (code.size() >= 2) {
    size_t backslashes = 0;
    for (size_t i = code.size() - 1; i >= 1 && code[i] == '\\'; --i) ++backslashes;
    if (backslashes % 2 == 1) code.pop_back();
  }
  if (code.starts_with(kEngPrefix)) code.erase(0, kEngPrefix.size());
}

// The index of the stored entry equal to `entry`, by their encodings.
template <typename T>
std::optional<int32_t> IndexOf(std::span<const T> entries, const T& entry) {
  const std::string wanted = entry.SerializePartialAsString();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].SerializePartialAsString() == wanted) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

void RepairDiagonal(model::CTBorderSml& border) {
  if (border.has_diagonal_up_pr()) {
    *border.mutable_diagonal() = border.diagonal_up_pr();
    border.mutable_diagonal_up()->set_value(true);
  }
  if (border.has_diagonal_down_pr()) {
    *border.mutable_diagonal() = border.diagonal_down_pr();
    border.mutable_diagonal_down()->set_value(true);
  }
}

void KeepAsStored(google::protobuf::Message&) {}

// A fill of neither kind paints nothing: it is written as the pattern "none", since some readers
// refuse an empty fill element.
void RepairEmptyFill(model::CTFillSml& fill) {
  if (!fill.has_pattern_fill() && !fill.has_gradient_fill()) {
    fill.mutable_pattern_fill()->set_pattern_type(model::STPatternType_none);
  }
}

// The built-in entries, the first replaced by `first` when there is one, then the stored ones,
// repaired. Only the stored ones: a default format and a built-in entry are written as they are.
template <typename T, typename Repair = void (*)(google::protobuf::Message&)>
void AppendEntries(std::vector<T> defaults, const T* first, std::span<const T> stored,
                   google::protobuf::RepeatedPtrField<T>& list, Repair repair = KeepAsStored) {
  if (first != nullptr) defaults[0] = *first;
  for (T& entry : defaults) *list.Add() = std::move(entry);
  for (const T& entry : stored) {
    T* copy = list.Add();
    *copy = entry;
    repair(*copy);
  }
}

// The built-in id that the number format of a default format goes out as, or -1: as BareIdOf, for
// a code alone, which the model holds for a file that named the id alone; a code that the file
// spelled out keeps the file's id beside it and goes out spelled out, whatever built-in code it is.
int32_t StyleBareIdOf(const model::CTNumFmtSml& num_fmt) {
  return num_fmt.has_num_fmt_id() ? -1 : BareIdOf(num_fmt.format_code().value());
}

// The cell style format of a default format; nothing when it sets none of its parts.
std::optional<model::CTXf> CellStyleXf(const model::CTDxf& format, const StoreFormats& store) {
  model::CTXf xf;
  bool any = false;
  if (format.has_num_fmt()) {
    const model::CTNumFmtSml& num_fmt = format.num_fmt();
    const int32_t bare = StyleBareIdOf(num_fmt);
    xf.mutable_num_fmt_id()->set_value(bare >= 0 ? bare : num_fmt.num_fmt_id().value());
    any = true;
  }
  if (format.has_font()) {
    const std::optional<int32_t> id = IndexOf(store.fonts, format.font());
    xf.mutable_font_id()->set_value(id ? *id + kDefaultFontCount : 0);
    any = true;
  }
  if (format.has_fill()) {
    const std::optional<int32_t> id = IndexOf(store.fills, format.fill());
    xf.mutable_fill_id()->set_value(id ? *id + kDefaultFillCount : 0);
    any = true;
  }
  if (format.has_border()) {
    const std::optional<int32_t> id = IndexOf(store.borders, format.border());
    xf.mutable_border_id()->set_value(id ? *id + kDefaultBorderCount : 0);
    any = true;
  }
  if (format.has_alignment()) {
    *xf.mutable_alignment() = format.alignment();
    any = true;
  }
  if (format.has_protection()) {
    *xf.mutable_protection() = format.protection();
    any = true;
  }
  if (!any) return std::nullopt;
  // Those still absent are written as 0.
  xf.mutable_border_id();
  xf.mutable_fill_id();
  xf.mutable_font_id();
  xf.mutable_xf_id();
  return xf;
}

// The number formats that go out otherwise than the store holds them
// (core::sheet::IsBuildinNumberFormatWrittenBare): a built-in id whose code means something else
// to other readers as a custom format of the model's code, under an id of its own past the store's
// custom ids, so that every reader shows the code that the model shows; and a custom format of
// such a code, which the model holds for a file that named the id alone, as that id alone again.
class BuiltinCodes {
 public:
  explicit BuiltinCodes(std::span<const model::CTNumFmtSml> custom)
      : first_free_id_(core::sheet::NumberFormatStore::kFirstCustomId +
                       static_cast<int32_t>(custom.size())) {
    bare_ids_.reserve(custom.size());
    for (const model::CTNumFmtSml& format : custom) {
      bare_ids_.push_back(BareIdOf(format.format_code().value()));
    }
  }

  // Whether the custom format at `position` of the store's list goes out as a built-in id.
  bool IsWrittenBare(size_t position) const { return bare_ids_[position] >= 0; }

  // The id to write for a built-in one, marking it to be listed when it is written with its code.
  void Rewrite(google::protobuf::Int32Value& id) {
    const int32_t stored = id.value();
    if (stored < 0 || stored >= core::sheet::kBuildinNumberFormatCount ||
        core::sheet::IsBuildinNumberFormatWrittenBare(stored)) {
      return;
    }
    used_[stored] = true;
    id.set_value(first_free_id_ + stored);
  }

  // The same for an id of the store, built-in or custom.
  void RewriteStored(google::protobuf::Int32Value& id) {
    const int64_t position = int64_t{id.value()} - core::sheet::NumberFormatStore::kFirstCustomId;
    if (position < 0) return Rewrite(id);
    if (position < static_cast<int64_t>(bare_ids_.size()) && bare_ids_[position] >= 0) {
      id.set_value(bare_ids_[position]);
    }
  }

  // Appends one format for each id that Rewrite changed, in the order of the ids.
  void AppendUsed(model::CTNumFmts& num_fmts) const {
    for (int32_t id = 0; id < core::sheet::kBuildinNumberFormatCount; ++id) {
      if (!used_[id]) continue;
      model::CTNumFmtSml& format = *num_fmts.add_num_fmt();
      format.mutable_num_fmt_id()->set_value(first_free_id_ + id);
      format.mutable_format_code()->set_value(std::string(core::sheet::kBuildinNumberFormats[id]));
    }
  }

 private:
  int32_t first_free_id_;
  std::vector<int32_t> bare_ids_;  // By position in the store's list; -1 for a custom code.
  std::array<bool, core::sheet::kBuildinNumberFormatCount> used_{};
};

void ShiftIndex(google::protobuf::Int32Value* id, bool present, int offset) {
  id->set_value(present ? id->value() + offset : 0);
}

}  // namespace

void ExportStoreFormats(const StoreFormats& store, model::CTStylesheet& stylesheet) {
  model::CTNumFmts& num_fmts = *stylesheet.mutable_num_fmts();
  BuiltinCodes builtin_codes(store.num_fmts);
  for (size_t i = 0; i < store.num_fmts.size(); ++i) {
    if (builtin_codes.IsWrittenBare(i)) continue;
    model::CTNumFmtSml* copy = num_fmts.add_num_fmt();
    *copy = store.num_fmts[i];
    if (copy->has_format_code()) RepairFormatCode(*copy->mutable_format_code()->mutable_value());
  }

  const model::CTDxf* first = store.default_formats.empty() ? nullptr : &store.default_formats[0];
  const bool font = first != nullptr && first->has_font();
  const bool fill = first != nullptr && first->has_fill();
  const bool border = first != nullptr && first->has_border();
  model::CTFontsSml& fonts = *stylesheet.mutable_fonts();
  AppendEntries(CreateDefaultFonts(), font ? &first->font() : nullptr, store.fonts,
                *fonts.mutable_font());
  fonts.mutable_count()->set_value(fonts.font_size());
  model::CTFills& fills = *stylesheet.mutable_fills();
  std::optional<model::CTFillSml> first_fill;
  if (fill) RepairEmptyFill(first_fill.emplace(first->fill()));
  AppendEntries(CreateDefaultFills(), first_fill ? &*first_fill : nullptr, store.fills,
                *fills.mutable_fill(), RepairEmptyFill);
  fills.mutable_count()->set_value(fills.fill_size());
  model::CTBorders& borders = *stylesheet.mutable_borders();
  AppendEntries(CreateDefaultBorders(), border ? &first->border() : nullptr, store.borders,
                *borders.mutable_border(), RepairDiagonal);
  borders.mutable_count()->set_value(borders.border_size());

  model::CTCellStyleXfs& style_xfs = *stylesheet.mutable_cell_style_xfs();
  std::optional<NamedNumberFormats> store_named;
  NamedNumberFormats& named =
      store.named_formats != nullptr ? *store.named_formats : store_named.emplace(store.num_fmts);
  for (const model::CTDxf& format : store.default_formats) {
    if (std::optional<model::CTXf> xf = CellStyleXf(format, store)) {
      // A format with a code has its id from it, which the part lists.
      const std::string& code = format.num_fmt().format_code().value();
      if (xf->has_num_fmt_id() && code.empty()) {
        builtin_codes.Rewrite(*xf->mutable_num_fmt_id());
      } else if (xf->has_num_fmt_id() && StyleBareIdOf(format.num_fmt()) < 0) {
        xf->mutable_num_fmt_id()->set_value(named.IdOf(code));
      }
      *style_xfs.add_xf() = std::move(*xf);
    }
  }
  if (style_xfs.xf_size() == 0) *style_xfs.add_xf() = CreateDefaultXfs()[0];

  model::CTCellXfs& cell_xfs = *stylesheet.mutable_cell_xfs();
  std::vector<model::CTXf> default_xfs = CreateDefaultXfs();
  // A cell without a format of its own shows the workbook's normal style where it has one, as
  // its file did, rather than the built-in vertical centring.
  if (first != nullptr) {
    if (first->has_alignment()) {
      *default_xfs[0].mutable_alignment() = first->alignment();
    } else {
      default_xfs[0].clear_alignment();
    }
  }
  for (model::CTXf& xf : default_xfs) *cell_xfs.add_xf() = std::move(xf);
  const model::CTXf& first_style = style_xfs.xf(0);
  for (const model::CTXf& stored : store.xfs) {
    model::CTXf* xf = cell_xfs.add_xf();
    *xf = stored;
    ShiftIndex(xf->mutable_fill_id(), stored.has_fill_id(), kDefaultFillCount);
    ShiftIndex(xf->mutable_font_id(), stored.has_font_id(), kDefaultFontCount);
    ShiftIndex(xf->mutable_xf_id(), stored.has_xf_id(), kDefaultXfCount);
    ShiftIndex(xf->mutable_border_id(), stored.has_border_id(), kDefaultBorderCount);
    if (xf->has_num_fmt_id()) builtin_codes.RewriteStored(*xf->mutable_num_fmt_id());
    if (!xf->has_alignment() && first_style.has_alignment()) {
      *xf->mutable_alignment() = first_style.alignment();
    }
  }
  cell_xfs.mutable_count()->set_value(cell_xfs.xf_size());
  builtin_codes.AppendUsed(num_fmts);
  for (const model::CTNumFmtSml& format : named.own_formats()) {
    model::CTNumFmtSml* copy = num_fmts.add_num_fmt();
    *copy = format;
    RepairFormatCode(*copy->mutable_format_code()->mutable_value());
  }
  num_fmts.mutable_count()->set_value(num_fmts.num_fmt_size());

  // Readers take the first cell style format for the look of unformatted cells only where the
  // normal style names it; without it LibreOffice draws them in its own default font.
  model::CTCellStyles& cell_styles = *stylesheet.mutable_cell_styles();
  model::CTCellStyle& normal = *cell_styles.add_cell_style();
  normal.mutable_name()->set_value(std::string(kNormalStyleName));
  normal.mutable_xf_id()->set_value(0);
  normal.mutable_builtin_id()->set_value(kNormalBuiltinId);
  cell_styles.mutable_count()->set_value(cell_styles.cell_style_size());
}

std::optional<int32_t> RegisterDxf(const model::CTDxf* dxf, model::CTStylesheet& stylesheet,
                                   WorkbookExtra& extra) {
  if (dxf == nullptr) return std::nullopt;
  if (std::optional<int32_t> id = extra.GetDxfId(*dxf)) return id;
  *stylesheet.mutable_dxfs()->add_dxf() = *dxf;
  return extra.AddDxf(*dxf);
}

void RegisterAutoFilterDxfs(const model::CTAutoFilter& filter, model::CTStylesheet& stylesheet,
                            WorkbookExtra& extra) {
  for (const model::CTFilterColumn& column : filter.filter_column()) {
    for (const model::CTColorFilter& color : column.color_filters()) {
      if (color.has_dxf()) RegisterDxf(&color.dxf(), stylesheet, extra);
    }
  }
  for (const model::CTSortCondition& condition : filter.sort_state().sort_condition()) {
    if (condition.has_dxf()) RegisterDxf(&condition.dxf(), stylesheet, extra);
  }
}

void RegisterTableDxfs(const model::CTTableSml& table, model::CTStylesheet& stylesheet,
                       WorkbookExtra& extra) {
  const auto present = [](bool has, const model::CTDxf& dxf) { return has ? &dxf : nullptr; };
  RegisterDxf(present(table.has_header_row_dxf(), table.header_row_dxf()), stylesheet, extra);
  RegisterDxf(present(table.has_data_dxf(), table.data_dxf()), stylesheet, extra);
  RegisterDxf(present(table.has_totals_row_dxf(), table.totals_row_dxf()), stylesheet, extra);
  RegisterDxf(present(table.has_header_row_border_dxf(), table.header_row_border_dxf()), stylesheet,
              extra);
  RegisterDxf(present(table.has_table_border_dxf(), table.table_border_dxf()), stylesheet, extra);
  RegisterDxf(present(table.has_totals_row_border_dxf(), table.totals_row_border_dxf()), stylesheet,
              extra);
  for (const model::CTTableColumn& column : table.table_columns().table_column()) {
    RegisterDxf(present(column.has_data_dxf(), column.data_dxf()), stylesheet, extra);
    RegisterDxf(present(column.has_header_row_dxf(), column.header_row_dxf()), stylesheet, extra);
    RegisterDxf(present(column.has_totals_row_dxf(), column.totals_row_dxf()), stylesheet, extra);
  }
}

void ExportTableStyles(std::span<const model::CTTableStyleSml* const> styles, bool any_styles,
                       model::CTStylesheet& stylesheet, WorkbookExtra& extra) {
  if (!any_styles) return;
  model::CTTableStyles& list = *stylesheet.mutable_table_styles();
  for (const model::CTTableStyleSml* style : styles) {
    if (IsBuildInName(style->name().value())) continue;
    model::CTTableStyleSml* copy = list.add_table_style();
    *copy = *style;
    if (copy->table_style_element_size() == 0) continue;
    copy->mutable_count()->set_value(copy->table_style_element_size());
    for (model::CTTableStyleElement& element : *copy->mutable_table_style_element()) {
      if (!element.has_dxf()) continue;
      element.mutable_dxf_id()->set_value(*RegisterDxf(&element.dxf(), stylesheet, extra));
    }
  }
  list.mutable_count()->set_value(list.table_style_size());
  list.mutable_default_table_style()->set_value(std::string(kDefaultTableStyle));
  list.mutable_default_pivot_style()->set_value(std::string(kDefaultPivotStyle));
}

void FinishDxfs(model::CTStylesheet& stylesheet) {
  if (stylesheet.dxfs().dxf_size() > 0) {
    stylesheet.mutable_dxfs()->mutable_count()->set_value(stylesheet.dxfs().dxf_size());
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
