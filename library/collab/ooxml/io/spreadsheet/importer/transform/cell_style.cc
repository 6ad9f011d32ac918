#include "collab/ooxml/io/spreadsheet/importer/transform/cell_style.h"

#include <string>
#include <string_view>

#include "collab/core/sheet/store/xf_store.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"

namespace brevane::docs::ooxml::importer::sheet {

std::string NumberFormatCode(const XfManager& styles, int32_t num_fmt_id) {
  std::string code = styles.GetNumFmt(num_fmt_id).format_code().value();
  if (code.empty() && num_fmt_id >= 0 &&
      num_fmt_id < static_cast<int32_t>(std::size(core::sheet::kBuildinNumberFormats))) {
    code = core::sheet::kBuildinNumberFormats[num_fmt_id];
  }
  return code;
}

namespace {

// The built-in id that names a code that the styles part spells out, or -1 where the model keeps
// the code. An id that the export writes bare stands in a file for each reader's own form of it,
// where the file fixed this one: so the code stays a code, which the export spells out again. The
// short date and the short date and time, whose ids 14 and 22 the model shows as "yyyy/m/d" and
// "yyyy/m/d h:mm", take the later ids of the same codes, 71 and 78, which the export spells out;
// General reads alike everywhere and stays 0. Any other built-in code is named by its id, which
// the export spells out, as the model's code for it means that a file named the id alone.
int32_t SpelledOutNumberFormatId(std::string_view code) {
  const int32_t id = core::sheet::GetBuildinNumberFormatIndex(code);
  if (id == 14) return core::sheet::kSpelledOutShortDate;
  if (id == 22) return core::sheet::kSpelledOutShortDateTime;
  if (id > 0 && core::sheet::IsBuildinNumberFormatWrittenBare(id)) return -1;
  return id;
}

// Locked and not hidden, as every cell is unless its format says otherwise.
bool IsDefaultProtection(const model::CTCellProtection& protection) {
  return (!protection.has_locked() || protection.locked().value()) &&
         (!protection.has_hidden() || !protection.hidden().value());
}

}  // namespace

model::CTNumFmtSml ModelNumberFormat(const XfManager& styles, int32_t num_fmt_id) {
  model::CTNumFmtSml format;
  const std::string& spelled_out = styles.GetNumFmt(num_fmt_id).format_code().value();
  if (!spelled_out.empty()) {
    const int32_t built_in = SpelledOutNumberFormatId(spelled_out);
    if (built_in >= 0) {
      format.mutable_num_fmt_id()->set_value(built_in);
    } else {
      format.mutable_format_code()->set_value(spelled_out);
    }
  } else if (num_fmt_id >= 0 && num_fmt_id < core::sheet::kBuildinNumberFormatCount &&
             !core::sheet::IsBuildinNumberFormatWrittenBare(num_fmt_id)) {
    format.mutable_format_code()->set_value(
        std::string(core::sheet::kBuildinNumberFormats[num_fmt_id]));
  } else if (num_fmt_id >= 0 && num_fmt_id < core::sheet::NumberFormatStore::kFirstCustomId) {
    format.mutable_num_fmt_id()->set_value(num_fmt_id);
  }
  return format;
}

void FillCellXf(int32_t index, core::sheet::CellDeltaBuilder& builder,
                const WorkbookCache& workbook) {
  const XfManager& styles = workbook.style_manager;
  const model::CTXf& xf = styles.GetXf(index);
  if (xf.has_font_id()) builder.SetFont(styles.GetFont(xf.font_id().value()));
  if (xf.has_fill_id()) builder.SetFill(styles.GetFill(xf.fill_id().value()));
  if (xf.has_border_id()) builder.SetBorder(styles.GetBorder(xf.border_id().value()));
  if (xf.has_num_fmt_id()) builder.SetNumFmt(ModelNumberFormat(styles, xf.num_fmt_id().value()));
  if (xf.has_alignment()) {
    builder.SetAlignment(xf.alignment());
  } else {
    model::CTCellAlignment bottom;
    bottom.set_vertical(model::STVerticalAlignmentSml_bottom);
    builder.SetAlignment(bottom);
  }
  // An unlocked or hidden cell keeps that for when its sheet is protected.
  if (xf.has_protection() && !IsDefaultProtection(xf.protection())) {
    builder.SetProtection(xf.protection());
  }
  // Text that reads as a number, a date or a formula stays text when it is edited.
  if (xf.quote_prefix().value()) builder.SetQuotePrefix();
}

std::optional<int32_t> ImpliedCellXf(const XfManager& styles) {
  if (styles.style_sheet()->cell_xfs().xf_size() == 0) return std::nullopt;
  const model::CTXf& first = styles.GetXf(0);
  // The normal style is the first cell style format that converts, as the workbook's default
  // formats are made.
  const model::CTXf* normal = nullptr;
  for (const model::CTXf& xf : styles.style_sheet()->cell_style_xfs().xf()) {
    if (Xf2Dxf(styles, xf)) {
      normal = &xf;
      break;
    }
  }
  const model::CTXf built_in = CreateDefaultXfs().front();
  if (normal == nullptr) normal = &built_in;
  // Only what a cell shows counts: its protection does not change its look.
  const auto differs = [](bool has, const auto& ours, const auto& theirs) {
    return has && ours.SerializeAsString() != theirs.SerializeAsString();
  };
  const bool more =
      (first.has_num_fmt_id() && NumberFormatCode(styles, first.num_fmt_id().value()) !=
                                     NumberFormatCode(styles, normal->num_fmt_id().value())) ||
      differs(first.has_font_id(), styles.GetFont(first.font_id().value()),
              styles.GetFont(normal->font_id().value())) ||
      differs(first.has_fill_id(), styles.GetFill(first.fill_id().value()),
              styles.GetFill(normal->fill_id().value())) ||
      differs(first.has_border_id(), styles.GetBorder(first.border_id().value()),
              styles.GetBorder(normal->border_id().value())) ||
      differs(first.has_alignment(), first.alignment(), normal->alignment());
  if (!more) return std::nullopt;
  return 0;
}

void ShowImpliedCellXf(const XfManager& styles, const model::CTXf& implied, model::CTDxf& normal) {
  if (implied.has_font_id()) *normal.mutable_font() = styles.GetFont(implied.font_id().value());
  if (implied.has_fill_id()) *normal.mutable_fill() = styles.GetFill(implied.fill_id().value());
  if (implied.has_border_id()) {
    *normal.mutable_border() = styles.GetBorder(implied.border_id().value());
  }
  if (implied.has_alignment()) *normal.mutable_alignment() = implied.alignment();
}

void FillDefaultXf(const WorkbookCache& workbook, core::sheet::CellDeltaBuilder& builder) {
  const XfManager& styles = workbook.style_manager;
  const model::CTXf xf = CreateDefaultXfs().front();
  builder.SetFont(styles.GetFont(xf.font_id().value()));
  builder.SetFill(styles.GetFill(xf.fill_id().value()));
  builder.SetBorder(styles.GetBorder(xf.border_id().value()));
  builder.SetAlignment(xf.alignment());
}

std::optional<model::CTDxf> Xf2Dxf(const XfManager& styles, const model::CTXf& xf) {
  model::CTDxf dxf;
  bool any = false;
  if (xf.has_num_fmt_id()) {
    // A format that the file names by its id alone is read as a cell's is; General stays the empty
    // format, and a code that the file spells out its record.
    const int32_t id = xf.num_fmt_id().value();
    const model::CTNumFmtSml& spelled_out = styles.GetNumFmt(id);
    *dxf.mutable_num_fmt() = id == 0 || !spelled_out.format_code().value().empty()
                                 ? spelled_out
                                 : ModelNumberFormat(styles, id);
    any = true;
  }
  if (xf.has_font_id()) {
    *dxf.mutable_font() = styles.GetFont(xf.font_id().value());
    any = true;
  }
  if (xf.has_fill_id()) {
    *dxf.mutable_fill() = styles.GetFill(xf.fill_id().value());
    any = true;
  }
  if (xf.has_border_id()) {
    *dxf.mutable_border() = styles.GetBorder(xf.border_id().value());
    any = true;
  }
  if (xf.has_alignment()) {
    *dxf.mutable_alignment() = xf.alignment();
    any = true;
  }
  if (xf.has_protection()) {
    *dxf.mutable_protection() = xf.protection();
    any = true;
  }
  if (!any) return std::nullopt;
  return dxf;
}

}  // namespace brevane::docs::ooxml::importer::sheet
