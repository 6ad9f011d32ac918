/*
 * Gives every distinct plain and rich string one id and writes the shared string part in the order
 * of those ids. Plain strings take the ids from 0 and rich strings go on after the last of them,
 * so an item's position in the part is its id. The cache is filled once by its constructor; the
 * visitor later fetches it from the package context. Any change to the order or number of items
 * written would make the ids point at other strings.
 */
#include "collab/ooxml/io/spreadsheet/exporter/shared_strings.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/exporter/rich_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_part.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kTag = "SharedString Visitor";
constexpr ErrorConst kInvalidCache{15021, "invalid shared string cache"};

}  // namespace

// All plain strings must be in before the first rich one, because their final number is the base
// of the rich ids. Plain "a", "b", "a" get 0, 1, 0, and two different rich strings then get 2 and
// 3.
SharedStringsCache::SharedStringsCache(size_t string_count,
                                       const std::function<const std::string&(size_t)>& string_at,
                                       size_t rich_count,
                                       const std::function<const model::CTRst&(size_t)>& rich_at) {
  ids_of_strings_.reserve(string_count);
  for (size_t i = 0; i < string_count; ++i) {
    const std::string& text = string_at(i);
    // The size before the push is the new string's id; for a repeated text try_emplace leaves the
    // first entry, and its id is used again.
    const auto [entry, added] =
        string_ids_.try_emplace(text, static_cast<int32_t>(strings_.size()));
    if (added) strings_.push_back(text);
    ids_of_strings_.push_back(entry->second);
  }
  ids_of_rich_strings_.reserve(rich_count);
  for (size_t i = 0; i < rich_count; ++i) {
    const model::CTRst& rich = rich_at(i);
    const auto next = static_cast<int32_t>(strings_.size() + rich_strings_.size());
    // Rich strings count as equal when their serialised bytes are, so the same text with other run
    // properties gets its own id.
    const auto [entry, added] = rich_string_ids_.try_emplace(rich.SerializeAsString(), next);
    if (added) rich_strings_.push_back(rich);
    ids_of_rich_strings_.push_back(entry->second);
  }
}

std::optional<int32_t> SharedStringsCache::GetStringId(int32_t index) const {
  // Index 0 answers -1 without a look-up, even in an empty cache. Callers have to tell this from
  // nullopt, which means out of range.
  if (index == 0) return -1;
  if (index < 0 || static_cast<size_t>(index) >= ids_of_strings_.size()) return std::nullopt;
  return ids_of_strings_[index];
}

// Unlike in GetStringId, index 0 is an ordinary entry here.
std::optional<int32_t> SharedStringsCache::GetRichStringId(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= ids_of_rich_strings_.size()) {
    return std::nullopt;
  }
  return ids_of_rich_strings_[index];
}

// Looks up by content, so an empty text has no special answer: it has an id only if it was among
// the strings.
std::optional<int32_t> SharedStringsCache::GetSharedStringId(std::string_view text) const {
  const auto found = string_ids_.find(text);
  if (found == string_ids_.end()) return std::nullopt;
  return found->second;
}

std::optional<int32_t> SharedStringsCache::GetSharedRichStringId(const model::CTRst& rich) const {
  // Must serialise just as the constructor does, or equal strings would not be found.
  const auto found = rich_string_ids_.find(rich.SerializeAsString());
  if (found == rich_string_ids_.end()) return std::nullopt;
  return found->second;
}

ErrorOr<TreeNodePtr> SharedStringsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const auto cache =
      part_context->package_context()->GetExtra<SharedStringsCache>(ExtraType::kSharedStrings);
  // A missing cache and one without strings both end in error 15021, so no empty part is written.
  if (cache == nullptr || cache->empty()) return kInvalidCache();
  model::CTSst sst;
  for (const std::string& text : cache->strings()) sst.add_si()->mutable_t()->set_value(text);
  for (const model::CTRst& rich : cache->rich_strings()) {
    const std::string origin = GetCharactorsOfRichString(rich);
    // Works on a copy, as the cache is shared and the original is still needed for the comparison
    // and as the fallback.
    model::CTRst normalised = rich;
    NormalizeRstString(normalised);
    const std::string merged = GetCharactorsOfRichString(normalised);
    // The normalised form is used only if it has fewer runs and its text kept its length in bytes;
    // otherwise the original is written. Either way one item is added per rich string, which keeps
    // the later ids in step.
    if (origin.size() == merged.size() && normalised.r_size() != rich.r_size()) {
      LogPrint(LogLevel::kDebug, kTag, "Merge Rst Origin: {} '{}', Merged: {} '{}'", rich.r_size(),
               origin, normalised.r_size(), merged);
      *sst.add_si() = std::move(normalised);
      continue;
    }
    *sst.add_si() = rich;
    // A changed length means that the merge altered the text; it is logged and the export goes on
    // with the original.
    if (origin.size() != merged.size()) {
      LogPrint(LogLevel::kError, kTag, "Normalize Strings Error Origin:{} Merged:{}", origin,
               merged);
    }
  }
  // Both totals are set after the last item has been added.
  sst.mutable_count()->set_value(sst.si_size());
  sst.mutable_unique_count()->set_value(sst.si_size());
  return ExportSheetPart(sst, "sst", export_context(), "SharedStrings");
}

}  // namespace brevane::docs::ooxml::exporter::sheet
