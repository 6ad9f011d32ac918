// Extras are state that the handlers or visitors of one part, or of one package, share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "bedrock/text/string_map.h"

namespace brevane::docs::ooxml {

enum class ExtraType : int32_t {
  // Kept per part.
  kTableNestingLevel = 0,
  kSdtNestingLevel = 3,
  kMathNestingLevel = 5,
  kFieldNestingLevel = 6,
  kBodySectprManager = 7,
  // The ids of the text-box stories of the drawings being read.
  kTextBoxIds = 12,
  // A StringExtra while a comment is read: the w14:paraId of the paragraph that ended last, which
  // commentsExtended knows the comment by when it is the comment's last.
  kCommentParagraphId = 13,
  // The paragraphs begun and open so far, for the places that warnings name (word importer).
  kParagraphs = 14,
  // The tables open around what is read, innermost last (word importer).
  kOpenTables = 15,
  // Kept per package.
  kImportWorkbook = 8,
  kExportWorkbook = 9,
  kSharedStrings = 10,
  kSlide = 11,
  // An AuthorTableExtra: the names under which revision authors are written.
  kRevisionAuthors = 100,
  // The private folder of the font files that a word export embeds.
  kEmbeddedFonts = 101,
  // The threads of the comments that commentsExtended describes (CommentThreads, in the word
  // importer).
  kCommentThreads = 102,
  // How often each comment id has been met so far, by the kind of element (CommentIdKey, in the
  // word importer).
  kCommentIdOccurrences = 103,
  // What the word import leaves out, by kind (LeftOutContent, in the word importer).
  kLeftOutContent = 104,
};

class Extra {
 public:
  virtual ~Extra() = default;

  // False in every extra that carries something.
  virtual bool empty() const { return true; }
};

template <typename T>
struct BaseExtra : Extra {
  BaseExtra() = default;
  explicit BaseExtra(T value) : value(std::move(value)) {}

  bool empty() const override { return !value.has_value(); }

  std::optional<T> value;
};

using IntExtra = BaseExtra<int>;
using StringExtra = BaseExtra<std::string>;
// By the author of the model.
using AuthorTableExtra = BaseExtra<StringMap<std::string>>;

using ExtraTable = std::unordered_map<ExtraType, std::shared_ptr<Extra>>;

// Null when there is no such entry, or the entry is not a `T`.
template <typename T = Extra>
std::shared_ptr<T> FindExtra(const ExtraTable& table, ExtraType type) {
  const auto found = table.find(type);
  return found == table.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
}

}  // namespace brevane::docs::ooxml
