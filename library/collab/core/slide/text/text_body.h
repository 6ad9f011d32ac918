#pragma once

#include <memory>
#include <string>

#include "collab/core/base/propertylist/property_list.h"
#include "collab/core/slide/text/run_list.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

using ParagraphList = core::propertylist::PropertyList<model::CTTextParagraphProperties>;
using FieldList = core::propertylist::PropertyList<model::CTTextFieldDmlA>;

// The text of a shape or of a table cell: UTF-16 text with its run, paragraph and field lists, its
// body properties and its list style. Positions count UTF-16 code units. U+000D ends every
// paragraph, U+000B is a line break, U+0013 and U+0015 open and close a field; the entry of a code
// unit is keyed one past it. The text body checks nothing: the text mutations check before they
// call. A position outside the text changes nothing.
//
// A copy has its own text and shares its lists and messages with its source; a list or body
// properties that the source had not made yet each makes for itself.
class TextBody {
 public:
  TextBody() = default;
  TextBody(const TextBody& other) = default;
  TextBody& operator=(const TextBody& other) = default;

  const std::u16string& text() const { return text_; }
  // Never null. A body makes a list of its own with its first entry; until then it reads one empty
  // list that every body shares, as most bodies leave one list or more empty.
  const std::shared_ptr<propertylist::Run>& runs() const { return Read(runs_); }
  const std::shared_ptr<ParagraphList>& paragraphs() const { return Read(paragraphs_); }
  const std::shared_ptr<FieldList>& fields() const { return Read(fields_); }
  // Never null, and read-only: until its first change a body reads one empty message that every
  // body shares, like its lists.
  const std::shared_ptr<model::CTTextBodyProperties>& body_properties() const {
    return Read(body_properties_);
  }
  const std::shared_ptr<model::CTTextListStyle>& list_style() const { return list_style_; }

  // Inserts `text` before the code unit at `index`; it joins the span that holds that code unit.
  void InsertText(const std::u16string& text, int index);

  // Deletes up to `count` code units from `index`, with the entries of their spans' ends.
  void DeleteText(int index, int count);

  // Replaces the text and empties the three lists; the body properties and list style stay.
  void SetText(const std::u16string& text);

  // Set or merge properties on the span that ends at index + count (Modify of the list).
  void SetRunProperties(int index, int count,
                        const std::shared_ptr<model::CTTextCharacterProperties>& properties);
  void SetParagraphProperties(int index, int count,
                              const std::shared_ptr<model::CTTextParagraphProperties>& properties);
  void SetFieldProperties(int index, int count,
                          const std::shared_ptr<model::CTTextFieldDmlA>& properties);

  // A look given to the code units [index, index + count), as an edit sends it: merged into every
  // run that the span covers, the runs that its edges cross cut there first, so that the text
  // outside keeps its look; into every paragraph whose mark the span holds. Where nothing has
  // properties at or after `index`, as when a body is built in text order, these are
  // SetRunProperties and SetParagraphProperties.
  void MergeRunProperties(int index, int count, const model::CTTextCharacterProperties& properties);
  void MergeParagraphProperties(int index, int count,
                                const model::CTTextParagraphProperties& properties);

  // With `clear`, empties the held message. Otherwise merges `properties` into it; the list style
  // is the given message itself (shared) when there is none. A null message changes nothing.
  void SetTextBodyProperties(const std::shared_ptr<model::CTTextBodyProperties>& properties,
                             bool clear);
  void SetTextListStyle(const std::shared_ptr<model::CTTextListStyle>& style, bool clear);

 private:
  template <typename List>
  static const std::shared_ptr<List>& Read(const std::shared_ptr<List>& list) {
    // Made once and never destroyed, so that no body outlives it at exit.
    static const auto* const empty = new std::shared_ptr<List>(std::make_shared<List>());
    return list ? list : *empty;
  }
  template <typename List>
  static List& Own(std::shared_ptr<List>& list) {
    if (!list) list = std::make_shared<List>();
    return *list;
  }

  std::u16string text_;
  std::shared_ptr<propertylist::Run> runs_;
  std::shared_ptr<ParagraphList> paragraphs_;
  std::shared_ptr<FieldList> fields_;
  std::shared_ptr<model::CTTextBodyProperties> body_properties_;
  std::shared_ptr<model::CTTextListStyle> list_style_;
};

}  // namespace brevane::docs::core::slide
