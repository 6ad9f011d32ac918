#include "collab/ooxml/io/spreadsheet/exporter/cells/shared_strings.h"

#include <google/protobuf/io/zero_copy_stream.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/rich_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/sheet_part.h"
#include "collab/ooxml/observe/sheet_text.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kTag = "SharedString Visitor";
constexpr ErrorConst kInvalidCache{15021, "invalid shared string cache"};
// The markup of the entries is handed to the tree in pieces of about this many bytes.
constexpr size_t kEntryBatchBytes = 1 << 20;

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

// Whether the rich text holds nothing but texts, its own and those of runs without properties, as
// an inline string does: then it is written as a plain text is, each run's in a run element.
bool TextsAlone(const model::CTRst& rich) {
  if (rich.t_i() || rich.has_r_op() || rich.r_ph_size() != 0 || rich.has_r_ph_op() ||
      rich.has_phonetic_pr() || rich.phonetic_pr_i()) {
    return false;
  }
  return std::ranges::all_of(rich.r(), [](const model::CTRElt& run) {
    return run.has_t() && !run.t_i() && !run.has_r_pr() && !run.r_pr_i() && run.type() == 0 &&
           !run.type_i();
  });
}

// Whether the rich text's observer could write `text` otherwise than it stands: it holds a byte
// that may begin an escape or a character that XML cannot carry.
bool MayNeedSheetEscape(std::string_view text) {
  const auto needs_care = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '_' || byte == 0xEF ||
           (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r');
  };
  // Eight bytes at a time: a word is looked at byte by byte only where it holds a '_', a 0xEF or
  // a control character.
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const auto any_zero = [](uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; };
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    const bool control = ((word - 0x20 * kOnes) & ~word & kHighs) != 0;
    if ((control || any_zero(word ^ ('_' * kOnes)) || any_zero(word ^ (0xEF * kOnes))) &&
        std::ranges::any_of(text.substr(at, sizeof(uint64_t)), needs_care)) {
      return true;
    }
  }
  return std::ranges::any_of(text.substr(at), needs_care);
}

// Appends the element of one text, as the mapping and the rich text's observers write it.
void AppendTextElement(std::string_view text, std::string& out) {
  if (text.empty()) {
    out += "<t/>";
    return;
  }
  std::string escaped_text;
  if (MayNeedSheetEscape(text)) {
    escaped_text = EscapeSheetText(text);
    text = escaped_text;
  }
  out += HasOuterBlank(text) ? "<t xml:space=\"preserve\">" : "<t>";
  XmlStringEscape(out, text);
  out += "</t>";
}

// Appends the entry of a rich text that TextsAlone accepts.
void AppendTextsEntry(const model::CTRst& rich, std::string& out) {
  if (!rich.has_t() && rich.r_size() == 0) {
    out += "<si/>";
    return;
  }
  out += "<si>";
  if (rich.has_t()) AppendTextElement(rich.t().value(), out);
  for (const model::CTRElt& run : rich.r()) {
    out += "<r>";
    AppendTextElement(run.t().value(), out);
    out += "</r>";
  }
  out += "</si>";
}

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
  // The part's root comes from the general mapping, its entries as markup: a plain text, and a
  // rich text of bare texts, in the bytes that the mapping and the rich text's observers write for
  // it; any other rich text through the mapping.
  model::CTSst sst;
  const auto count = static_cast<int32_t>(cache->strings().size() + cache->rich_strings().size());
  sst.mutable_count()->set_value(count);
  sst.mutable_unique_count()->set_value(count);
  ASSIGN_OR_RETURN(TreeNodePtr root,
                   ExportSheetPart(sst, "sst", export_context(), "SharedStrings"));
  std::string markup;
  const auto hand_on = [&root, &markup] {
    auto entries = std::make_shared<TreeNode>();
    entries->text.assign(markup);
    entries->parent = root;
    root->children.push_back(std::move(entries));
    markup.clear();
  };
  for (const std::string_view text : cache->strings()) {
    AppendPlainEntry(text, markup);
    if (markup.size() >= kEntryBatchBytes) hand_on();
  }
  const GeneralMarkup general = MappedMarkup(export_context());
  model::CTRst entry;
  for (const model::CTRst* rich : cache->rich_strings()) {
    if (IsNormalRstString(*rich) && TextsAlone(*rich)) {
      AppendTextsEntry(*rich, markup);
      if (markup.size() >= kEntryBatchBytes) hand_on();
      continue;
    }
    entry = *rich;
    NormalizeRstString(entry);
    // The normalising only moves blank runs' text into their neighbours, so the texts are equal;
    // they are gathered only for a debug log.
    if (entry.r_size() != rich->r_size() && ShouldLog(LogLevel::kDebug)) {
      LogPrint(LogLevel::kDebug, kTag, "Merge Rst Origin: {} '{}', Merged: {} '{}'", rich->r_size(),
               GetCharactorsOfRichString(*rich), entry.r_size(), GetCharactorsOfRichString(entry));
    }
    if (TextsAlone(entry)) {
      AppendTextsEntry(entry, markup);
    } else if (!general(entry, "si", markup)) {
      return kExportPartError("Export PB to TreeNode Error! {}", "SharedStrings");
    }
    if (markup.size() >= kEntryBatchBytes) hand_on();
  }
  if (!markup.empty()) hand_on();
  return root;
}

void AppendPlainEntry(std::string_view text, std::string& out) {
  out += "<si>";
  AppendTextElement(text, out);
  out += "</si>";
}

}  // namespace brevane::docs::ooxml::exporter::sheet
