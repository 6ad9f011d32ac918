// Documents drawn as text, for tests. In a picture:
//
//   < >  a table's start and end mark      ;  a row break       ,  a cell break
//   [ ]  a block content control's marks   |  a paragraph mark  { } a field's begin and end
//   ( )  a cell content control's marks    ^ $  a row content control's marks
//
// and any other character stands for itself. Each mark gets the entries that an importer gives it:
// the marks of tables, rows, cells and controls carry placeholder paragraphs, table marks
// placeholder rows and cells, row breaks placeholder cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc::testing {

inline char16_t UnitOf(char c) {
  switch (c) {
    case '<':
      return PlaceHolder::kTableStart;
    case '>':
      return PlaceHolder::kTableEnd;
    case ';':
      return PlaceHolder::kTableRowBreak;
    case ',':
      return PlaceHolder::kTableCellBreak;
    case '[':
    case '(':
    case '^':
      return PlaceHolder::kSdtStart;
    case ']':
    case ')':
    case '$':
      return PlaceHolder::kSdtEnd;
    case '|':
      return PlaceHolder::kParagraphReturn;
    case '{':
      return PlaceHolder::kFieldBegin;
    case '}':
      return PlaceHolder::kFieldEnd;
    default:
      return static_cast<char16_t>(c);
  }
}

// The character that stands for `unit`, whose entry in the content controls is `control`.
inline char CharOf(char16_t unit, const model::EGSdtPr* control) {
  if (control != nullptr && (unit == PlaceHolder::kSdtStart || unit == PlaceHolder::kSdtEnd)) {
    const bool begin = control->is_begin().value();
    switch (control->type().val()) {
      case model::STSdtType_cell:
        return begin ? '(' : ')';
      case model::STSdtType_row:
        return begin ? '^' : '$';
      default:
        return begin ? '[' : ']';
    }
  }
  for (const char c : std::string_view("<>;,[]|{}")) {
    if (UnitOf(c) == unit) return c;
  }
  return static_cast<char>(unit);
}

inline std::string Picture(const Document& document) {
  std::string picture;
  const std::u16string text = document.FullText();
  for (size_t i = 0; i < text.size(); ++i) {
    picture += CharOf(text[i], document.sdts().Find(static_cast<int64_t>(i) + 1));
  }
  return picture;
}

// Gives the marks of `picture`, which starts at `pos` of the text, their entries.
inline void MarkUp(Document& document, std::string_view picture, int64_t pos) {
  for (int64_t i = 0; i < std::ssize(picture); ++i) {
    const int64_t key = pos + i + 1;
    const char c = picture[i];
    const bool table = c == '<' || c == '>';
    if (table) {
      model::CTTbl mark;
      mark.mutable_tbl_pr()->mutable_is_begin()->set_value(c == '<');
      std::ignore = document.SetTableProperty(key, mark);
    }
    if (table || c == ';') {
      model::CTTrPr row;
      row.set_is_placeholder(table);
      std::ignore = document.SetTableRowProperty(key, row);
    }
    if (table || c == ';' || c == ',') {
      model::CTTcPr cell;
      cell.set_is_placeholder(c != ',');
      std::ignore = document.SetTableColumnProperty(key, cell);
    }
    const bool control = UnitOf(c) == PlaceHolder::kSdtStart || UnitOf(c) == PlaceHolder::kSdtEnd;
    if (control) {
      model::EGSdtPr mark;
      mark.mutable_is_begin()->set_value(UnitOf(c) == PlaceHolder::kSdtStart);
      mark.mutable_type()->set_val(c == '(' || c == ')'   ? model::STSdtType_cell
                                   : c == '^' || c == '$' ? model::STSdtType_row
                                                          : model::STSdtType_block);
      std::ignore = document.SetSdtProperty(key, mark);
    }
    if (c == '{' || c == '}') std::ignore = document.SetFieldProperty(key, {});
    if (c == '|' || table || c == ';' || c == ',' || control) {
      model::CTPPr paragraph;
      paragraph.set_is_placeholder(c != '|');
      std::ignore = document.SetParagraphProperty(key, paragraph);
    }
  }
}

inline void InsertPicture(Document& document, std::string_view picture, int64_t pos) {
  std::u16string units;
  for (const char c : picture) units += UnitOf(c);
  std::ignore = document.InsertText(units, pos);
  MarkUp(document, picture, pos);
}

inline Document MakeDocument(std::string_view picture) {
  Document document;
  InsertPicture(document, picture, 0);
  return document;
}

}  // namespace brevane::docs::core::doc::testing
