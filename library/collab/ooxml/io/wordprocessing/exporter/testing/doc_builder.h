// Builds word documents for the exporter's tests, as the importer would leave them.
#pragma once

#include <functional>
#include <memory>
#include <string>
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

  void TableStart() { Mark(PlaceHolder::kTableStart); }
  void TableEnd(const model::CTTbl& table = {}) {
    const int64_t at = Mark(PlaceHolder::kTableEnd);
    Later([=](core::doc::Document& d) { d.tables().Insert(at + 1, table); });
  }
  void EndCell(const model::CTTcPr& cell = {}) {
    const int64_t at = Mark(PlaceHolder::kTableCellBreak);
    Later([=](core::doc::Document& d) { d.table_cols().Insert(at + 1, cell); });
  }
  void EndRow(const model::CTTrPr& row = {}) {
    const int64_t at = Mark(PlaceHolder::kTableRowBreak);
    Later([=](core::doc::Document& d) { d.table_rows().Insert(at + 1, row); });
  }

  // A place-holder with a run of its own.
  int64_t Mark(char16_t unit, const model::CTRPrWml& run = {}) {
    const int64_t at = Append(std::u16string(1, unit));
    Later([=](core::doc::Document& d) { d.runs().Insert(at + 1, run); });
    return at;
  }

  // Anything else, applied once the text is in place.
  void Later(std::function<void(core::doc::Document&)> step) { steps_.push_back(std::move(step)); }

  std::shared_ptr<core::doc::Document> Build(const model::CTSectPr& section = {}) {
    const int64_t section_at = Append(std::u16string(1, PlaceHolder::kSectionBreak));
    const int64_t story_at = Append(std::u16string(1, PlaceHolder::kStoryBreak));
    auto document = std::make_shared<core::doc::Document>();
    (void)document->InsertText(text_, 0);
    document->runs().set_merge_enabled(false);
    for (const auto& step : steps_) step(*document);
    document->sections().Insert(section_at + 1, section);
    model::CTStoryPr story;
    story.set_story_type(model::STStoryType_mainDocument);
    document->stories().Insert(story_at + 1, story);
    document->ResetRangesCache();
    return document;
  }

 private:
  int64_t Append(std::u16string_view text) {
    const int64_t start = position();
    text_ += text;
    return start;
  }

  std::u16string text_;
  std::vector<std::function<void(core::doc::Document&)>> steps_;
};

}  // namespace brevane::docs::ooxml::exporter::doc::testing
