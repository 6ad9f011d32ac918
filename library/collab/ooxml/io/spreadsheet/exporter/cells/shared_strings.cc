#include "collab/ooxml/io/spreadsheet/exporter/cells/shared_strings.h"

#include <google/protobuf/io/zero_copy_stream.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/rich_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kTag = "SharedString Visitor";
constexpr ErrorConst kInvalidCache{15021, "invalid shared string cache"};

// Hashes the bytes written to it in blocks of a fixed size, whatever pieces they come in, and keeps
// none of them: the hash of a message's encoding without the encoding.
class HashingStream final : public google::protobuf::io::ZeroCopyOutputStream {
 public:
  bool Next(void** data, int* size) override {
    if (used_ == block_.size()) Mix();
    *data = block_.data() + used_;
    *size = static_cast<int>(block_.size() - used_);
    used_ = block_.size();
    return true;
  }
  void BackUp(int count) override { used_ -= static_cast<size_t>(count); }
  int64_t ByteCount() const override { return static_cast<int64_t>(mixed_ + used_); }

  size_t Finish() {
    Mix();
    return hash_;
  }

 private:
  void Mix() {
    const size_t block = std::hash<std::string_view>()({block_.data(), used_});
    hash_ ^= block + 0x9e3779b97f4a7c15ULL + (hash_ << 6) + (hash_ >> 2);
    mixed_ += used_;
    used_ = 0;
  }

  std::array<char, 4096> block_;
  size_t used_ = 0;
  size_t mixed_ = 0;
  size_t hash_ = 0;
};

size_t EncodingHash(const model::CTRst& rich) {
  HashingStream stream;
  rich.SerializeToZeroCopyStream(&stream);
  return stream.Finish();
}

bool SameEncoding(const model::CTRst& one, const model::CTRst& other) {
  return one.ByteSizeLong() == other.ByteSizeLong() &&
         one.SerializeAsString() == other.SerializeAsString();
}

}  // namespace

SharedStringsCache::SharedStringsCache(size_t string_count,
                                       const std::function<const std::string&(size_t)>& string_at,
                                       size_t rich_count,
                                       const std::function<const model::CTRst&(size_t)>& rich_at) {
  ids_of_strings_.reserve(string_count);
  for (size_t i = 0; i < string_count; ++i) {
    const std::string& text = string_at(i);
    const auto [entry, added] =
        string_ids_.try_emplace(text, static_cast<int32_t>(strings_.size()));
    if (added) strings_.push_back(text);
    ids_of_strings_.push_back(entry->second);
  }
  ids_of_rich_strings_.reserve(rich_count);
  for (size_t i = 0; i < rich_count; ++i) {
    const model::CTRst& rich = rich_at(i);
    const size_t hash = EncodingHash(rich);
    std::optional<int32_t> id;
    for (auto [at, end] = rich_string_ids_.equal_range(hash); at != end && !id; ++at) {
      if (SameEncoding(*rich_strings_[at->second - strings_.size()], rich)) id = at->second;
    }
    if (!id) {
      id = static_cast<int32_t>(strings_.size() + rich_strings_.size());
      rich_string_ids_.emplace(hash, *id);
      rich_strings_.push_back(&rich);
    }
    ids_of_rich_strings_.push_back(*id);
  }
}

std::optional<int32_t> SharedStringsCache::GetStringId(int32_t index) const {
  if (index == 0) return -1;
  if (index < 0 || static_cast<size_t>(index) >= ids_of_strings_.size()) return std::nullopt;
  return ids_of_strings_[index];
}

std::optional<int32_t> SharedStringsCache::GetRichStringId(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= ids_of_rich_strings_.size()) {
    return std::nullopt;
  }
  return ids_of_rich_strings_[index];
}

std::optional<int32_t> SharedStringsCache::GetSharedStringId(std::string_view text) const {
  const auto found = string_ids_.find(text);
  if (found == string_ids_.end()) return std::nullopt;
  return found->second;
}

std::optional<int32_t> SharedStringsCache::GetSharedRichStringId(const model::CTRst& rich) const {
  for (auto [at, end] = rich_string_ids_.equal_range(EncodingHash(rich)); at != end; ++at) {
    if (SameEncoding(*rich_strings_[at->second - strings_.size()], rich)) return at->second;
  }
  return std::nullopt;
}

ErrorOr<TreeNodePtr> SharedStringsVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const auto cache =
      part_context->package_context()->GetExtra<SharedStringsCache>(ExtraType::kSharedStrings);
  if (cache == nullptr || cache->empty()) return kInvalidCache();
  model::CTSst sst;
  for (const std::string_view text : cache->strings()) {
    sst.add_si()->mutable_t()->set_value(std::string(text));
  }
  for (const model::CTRst* rich : cache->rich_strings()) {
    model::CTRst& entry = *sst.add_si();
    entry = *rich;
    NormalizeRstString(entry);
    // The normalising only moves blank runs' text into their neighbours, so the texts are equal;
    // they are gathered only for a debug log.
    if (entry.r_size() != rich->r_size() && ShouldLog(LogLevel::kDebug)) {
      LogPrint(LogLevel::kDebug, kTag, "Merge Rst Origin: {} '{}', Merged: {} '{}'", rich->r_size(),
               GetCharactorsOfRichString(*rich), entry.r_size(), GetCharactorsOfRichString(entry));
    }
  }
  sst.mutable_count()->set_value(sst.si_size());
  sst.mutable_unique_count()->set_value(sst.si_size());
  return ExportSheetPart(sst, "sst", export_context(), "SharedStrings");
}

}  // namespace brevane::docs::ooxml::exporter::sheet
