// The shared strings of one export: every text and rich text of the workbook's value store gets
// the position of its entry in the shared strings part, before any worksheet is written, so that
// the cells and the part agree. Kept under ExtraType::kSharedStrings of the package context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// Plain texts take ids 0 to P-1 in the order of the value store's text list, equal texts one id;
// rich texts continue from P in the order of its rich text list, equal encodings one id. A rich
// text never shares an id with a plain one. The cache refers to the texts where the value store
// keeps them, so a text is not held again however long it is.
class SharedStringsCache final : public Extra {
 public:
  // The value store's lists must neither change nor go while the package is written.
  SharedStringsCache(size_t string_count,
                     const std::function<const std::string&(size_t)>& string_at, size_t rich_count,
                     const std::function<const model::CTRst&(size_t)>& rich_at);

  bool empty() const override { return false; }

  // The id of the text of a value-store string index; -1 for index 0, the empty text, which gets
  // no shared string. Nothing for an index that the store did not hold when the cache was built.
  std::optional<int32_t> GetStringId(int32_t index) const;
  std::optional<int32_t> GetRichStringId(int32_t index) const;
  std::optional<int32_t> GetSharedStringId(std::string_view text) const;
  std::optional<int32_t> GetSharedRichStringId(const model::CTRst& rich) const;

  // In id order.
  const std::vector<std::string_view>& strings() const { return strings_; }
  const std::vector<const model::CTRst*>& rich_strings() const { return rich_strings_; }

 private:
  // By the store's string and rich string indices.
  std::vector<int32_t> ids_of_strings_;
  std::vector<int32_t> ids_of_rich_strings_;
  std::unordered_map<std::string_view, int32_t> string_ids_;
  std::vector<std::string_view> strings_;
  // By a hash of the encoding of the rich text.
  std::unordered_multimap<size_t, int32_t> rich_string_ids_;
  std::vector<const model::CTRst*> rich_strings_;
};

// Appends the entry of the plain text `text` as the general mapping and the rich text's observers
// write it.
void AppendPlainEntry(std::string_view text, std::string& out);

// xl/sharedStrings.xml, from the cache that the workbook part made: 15021 "invalid shared string
// cache" without one. Rich texts go out with their blank runs folded into their neighbours.
BREVANE_VISITOR(SharedStringsVisitor);

}  // namespace brevane::docs::ooxml::exporter::sheet
