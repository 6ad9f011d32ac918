/*
 * Keeps a workbook's defined names in three containers that must change together: the records by
 * id, the id by folded name, and the ids in order of arrival. Writers check their input before
 * touching any of them, and a lookup by name goes through the id to the record. The data source at
 * the end lets a formula parser read names and sheets, converting between its UTF-8 and the
 * sheets' UTF-16.
 */
#include "collab/core/sheet/workbook/defined_name.h"

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/case_fold.h"

namespace brevane::docs::core::sheet {

bool DefinedNameManager::IsComplete(const DefinedName& name) {
  // The null test has to come before the two field tests, which dereference the record.
  return !name.id.empty() && name.defined_name != nullptr && name.defined_name->has_name() &&
         name.defined_name->has_character_data();
}

// The record is copied, not shared, so a caller that later changes its own object cannot alter the
// registry. `name` must have passed `IsComplete`, since its record is dereferenced here. The
// parsed form comes from the argument; the one inside `name` is ignored.
std::shared_ptr<const DefinedName> DefinedNameManager::OwnCopy(
    const DefinedName& name, std::optional<model::CTFormulaModel> parsed) {
  auto copy = std::make_shared<DefinedName>();
  copy->id = name.id;
  copy->defined_name = std::make_shared<const model::CTDefinedName>(*name.defined_name);
  copy->parsed_formula = std::move(parsed);
  return copy;
}

void DefinedNameManager::Add(const DefinedName& name,
                             std::optional<model::CTFormulaModel> parsed_formula) {
  if (definitions_.contains(name.id) || !IsComplete(name)) return;
  // Overwriting is what makes the newer id answer for a name that two ids share; the older one can
  // still be reached by its id.
  id_of_name_.insert_or_assign(FoldCase(name.defined_name->name().value()), name.id);
  definitions_.emplace(name.id, OwnCopy(name, std::move(parsed_formula)));
  order_.push_back(name.id);
}

void DefinedNameManager::Update(const DefinedName& name,
                                std::optional<model::CTFormulaModel> parsed_formula) {
  const auto found = definitions_.find(name.id);
  if (found == definitions_.end() || !IsComplete(name)) return;
  // The old key must go before the new one is entered. When "total" becomes "Total" both fold to
  // the same key, and erasing afterwards would remove the entry just written.
  id_of_name_.erase(FoldCase(found->second->defined_name->name().value()));
  id_of_name_.insert_or_assign(FoldCase(name.defined_name->name().value()), name.id);
  // Only the pointer is swapped, so anyone holding the earlier record keeps it unchanged. `order_`
  // is left alone, and a renamed entry keeps its place.
  found->second = OwnCopy(name, std::move(parsed_formula));
}

void DefinedNameManager::Remove(const std::string& id) {
  const auto found = definitions_.find(id);
  if (found == definitions_.end()) return;
  // The folded key is computed from the stored record, so this has to happen before the record is
  // erased.
  id_of_name_.erase(FoldCase(found->second->defined_name->name().value()));
  definitions_.erase(found);
  std::erase(order_, id);
}

std::shared_ptr<const DefinedName> DefinedNameManager::GetByName(
    const std::string& name_text) const {
  // An empty registry, as in every conversion, answers without folding the text.
  if (id_of_name_.empty()) return nullptr;
  const auto id = id_of_name_.find(FoldCase(name_text));
  return id == id_of_name_.end() ? nullptr : GetById(id->second);
}

std::shared_ptr<const DefinedName> DefinedNameManager::GetById(const std::string& id) const {
  const auto found = definitions_.find(id);
  return found == definitions_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<const DefinedName>> DefinedNameManager::defined_names() const {
  std::vector<std::shared_ptr<const DefinedName>> names;
  names.reserve(order_.size());
  // `at` throws for an unknown id, so this relies on `order_` and `definitions_` holding the same
  // ids.
  for (const std::string& id : order_) names.push_back(definitions_.at(id));
  return names;
}

std::vector<std::string> DefinedNameParseDataSource::GetSheetNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < sheets_.size(); ++i) {
    names.push_back(lexconv::ToU8String(sheets_.GetSheetByIndex(i)->name()));
  }
  return names;
}

std::optional<std::string> DefinedNameParseDataSource::GetSheetNameBySheetId(
    const std::string& id) const {
  const auto sheet = sheets_.GetSheetById(id);
  // An unknown id and a sheet that is not a grid give the same answer, no name.
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid) return std::nullopt;
  return lexconv::ToU8String(sheet->name());
}

std::optional<std::string> DefinedNameParseDataSource::GetSheetIdBySheetName(
    const std::string& name) const {
  return sheets_.GetGridSheetIdByName(lexconv::ToU16String(name));
}

}  // namespace brevane::docs::core::sheet
