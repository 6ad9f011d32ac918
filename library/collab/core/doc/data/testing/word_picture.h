// Word documents drawn as text, for tests. In a picture:
//
//   |  a paragraph mark               ^  a section break        #  the main story's end
//   {  ~  }  a field's begin, separator and end                 !  a line break
//   [  ]  a sub-story's begin and end marks, of the kind of the story end that follows them:
//   %  the end of the text-box story  $  the end of the comment story
//   *  a comment reference            /  a run boundary inside text (no character)
//
// and any other character is text. Text runs between marks and slashes get one run entry each,
// with the size 20 + the run's number (from 0) so that their properties tell them apart; marks get
// place-holder runs. Paragraph marks get empty paragraph properties, the other marks but fields
// and references place-holder paragraphs. The sub-stories of a kind are numbered from 1 in text
// order: text box "tb1", comment "c1" whose reference, the n-th '*', carries the same id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc::testing {

inline char16_t WordUnitOf(char c) {
  switch (c) {
    case '|':
      return PlaceHolder::kParagraphReturn;
    case '^':
      return PlaceHolder::kSectionBreak;
    case '#':
    case '%':
    case '$':
      return PlaceHolder::kStoryBreak;
    case '{':
      return PlaceHolder::kFieldBegin;
    case '~':
      return PlaceHolder::kFieldSeparate;
    case '}':
      return PlaceHolder::kFieldEnd;
    case '!':
      return PlaceHolder::kLineBreak;
    case '[':
      return PlaceHolder::kSubStoryBegin;
    case ']':
      return PlaceHolder::kSubStoryEnd;
    case '*':
      return PlaceHolder::kCommentReference;
    default:
      return static_cast<char16_t>(c);
  }
}

// The story end that closes the sub-story whose mark is at `at` in the picture.
inline char StoryEndAfter(std::string_view picture, size_t at) {
  const size_t end = picture.find_first_of("%$#", at);
  return end == std::string_view::npos ? '#' : picture[end];
}

inline std::shared_ptr<Document> DrawWordDocument(std::string_view picture) {
  auto document = std::make_shared<Document>();
  std::u16string units;
  for (const char c : picture) {
    if (c != '/') units += WordUnitOf(c);
  }
  std::ignore = document->InsertText(units, 0);
  int64_t pos = 0;
  int64_t run_start = -1;
  int run_number = 0;
  int text_boxes = 0;
  int comments = 0;
  int references = 0;
  const auto close_run = [&] {
    if (run_start < 0 || run_start == pos) return;
    model::CTRPrWml run;
    run.mutable_sz()->mutable_val()->set_value(20 + run_number++);
    std::ignore = document->SetRunProperty(run_start, pos - run_start, run, ModifyRunMode::kCover);
    run_start = -1;
  };
  for (size_t at = 0; at < picture.size(); ++at) {
    const char c = picture[at];
    if (c == '/') {
      close_run();
      continue;
    }
    const char16_t unit = WordUnitOf(c);
    if (!PlaceHolder::IsPlaceHolder(unit)) {
      if (run_start < 0) run_start = pos;
      ++pos;
      continue;
    }
    close_run();
    const int64_t key = pos + 1;
    std::ignore = document->SetRunProperty(pos, 1, propertylist::DefaultPlaceholderRpr(),
                                           ModifyRunMode::kCover);
    const bool is_field = c == '{' || c == '~' || c == '}';
    if (c == '|') {
      std::ignore = document->SetParagraphProperty(key, propertylist::DefaultPpr());
    } else if (!is_field && c != '*' && c != '!') {
      std::ignore = document->SetParagraphProperty(key, propertylist::DefaultPlaceholderPpr());
    }
    if (is_field) {
      model::CTFldChar field;
      field.set_fld_char_type(c == '{'   ? model::STFldCharType_begin
                              : c == '~' ? model::STFldCharType_separate
                                         : model::STFldCharType_end);
      std::ignore = document->SetFieldProperty(key, field);
    }
    if (c == '^') std::ignore = document->SetSectionProperty(key, propertylist::DefaultSectPr());
    if (c == '#') {
      std::ignore = document->SetStoryProperty(
          key, propertylist::DefaultStoryPr(model::STStoryType_mainDocument));
    }
    if (c == '%') {
      std::ignore = document->SetStoryProperty(
          key, propertylist::DefaultStoryPr(model::STStoryType_textboxContent));
    }
    if (c == '$') {
      std::ignore = document->SetStoryProperty(
          key, propertylist::DefaultStoryPr(model::STStoryType_commentContent));
    }
    if (c == '*') {
      model::CTMarkup reference;
      reference.mutable_id()->set_value("c" + std::to_string(++references));
      std::ignore = document->SetCommentProperty(key, reference);
    }
    if (c == '[' || c == ']') {
      const bool begin = c == '[';
      if (StoryEndAfter(picture, at) == '%') {
        model::CTTextBoxStoryPr story;
        story.mutable_is_begin()->set_value(begin);
        if (begin) ++text_boxes;
        story.mutable_id()->set_value("tb" + std::to_string(text_boxes));
        std::ignore = document->SetTextboxContentProperty(key, story);
      } else {
        model::CTCommentStoryPr story;
        story.mutable_is_begin()->set_value(begin);
        if (begin) ++comments;
        story.mutable_id()->set_value("c" + std::to_string(comments));
        story.mutable_ref_id()->set_value("c" + std::to_string(comments));
        std::ignore = document->SetCommentContentProperty(key, story);
      }
    }
    ++pos;
  }
  close_run();
  return document;
}

}  // namespace brevane::docs::core::doc::testing
