#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace brevane::docs::core {

// A set of place-holders, made once and asked of a code unit in constant time:
// `constexpr PlaceHolderSet kFieldMarks{PlaceHolder::kFieldBegin, PlaceHolder::kFieldEnd};`.
// Every place-holder is below 32, a bit each.
class PlaceHolderSet {
 public:
  constexpr PlaceHolderSet(std::initializer_list<char16_t> members) {
    for (const char16_t unit : members) bits_ |= uint32_t{1} << unit;
  }
  template <std::size_t N>
  constexpr explicit PlaceHolderSet(const std::array<char16_t, N>& members) {
    for (const char16_t unit : members) bits_ |= uint32_t{1} << unit;
  }

  // Whether `unit` is one of the set's.
  constexpr bool Holds(char16_t unit) const { return unit < 32 && (bits_ >> unit & 1) != 0; }

  constexpr bool operator==(const PlaceHolderSet& other) const = default;

  // The place-holders of either set.
  constexpr PlaceHolderSet operator|(PlaceHolderSet other) const {
    PlaceHolderSet both = *this;
    both.bits_ |= other.bits_;
    return both;
  }

 private:
  uint32_t bits_ = 0;
};

// One of the control code units that mark structure inside a document's text. A tab is ordinary
// text; 0x01, 0x18 and 0x19 mark nothing, and are no text either, as XML cannot hold them
// (plain_text.h).
class PlaceHolder {
 public:
  // A type is its code unit, and converts to it.
  enum PlaceHolderType : char16_t {
    kNull = 0x00,
    kFootnoteEndnoteReference = 0x02,
    kSdtStart = 0x03,  // Opens a content control.
    kSdtEnd = 0x04,
    kCommentReference = 0x05,
    kTableRowBreak = 0x06,   // Ends a row.
    kTableCellBreak = 0x07,  // Ends a cell.
    kDrawingAnchor = 0x08,   // DrawingML.
    kParagraphBreak = 0x0A,
    kLineBreak = 0x0B,
    kPageBreak = 0x0C,
    kParagraphReturn = 0x0D,  // Ends a paragraph.
    kColumnBreak = 0x0E,
    kSectionBreak = 0x0F,    // Ends a section.
    kCarriageReturn = 0x10,  // Inside a paragraph.
    kEmbeddedObjectAnchor = 0x11,
    kPictureAnchor = 0x12,  // VML.
    kFieldBegin = 0x13,
    kFieldSeparate = 0x14,  // Between a field's code and its result.
    kFieldEnd = 0x15,
    kMathStart = 0x16,
    kMathEnd = 0x17,
    kTableStart = 0x1A,
    kTableEnd = 0x1B,
    kSubStoryBegin = 0x1C,  // A header, footer, note, comment or text box.
    kSubStoryEnd = 0x1D,
    kStoryBreak = 0x1E,          // Ends a story.
    kRunContentProperty = 0x1F,  // An empty element whose kind the run's properties record.
  };

  // In ascending order.
  static constexpr std::array<char16_t, 28> kAllPlaceholders = {kNull,
                                                                kFootnoteEndnoteReference,
                                                                kSdtStart,
                                                                kSdtEnd,
                                                                kCommentReference,
                                                                kTableRowBreak,
                                                                kTableCellBreak,
                                                                kDrawingAnchor,
                                                                kParagraphBreak,
                                                                kLineBreak,
                                                                kPageBreak,
                                                                kParagraphReturn,
                                                                kColumnBreak,
                                                                kSectionBreak,
                                                                kCarriageReturn,
                                                                kEmbeddedObjectAnchor,
                                                                kPictureAnchor,
                                                                kFieldBegin,
                                                                kFieldSeparate,
                                                                kFieldEnd,
                                                                kMathStart,
                                                                kMathEnd,
                                                                kTableStart,
                                                                kTableEnd,
                                                                kSubStoryBegin,
                                                                kSubStoryEnd,
                                                                kStoryBreak,
                                                                kRunContentProperty};

  constexpr explicit PlaceHolder(PlaceHolderType type) : ph_(type) {}
  constexpr explicit PlaceHolder(char16_t ch) : ph_(ch) {}

  static constexpr bool IsPlaceHolder(char16_t ch) { return kMembers.Holds(ch); }
  static constexpr bool IsPlaceHolderType(char16_t ch, PlaceHolderType type) { return ch == type; }

  constexpr char16_t ph() const { return ph_; }

  // The text of this one code unit.
  std::u16string ToString() const { return std::u16string(1, ph_); }

  // For messages: "ParagraphReturn" and so on. Empty for ordinary text.
  std::string_view name() const;

 private:
  static constexpr PlaceHolderSet kMembers{kAllPlaceholders};

  char16_t ph_;
};

}  // namespace brevane::docs::core
