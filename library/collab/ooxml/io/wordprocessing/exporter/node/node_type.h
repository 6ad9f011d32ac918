// The kinds of export node, and the names by which messages call them and the place-holders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collab/core/base/placeholder/placeholder.h"

namespace brevane::docs::ooxml::exporter::doc {

enum class OOXMLNodeType : int32_t {
  kDocument = 0,
  kMainStory = 1,
  kSection = 2,
  kParagraph = 3,
  kTable = 4,
  kTableRow = 5,
  kTableCell = 6,
  kRun = 7,
  kText = 8,
  kDrawing = 9,
  kRunContentProperty = 10,
  kFootnote = 11,
  kFootnoteRef = 12,
  kEndnote = 13,
  kEndnoteRef = 14,
  kComment = 15,
  kCommentRef = 16,
  kTextBox = 17,
  kHeader = 18,
  kFooter = 19,
  kPicture = 20,
  kEmbeddedObject = 21,
  kMathFunc = 22,
  kMathArg = 23,
  kSdt = 24,
  kRangeMarkup = 25,  // No node has this kind.
  kRevisionBlock = 26,
  kField = 27,
};

// "Paragraph" and so on; "Unknown" for a kind without a name, kRunContentProperty among them.
std::string DocNodeTypeToString(OOXMLNodeType type);

// "ParagraphReturn" and so on; "Unknown PlaceHolderType" for ordinary text.
std::u16string PlaceHolderToString(core::PlaceHolder place_holder);
// The same in UTF-8, for log lines.
std::string_view PlaceHolderName(char16_t unit);

}  // namespace brevane::docs::ooxml::exporter::doc
