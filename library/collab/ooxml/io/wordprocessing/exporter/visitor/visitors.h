// The part visitors of the word exporter, one per relationship type (see visitor_factory.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::exporter::doc {

// The package root: the relationships to the main document and the property parts; to the custom
// one only where the document shows custom properties.
BREVANE_VISITOR(RootVisitor);
// w:settings: the model's, or built-in defaults when it has none.
BREVANE_VISITOR(SettingVisitor);
BREVANE_VISITOR(StyleVisitor);
BREVANE_VISITOR(ThemeVisitor);
BREVANE_VISITOR(NumberingVisitor);
// w15:commentsEx: the threads of the comments and their done states, which name each comment by
// the w14:paraId that the comments part gives its last paragraph.
BREVANE_VISITOR(CommentsExtendedVisitor);

// The parts of a chart, found by the chart id that the referring relationship names.
BREVANE_VISITOR(ChartVisitor);
BREVANE_VISITOR(ChartExVisitor);
BREVANE_VISITOR(ChartStyleVisitor);
BREVANE_VISITOR(ColorVisitor);
BREVANE_VISITOR(ThemeOverrideVisitor);
// The parts of a diagram, found by the id of its part of that kind.
BREVANE_VISITOR(DataVisitor);
BREVANE_VISITOR(LayoutVisitor);
BREVANE_VISITOR(QuickStyleVisitor);
BREVANE_VISITOR(DiagramColorVisitor);
BREVANE_VISITOR(DrawingVisitor);
// The InkML of the main story's ink drawing whose content part the relationship names.
BREVANE_VISITOR(InkVisitor);

// The folder of one export's obfuscated font copies, made on first use. It must outlive the
// writing of the archive, which reads the copies when it is closed; it goes with the last owner.
class EmbeddedFontFolder {
 public:
  ErrorOr<std::string> Path();

 private:
  std::optional<nio::TemporaryDirectory> folder_;
};

// w:fonts, with the font files that the export's meta names embedded, obfuscated.
class FontTableVisitor final : public Visitor {
 public:
  FontTableVisitor(std::shared_ptr<core::Docs> docs, std::shared_ptr<EmbeddedFontFolder> folder)
      : Visitor(std::move(docs)), folder_(std::move(folder)) {}

 protected:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;

 private:
  std::shared_ptr<EmbeddedFontFolder> folder_;
};

class StoryParts;  // part_export.h

// A part that holds stories of the document. The story parts of one export share `stories`, so that
// a thread of comments that several parts refer to keeps its replies at its first reference.
class StoryPartVisitor : public Visitor {
 public:
  StoryPartVisitor(std::shared_ptr<core::Docs> docs, std::shared_ptr<StoryParts> stories)
      : Visitor(std::move(docs)), stories_(std::move(stories)) {}

 protected:
  StoryParts& stories() const { return *stories_; }

 private:
  std::shared_ptr<StoryParts> stories_;
};

// w:document, with the relationships to the parts that the model has content for.
BREVANE_VISITOR_OF(DocumentVisitor, StoryPartVisitor);
BREVANE_VISITOR_OF(CommentsVisitor, StoryPartVisitor);
BREVANE_VISITOR_OF(FootnotesVisitor, StoryPartVisitor);
BREVANE_VISITOR_OF(EndnotesVisitor, StoryPartVisitor);

// One header or footer, the sub-story that the referring relationship names.
class HeaderFooterVisitor final : public StoryPartVisitor {
 public:
  HeaderFooterVisitor(std::shared_ptr<core::Docs> docs, bool header,
                      std::shared_ptr<StoryParts> stories)
      : StoryPartVisitor(std::move(docs), std::move(stories)), header_(header) {}

 protected:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;

 private:
  bool header_;
};

// Whether a comment of `document` answers another or is done, which commentsExtended says.
bool HasCommentThreads(const core::doc::Document& document);

}  // namespace brevane::docs::ooxml::exporter::doc
