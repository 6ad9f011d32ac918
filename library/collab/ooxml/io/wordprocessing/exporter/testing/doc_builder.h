// Builds word documents for the exporter's tests, as the importer would leave them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::ooxml::exporter::doc::testing {

using core::PlaceHolder;

// Appends to the main story; the section and story breaks come last. Positions are those of the
// finished text, in which the main story comes first.
class DocBuilder {
 public:
  // The position of the next character.
  int64_t position() const { return static_cast<int64_t>(text_.size()); }

  // A run of ordinary text; returns its start.
  int64_t Run(std::u16string_view text, const model::CTRPrWml& properties = {}) {
    const int64_t start = Append(text);
    Later([=](core::doc::Document& d) { d.runs().Insert(start + std::ssize(text), properties); });
    return start;
  }
  // A paragraph mark.
  int64_t EndParagraph(const model::CTPPr& properties = {}) {
    const int64_t at = Append(std::u16string(1, PlaceHolder::kParagraphReturn));
    Later([=](core::doc::Document& d) {
      d.paragraphs().Insert(at + 1, properties);
      d.runs().Insert(at + 1, {});
    });
    return at;
  }
  int64_t Paragraph(std::u16string_view text, const model::CTRPrWml& run = {}) {
    const int64_t start = Run(text, run);
    EndParagraph();
    return start;
  }

  void TableStart() {
    const int64_t at = Structure(PlaceHolder::kTableStart);
    Later([=](core::doc::Document& d) { d.tables().Insert(at + 1, {}); });
  }
  void TableEnd(const model::CTTbl& table = {}) {
    const int64_t at = Structure(PlaceHolder::kTableEnd);
    Later([=](core::doc::Document& d) { d.tables().Insert(at + 1, table); });
  }
  void EndCell(const model::CTTcPr& cell = {}) {
    const int64_t at = Structure(PlaceHolder::kTableCellBreak);
    Later([=](core::doc::Document& d) { d.table_cols().Insert(at + 1, cell); });
  }
  void EndRow(const model::CTTrPr& row = {}) {
    const int64_t at = Structure(PlaceHolder::kTableRowBreak);
    Later([=](core::doc::Document& d) { d.table_rows().Insert(at + 1, row); });
  }

  // A place-holder with a run of its own.
  int64_t Mark(char16_t unit, const model::CTRPrWml& run = {}) {
    const int64_t at = Append(std::u16string(1, unit));
    Later([=](core::doc::Document& d) { d.runs().Insert(at + 1, run); });
    return at;
  }

  // A mark that stands between paragraphs, which the paragraph list passes over.
  int64_t Structure(char16_t unit) {
    const int64_t at = Mark(unit);
    model::CTPPr none;
    none.set_is_placeholder(true);
    Later([=](core::doc::Document& d) { d.paragraphs().Insert(at + 1, none); });
    return at;
  }

  // Anything else, applied once the text is in place.
  void Later(std::function<void(core::doc::Document&)> step) { steps_.push_back(std::move(step)); }

  // Ends a section of the main story, the last one with EndMainStory.
  void EndSection(const model::CTSectPr& section = {}) {
    const int64_t section_at = Structure(PlaceHolder::kSectionBreak);
    Later([=](core::doc::Document& d) { d.sections().Insert(section_at + 1, section); });
  }

  // Ends the main story with its section; the sub-stories may follow.
  void EndMainStory(const model::CTSectPr& section = {}) {
    EndSection(section);
    EndStoryBlock(model::STStoryType_mainDocument);
  }

  // A sub-story of the current block: its begin mark, then its content, then EndSubStory().
  // `properties` is the story's properties message, with its id.
  template <typename Properties>
  void BeginSubStory(Properties properties) {
    const int64_t at = Structure(PlaceHolder::kSubStoryBegin);
    properties.mutable_is_begin()->set_value(true);
    Later([=](core::doc::Document& d) { ListOf<Properties>(d).Insert(at + 1, properties); });
  }
  template <typename Properties>
  void EndSubStory(Properties properties) {
    const int64_t at = Structure(PlaceHolder::kSubStoryEnd);
    properties.mutable_is_begin()->set_value(false);
    Later([=](core::doc::Document& d) { ListOf<Properties>(d).Insert(at + 1, properties); });
  }
  void EndStoryBlock(model::STStoryType type) {
    const int64_t at = Structure(PlaceHolder::kStoryBreak);
    model::CTStoryPr story;
    story.set_story_type(type);
    Later([=](core::doc::Document& d) { d.stories().Insert(at + 1, story); });
  }

  void Bookmark(int64_t start, int64_t end, std::string_view id, std::string_view name) {
    model::CTBookmark bookmark;
    bookmark.mutable_id()->set_value(std::string(id));
    bookmark.mutable_name()->set_value(std::string(name));
    Later([=](core::doc::Document& d) { d.SetBookmarkProperty(start, end - start, bookmark); });
  }
  void Revision(int64_t start, int64_t end, model::STRevisionType type, std::string_view id) {
    model::CTRevisionPr revision;
    revision.set_type(type);
    revision.mutable_id()->set_value(std::string(id));
    revision.mutable_author()->set_value("Ann");
    Later(
        [=](core::doc::Document& d) { d.SetRevisionRangeProperty(start, end - start, revision); });
  }
  void CommentRange(int64_t start, int64_t end, std::string_view id) {
    model::CTMarkupRange range;
    range.mutable_id()->set_value(std::string(id));
    Later([=](core::doc::Document& d) { d.SetCommentRangeProperty(start, end - start, range); });
  }
  // The reference mark of the comment range `id`.
  void CommentReference(std::string_view id) {
    const int64_t at = Mark(PlaceHolder::kCommentReference);
    model::CTMarkup mark;
    mark.mutable_id()->set_value(std::string(id));
    Later([=](core::doc::Document& d) { (void)d.SetCommentProperty(at + 1, mark); });
  }

  std::shared_ptr<core::doc::Document> Build() {
    if (!main_story_ended()) EndMainStory();
    auto document = std::make_shared<core::doc::Document>();
    (void)document->InsertText(text_, 0);
    document->runs().set_merge_enabled(false);
    for (const auto& step : steps_) step(*document);
    document->ResetRangesCache();
    return document;
  }

 private:
  template <typename Properties>
  static auto& ListOf(core::doc::Document& d) {
    if constexpr (std::is_same_v<Properties, model::CTCommentStoryPr>) {
      return d.comment_contents();
    } else if constexpr (std::is_same_v<Properties, model::CTFtnStoryPr>) {
      return d.footnote_contents();
    } else if constexpr (std::is_same_v<Properties, model::CTEdnStoryPr>) {
      return d.endnote_contents();
    } else if constexpr (std::is_same_v<Properties, model::CTHdrStoryPr>) {
      return d.header_contents();
    } else if constexpr (std::is_same_v<Properties, model::CTFtrStoryPr>) {
      return d.footer_contents();
    } else {
      return d.textbox_contents();
    }
  }

  bool main_story_ended() const {
    return text_.find(PlaceHolder::kStoryBreak) != std::u16string::npos;
  }

  int64_t Append(std::u16string_view text) {
    const int64_t start = position();
    text_ += text;
    return start;
  }

  std::u16string text_;
  std::vector<std::function<void(core::doc::Document&)>> steps_;
};

}  // namespace brevane::docs::ooxml::exporter::doc::testing
