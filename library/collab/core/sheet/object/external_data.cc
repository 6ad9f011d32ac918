/*
 * Names sources of outside data by id strings and keeps, under each id, the source, the ranges
 * that use it and its last result. The map of entries compares ids through the two case-folding
 * functors here. A source and its result may arrive in either order: whichever comes first makes
 * the entry and the other fills it in. Row and column edits then rewrite the ranges, while ids and
 * results stay as they are.
 */
#include "collab/core/sheet/object/external_data.h"

#include <functional>

#include "collab/core/base/crypt/digest.h"
#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::core::sheet {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ContentDigest(std::string_view content) {
  return crypt::GetRawString(crypt::SHA512(crypt::AsBytes(content)));
}

// An import of the default range from sheet S at url U gives the type number and then
// `:U:S:0:0:0:0`. Changing a part or the order of parts changes the key under which an entry is
// found.
std::string ExternalDataSource::GenerateId() const {
  std::string id = std::to_string(static_cast<int>(type_));
  for (const std::string& part : GenerateIdParts()) id += ":" + part;
  return id;
}

std::vector<std::string> StockSource::GenerateIdParts() const {
  return {std::to_string(static_cast<int>(data_type_)), code_};
}

// Compares the code with its case, unlike the ids: `abc` and `ABC` of one data type are not equal
// here but fall under one entry.
bool StockSource::Equals(const ExternalDataSource& other) const {
  const auto* stock = dynamic_cast<const StockSource*>(&other);
  return stock != nullptr && stock->code_ == code_ && stock->data_type_ == data_type_;
}

std::vector<std::string> ImportRangeSource::GenerateIdParts() const {
  return {sheet_url_,
          sheet_name_,
          std::to_string(range_.start.row),
          std::to_string(range_.start.col),
          std::to_string(range_.end.row),
          std::to_string(range_.end.col)};
}

bool ImportRangeSource::Equals(const ExternalDataSource& other) const {
  const auto* source = dynamic_cast<const ImportRangeSource*>(&other);
  return source != nullptr && source->sheet_url_ == sheet_url_ &&
         source->sheet_name_ == sheet_name_ && source->range_ == range_;
}

std::vector<std::string> TextSource::GenerateIdParts() const {
  // Ids are compared without case, so the digest keeps apart QR contents such as `a` and `A`,
  // whose plain text would share one key. It also holds the part to a fixed length, however long
  // the content is.
  if (type() == model::STExternalDataType_qrCode) return {ContentDigest(text_)};
  return {text_};
}

bool TextSource::Equals(const ExternalDataSource& other) const {
  const auto* source = dynamic_cast<const TextSource*>(&other);
  return source != nullptr && source->text_ == text_;
}

std::vector<std::string> TranslationSource::GenerateIdParts() const {
  return {ContentDigest(content_), origin_lang_, target_lang_};
}

bool TranslationSource::Equals(const ExternalDataSource& other) const {
  const auto* source = dynamic_cast<const TranslationSource*>(&other);
  return source != nullptr && source->content_ == content_ &&
         source->origin_lang_ == origin_lang_ && source->target_lang_ == target_lang_;
}

std::shared_ptr<const ExternalDataSource> MakeBirthPlaceSource(std::string code) {
  return std::make_shared<TextSource>(model::STExternalDataType_birthPlace, std::move(code));
}

std::shared_ptr<const ExternalDataSource> MakeQRCodeSource(std::string content) {
  return std::make_shared<TextSource>(model::STExternalDataType_qrCode, std::move(content));
}

size_t CaseInsensitiveHash::operator()(std::string_view text) const {
  // Folds before hashing, so that keys which CaseInsensitiveEqual calls equal get equal hashes;
  // the map could not find them otherwise.
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return std::hash<std::string>{}(lower);
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void ExternalDataManager::AddExternalDataSource(std::shared_ptr<const ExternalDataSource> source,
                                                const std::vector<GridRange>& ranges) {
  // The id is made before the move below empties `source`, which must not be null. The entry may
  // already exist from an earlier source or from SetExternalData, and its result is then kept.
  ExternalData& entry = entries_[source->GenerateId()];
  if (entry.data_source == nullptr) entry.data_source = std::move(source);
  entry.referenced_ranges.insert(ranges.begin(), ranges.end());
}

void ExternalDataManager::DeleteExternalDataSource(const std::string& id,
                                                   const std::vector<GridRange>& ranges) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  if (ranges.empty()) {
    entries_.erase(found);
    return;
  }
  // Takes out exact matches only, so erasing A1 leaves a stored A1:B2 whole. An entry that loses
  // its last range this way keeps its source and result.
  for (const GridRange& range : ranges) found->second.referenced_ranges.erase(range);
}

void ExternalDataManager::SetExternalData(const std::string& id, ExternalDataResult result) {
  // An entry made here has no source and no ranges until AddExternalDataSource supplies them.
  entries_[id].result = std::move(result);
}

std::vector<std::string> ExternalDataManager::GetAllDataSourceIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, entry] : entries_) ids.push_back(id);
  return ids;
}

std::optional<ExternalDataResult> ExternalDataManager::GetExternalDataResult(
    const std::string& id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return std::nullopt;
  return found->second.result;
}

std::vector<GridRange> ExternalDataManager::GetReferencedRanges(const std::string& id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return {};
  return {found->second.referenced_ranges.begin(), found->second.referenced_ranges.end()};
}

std::vector<std::string> ExternalDataManager::GetExternalDataIdsByRange(
    const GridRange& range) const {
  std::vector<std::string> ids;
  for (const auto& [id, entry] : entries_) {
    if (entry.data_source == nullptr) continue;
    for (const GridRange& referenced : entry.referenced_ranges) {
      if (!referenced.Intersects(range)) continue;
      ids.push_back(entry.data_source->GenerateId());
      // One meeting range is enough; going on would list the id again for each further one.
      break;
    }
  }
  return ids;
}

void ExternalDataManager::Insert(const std::string& sheet_id, model::STDimensionType dimension,
                                 int64_t index, int64_t count) {
  Shift(true, sheet_id, dimension, index, count);
}

void ExternalDataManager::Delete(const std::string& sheet_id, model::STDimensionType dimension,
                                 int64_t index, int64_t count) {
  Shift(false, sheet_id, dimension, index, count);
}

void ExternalDataManager::Shift(bool insert, const std::string& sheet_id,
                                model::STDimensionType dimension, int64_t index, int64_t count) {
  for (auto& [id, entry] : entries_) {
    // Elements of a set can't be changed in place, as their hash would no longer fit their slot,
    // so moved copies go into a new set. Two ranges that become equal end as one there.
    std::unordered_set<GridRange, GridRangeHash> moved;
    for (GridRange range : entry.referenced_ranges) {
      if (range.sheet_id == sheet_id) {
        insert ? range.Insert(index, count, dimension) : range.Delete(index, count, dimension);
      }
      if (insert || !range.IsInvalid()) moved.insert(std::move(range));
    }
    entry.referenced_ranges = std::move(moved);
  }
}

}  // namespace brevane::docs::core::sheet
