/*
 * Decides under which id each number format code stands in the styles part and translates the ids
 * of pivot fields to it. The constructor settles the store's formats, IdOf and AddField list
 * further codes in the order of first use, and FieldIdOf only looks up, so a field has to be added
 * before its id is asked for.
 */
#include "collab/ooxml/io/spreadsheet/exporter/workbook/named_formats.h"

#include <string>

#include "collab/core/sheet/store/xf_store.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

using core::sheet::NumberFormatStore;

// The code that a field names by its carried format, or nothing for a field that carries none or
// a stale one.
std::optional<std::string_view> CarriedCode(int32_t id, const model::CTNumFmtSml& carried) {
  // The returned view points into `carried` and is valid only as long as that is. An unset id
  // would read as 0 and match a field of id 0, hence the test for its presence.
  const std::string& code = carried.format_code().value();
  if (code.empty() || !carried.has_num_fmt_id() || carried.num_fmt_id().value() != id) {
    return std::nullopt;
  }
  return code;
}

}  // namespace

int32_t BareIdOf(std::string_view code) {
  constexpr int32_t kShortDate = 14;
  constexpr int32_t kShortDateTime = 22;
  const int32_t id = core::sheet::GetBuildinNumberFormatIndex(code);
  if (id == kShortDate) return core::sheet::kSpelledOutShortDate;
  if (id == kShortDateTime) return core::sheet::kSpelledOutShortDateTime;
  // -1 covers both a code that is not built in and a built-in one that is written bare.
  return id >= 0 && !core::sheet::IsBuildinNumberFormatWrittenBare(id) ? id : -1;
}

NamedNumberFormats::NamedNumberFormats(std::span<const model::CTNumFmtSml> store)
    // Past the store's ids and one for each built-in code that the part may spell out.
    : next_id_(NumberFormatStore::kFirstCustomId + static_cast<int32_t>(store.size()) +
               core::sheet::kBuildinNumberFormatCount) {
  store_ids_.reserve(store.size());
  for (size_t i = 0; i < store.size(); ++i) {
    const std::string& code = store[i].format_code().value();
    const int32_t bare = BareIdOf(code);
    const int32_t id = NumberFormatStore::kFirstCustomId + static_cast<int32_t>(i);
    store_ids_.push_back(bare >= 0 ? bare : id);
    // The first of several equal codes keeps the id. A code that goes out as a built-in id is left
    // out, so IdOf spells it out anew. For "0.0" and the code of 23, `store_ids_` is 300, 23 and
    // `ids_` has only "0.0".
    if (bare < 0) ids_.try_emplace(code, id);
  }
}

int32_t NamedNumberFormats::IdOf(std::string_view code) {
  if (const auto found = ids_.find(code); found != ids_.end()) return found->second;
  model::CTNumFmtSml& format = own_.emplace_back();
  format.mutable_num_fmt_id()->set_value(next_id_);
  format.mutable_format_code()->set_value(std::string(code));
  ids_.emplace(std::string(code), next_id_);
  // Counting up by one keeps `own_` in the order of its ids.
  return next_id_++;
}

void NamedNumberFormats::AddField(int32_t id, const model::CTNumFmtSml& carried) {
  if (const std::optional<std::string_view> code = CarriedCode(id, carried)) IdOf(*code);
}

std::optional<int32_t> NamedNumberFormats::FieldIdOf(int32_t id,
                                                     const model::CTNumFmtSml& carried) const {
  if (const std::optional<std::string_view> code = CarriedCode(id, carried)) {
    const auto found = ids_.find(*code);
    // There is no fallback to `id`, which here belongs to the imported file and could name another
    // format of the store.
    if (found == ids_.end()) return std::nullopt;
    return found->second;
  }
  if (id >= 0 && id < core::sheet::kBuildinNumberFormatCount) return id;
  // Widened first, as subtracting 300 from a very low int32 would overflow. Id 301 gives position
  // 1; 165 gives -135 and so nothing.
  const int64_t position = int64_t{id} - NumberFormatStore::kFirstCustomId;
  if (position < 0 || position >= static_cast<int64_t>(store_ids_.size())) return std::nullopt;
  return store_ids_[position];
}

}  // namespace brevane::docs::ooxml::exporter::sheet
