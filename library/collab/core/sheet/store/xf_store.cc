/*
 * Assigns and resolves the ids of number formats and cell formats. Built-in codes sit in a fixed
 * table whose position is the id, and a reverse map built from it on first use answers lookups by
 * code. Custom codes go into two logs that grow in step, so one position serves both and the id is
 * that position plus 300. A differential format is turned into a cell format by storing its parts
 * first and then storing the record that holds their ids.
 */
#include "collab/core/sheet/store/xf_store.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace brevane::docs::core::sheet {

const std::array<std::string_view, kBuildinNumberFormatCount> kBuildinNumberFormats = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\\¥#,##0;\\¥-#,##0",
    "\\¥#,##0;[Red]\\¥-#,##0",
    "\\¥#,##0.00;\\¥-#,##0.00",
    "\\¥#,##0.00;[Red]\\¥-#,##0.00",
    "0%",
    "0.00%",  // 10
    "0.00E+00",
    "# ?/?",
    "# ?\?/?\?",
    "yyyy/m/d",
    "d-mmm-yy",
    "d-mmm",
    "mmm-yy",
    "h:mm AM/PM",
    "h:mm:ss AM/PM",
    "h:mm",  // 20
    "hh:mm:ss",
    "yyyy/m/d h:mm",
    "\\$#,##0_);(\\$#,##0)",
    "\\$#,##0_);[Red](\\$#,##0)",
    "\\$#,##0.00_);(\\$#,##0.00)",
    "\\$#,##0.00_);[Red](\\$#,##0.00)",
    "yyyy\"年\"m\"月\"",
    "m\"月\"d\"日\"",
    "m\"月\"d\"日\"",
    "m/d/yy",  // 30
    "yyyy\"年\"m\"月\"d\"日\"",
    "h\"时\"mm\"分\"",
    "h\"时\"mm\"分\"ss\"秒\"",
    "上午/下午h\"时\"mm\"分\"",
    "上午/下午h\"时\"mm\"分\"ss\"秒\"",
    "yyyy\"年\"m\"月\"",
    "#,##0;-#,##0",
    "#,##0;[Red]-#,##0",
    "#,##0.00;-#,##0.00",
    "#,##0.00;[Red]-#,##0.00",  // 40
    "_ * #,##0_ ;_ * -#,##0_ ;_ * \"-\"_ ;_ @_ ",
    "_ \\¥* #,##0_ ;_ \\¥* -#,##0_ ;_ \\¥* \"-\"_ ;_ @_ ",
    "_ * #,##0.00_ ;_ * -#,##0.00_ ;_ * \"-\"??_ ;_ @_ ",
    "_ \\¥* #,##0.00_ ;_ \\¥* -#,##0.00_ ;_ \\¥* \"-\"??_ ;_ @_ ",
    "mm:ss",
    "[h]:mm:ss",
    "mm:ss.0",
    "##0.0E+0",
    "@",
    "yyyy\"年\"m\"月\"",  // 50
    "m\"月\"d\"日\"",
    "yyyy\"年\"m\"月\"",
    "m\"月\"d\"日\"",
    "m\"月\"d\"日\"",
    "上午/下午h\"时\"mm\"分\"",
    "上午/下午h\"时\"mm\"分\"ss\"秒\"",
    "yyyy\"年\"m\"月\"",
    "m\"月\"d\"日\"",
    "0",
    "0.00",  // 60
    "#,##0",
    "#,##0.00",
    "\\¥#,##0;\\¥-#,##0",
    "\\¥#,##0;[Red]\\¥-#,##0",
    "\\¥#,##0.00;\\¥-#,##0.00",
    "\\¥#,##0.00;[Red]\\¥-#,##0.00",
    "0%",
    "0.00%",
    "# ?/?",
    "# ?\?/?\?",  // 70
    "yyyy/m/d",
    "yyyy/m/d",
    "d-mmm-yy",
    "d-mmm",
    "mmm-yy",
    "h:mm",
    "h:mm:ss",
    "yyyy/m/d h:mm",
    "mm:ss",
    "mm:ss",  // 80
    "mm:ss.0",
};

int32_t GetBuildinNumberFormatIndex(std::string_view code) {
  // Built once, on the first call, and never destroyed, so it stays usable during shutdown. Its
  // keys are views of the string literals in the table and need no storage of their own.
  static const auto* const kIndex = [] {
    auto* index = new absl::flat_hash_map<std::string_view, int32_t>();
    for (int32_t id = 0; id < kBuildinNumberFormatCount; ++id) {
      // `try_emplace` leaves an existing key alone, so the smallest id wins for a repeated code:
      // "0" stands at 1 and 59 and maps to 1.
      index->try_emplace(kBuildinNumberFormats[id], id);
    }
    return index;
  }();
  const auto found = kIndex->find(code);
  return found == kIndex->end() ? -1 : found->second;
}

bool IsBuildinNumberFormatWrittenBare(int32_t id) {
  // The ids whose code the standard fixes to the model's (General, the plain numbers, percentages,
  // fractions and exponents, "d-mmm-yy" and the other month names, the times and "@"), and the
  // short date and the short date and time. 37 "#,##0;-#,##0" is "#,##0 ;(#,##0)" to other
  // readers, 47 "mm:ss.0" "mmss.0", and 31 General in most.
  constexpr int32_t kFixedIds[] = {0,  1,  2,  3,  4,  9,  10, 11, 12, 13, 14, 15,
                                   16, 17, 18, 19, 20, 21, 22, 45, 46, 48, 49};
  if (id < 0 || id >= kBuildinNumberFormatCount) return false;
  if (std::ranges::find(kFixedIds, id) != std::end(kFixedIds)) return true;
  // These two repeat the codes of 14 and 22, so the comparison below would answer true for them;
  // they have to be turned away first.
  if (id == kSpelledOutShortDate || id == kSpelledOutShortDateTime) return false;
  // An id whose code first appears earlier is a repeat and goes out bare: 59 "0" is found at 1, so
  // the answer is true. Id 5 is the first with its code, finds itself and gives false.
  return GetBuildinNumberFormatIndex(kBuildinNumberFormats[id]) != id;
}

// The text of the code alone decides the identity. The built-in table is not consulted, so a
// record that spells out "0.00" gets a custom id, not 2.
int32_t NumberFormatStore::Set(const model::CTNumFmtSml& record) {
  const std::string& code = record.format_code().value();
  if (code.empty()) {
    const int32_t id = record.num_fmt_id().value();
    return id < kFirstCustomId ? id : 0;
  }
  // The code is already stored: its first record stays as it is, and other fields of the new
  // record are dropped.
  if (const std::optional<int32_t> position = codes_.Find(code)) {
    return kFirstCustomId + *position;
  }
  model::CTNumFmtSml stored = record;
  const int32_t position = codes_.Append(code);
  // The id that came with the record is overwritten by the one its position gives: the first new
  // code becomes 300, the second 301. `Get` subtracts 300 to find the record again, so both logs
  // must receive exactly one entry for each new code.
  stored.mutable_num_fmt_id()->set_value(kFirstCustomId + position);
  records_.Append(std::move(stored));
  return kFirstCustomId + position;
}

const model::CTNumFmtSml& XfStore::GetNumberFormat(int32_t id) const {
  // The default instance lives as long as the program, so the returned reference never dangles.
  if (id < NumberFormatStore::kFirstCustomId) return model::CTNumFmtSml::default_instance();
  return number_formats_.Get(id);
}

// A part that the source lacks leaves its field unset instead of pointing at id 0. A source
// without parts therefore gives the empty format, which in a new workbook is already stored as xf
// 0.
int32_t XfStore::DxfToXf(const model::CTDxf& dxf) {
  model::CTXf xf;
  if (dxf.has_font()) xf.mutable_font_id()->set_value(SetFont(dxf.font()));
  if (dxf.has_fill()) xf.mutable_fill_id()->set_value(SetFill(dxf.fill()));
  if (dxf.has_border()) xf.mutable_border_id()->set_value(SetBorder(dxf.border()));
  // A number format without a code keeps its own id up to 299, so 14 stays 14, while 305 without a
  // code becomes 0.
  if (dxf.has_num_fmt()) xf.mutable_num_fmt_id()->set_value(SetNumberFormat(dxf.num_fmt()));
  // Alignment, protection and extensions have no store of their own, so the cell format carries
  // them whole and they count when formats are compared.
  if (dxf.has_alignment()) *xf.mutable_alignment() = dxf.alignment();
  if (dxf.has_protection()) *xf.mutable_protection() = dxf.protection();
  if (dxf.has_ext_lst()) *xf.mutable_ext_lst() = dxf.ext_lst();
  return SetXf(xf);
}

}  // namespace brevane::docs::core::sheet
