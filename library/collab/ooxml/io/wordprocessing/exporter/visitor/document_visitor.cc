#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/ooxml/io/wordprocessing/exporter/node/validator.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/bound_properties.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

template <typename T>
bool Present(const T& message) {
  return &message != &T::default_instance() && message.ByteSizeLong() > 0;
}

void Relate(PartContext& part, RelationshipSet& relationships, std::string_view type,
            std::string_view source = "") {
  std::string id = part.CreatePartRelationshipID(type, source);
  relationships.insert({std::string(type), std::move(id), std::string(source)});
}

// The parts that the main document refers to when the model has something for them. A notes part
// is written when the settings name separator notes, and whenever a note is referred to.
void AddDefaultRelationships(PartContext& part, const core::doc::Document& document,
                             RelationshipSet& relationships) {
  Relate(part, relationships, reltype::kStyles);
  Relate(part, relationships, reltype::kSettings);
  const model::CTSettings& settings = document.settings();
  if (settings.footnote_pr().footnote_size() > 0 || !document.footnote_refs().empty() ||
      !document.footnote_contents().empty()) {
    Relate(part, relationships, reltype::kFootnotes);
  }
  if (settings.endnote_pr().endnote_size() > 0 || !document.endnote_refs().empty() ||
      !document.endnote_contents().empty()) {
    Relate(part, relationships, reltype::kEndnotes);
  }
  Relate(part, relationships, reltype::kFontTable);
  if (Present(document.themes()) && document.themes().has_theme_elements()) {
    Relate(part, relationships, reltype::kTheme, "1");
  }
  // A list's definitions are written though no list names them yet, as the import reads them.
  const model::CTNumbering& numbering = document.numberings();
  if (numbering.num_size() > 0 || numbering.abstract_num_size() > 0 ||
      numbering.num_pic_bullet_size() > 0) {
    Relate(part, relationships, reltype::kNumbering);
  }
  if (!document.comments().empty()) Relate(part, relationships, reltype::kComments);
  if (!document.comments().empty() && HasCommentThreads(document)) {
    Relate(part, relationships, reltype::kCommentsExtended);
  }
}

// Whether the writing of the main story numbers nothing that its conversion numbers too: the
// relationships and shape numbers of drawings, pictures, objects and text boxes are given as the
// walk meets them, after all that the conversion gives.
bool WritesNoIds(const core::doc::Document& document) {
  return document.drawings().empty() && document.pictures().empty() &&
         document.embedded_objects().empty() && document.textbox_contents().empty();
}

// Writes the main story's finished block elements as they come and frees their messages, so that
// a long document is never held as messages and elements at once; only for a document whose
// writing numbers nothing (WritesNoIds). The walk of the whole body stops at the first element
// that writes nothing, and so does this.
class FinishedBody {
 public:
  explicit FinishedBody(std::shared_ptr<ExportContext> context) : context_(std::move(context)) {}

  void Take(BlockLevelElts& elements) {
    if (elements.empty()) return;
    const TakenBlocks taken(elements);
    if (failed_ || stopped_) return;
    // Of elements that write one element each, unless they write nothing. It holds the elements
    // without owning them.
    model::CTBody batch;
    BlockLevelElts& list = *batch.mutable_eg_block_level_elts();
    for (model::EGBlockLevelElts* element : taken.items()) {
      if (WritesOneElement(*element)) {
        list.UnsafeArenaAddAllocated(element);
        continue;
      }
      if (!Write(batch)) return;
      list.UnsafeArenaAddAllocated(element);
      if (!Write(batch)) return;
    }
    Write(batch);
  }

  // After a stop, drops the body's own elements, which the walk would not reach. False when the
  // writing failed.
  bool Finish(model::CTDocument& document) const {
    if (stopped_ && document.has_body()) document.mutable_body()->clear_eg_block_level_elts();
    return !failed_;
  }
  // Puts what was written in front of the content of the body element of `root`.
  bool Prepend(const TreeNodePtr& root) {
    if (written_.empty()) return true;
    const std::string body_name = SpliceNamespace("body", "w");
    const auto body = std::ranges::find(root->children, body_name, &TreeNode::name);
    if (body == root->children.end()) return false;
    for (const TreeNodePtr& child : written_) child->parent = *body;
    (*body)->children.insert((*body)->children.begin(), std::make_move_iterator(written_.begin()),
                             std::make_move_iterator(written_.end()));
    written_.clear();
    return true;
  }

 private:
  // One paragraph, table or content control.
  static bool WritesOneElement(const model::EGBlockLevelElts& element) {
    if (element.alt_chunk_size() != 0 || element.eg_block_level_chunk_elts_size() != 1) {
      return false;
    }
    const model::EGBlockLevelChunkElts& chunk = element.eg_block_level_chunk_elts(0);
    if (chunk.eg_content_block_content_size() != 1) return false;
    const model::EGContentBlockContent& content = chunk.eg_content_block_content(0);
    if (content.has_custom_xml() || content.eg_run_level_elts_size() != 0) return false;
    return content.p_size() + content.tbl_size() + (content.has_sdt() ? 1 : 0) == 1;
  }

  // Writes the elements of `batch` and lets go of them; false once the walk stops or fails. A
  // batch of one element may write several.
  bool Write(model::CTBody& batch) {
    BlockLevelElts& list = *batch.mutable_eg_block_level_elts();
    const int count = list.size();
    if (count == 0) return true;
    const bool single = count == 1;
    rio::ExportedContent content;
    const bool written = rio::ExportMarkup(batch, content, context_);
    list.UnsafeArenaExtractSubrange(0, count, nullptr);
    if (!written) {
      failed_ = true;
      return false;
    }
    for (TreeNodePtr& piece : content.pieces) Keep(std::move(piece));
    const size_t made = content.elements;
    if (single ? made == 0 : made < static_cast<size_t>(count)) stopped_ = true;
    return !stopped_;
  }

  // Keeps written elements: markup as it is, in pieces of a bounded size, and an element that
  // refers to a relationship as its tree, since the package writer may yet leave out the reference.
  void Keep(TreeNodePtr piece) {
    if (!piece->name.empty()) {
      written_.push_back(std::move(piece));
      return;
    }
    if (written_.empty() || !written_.back()->name.empty() ||
        written_.back()->text.size() >= kMarkupPiece || piece->text.size() >= kMarkupPiece) {
      written_.push_back(std::move(piece));
      return;
    }
    written_.back()->text += piece->text;
  }

  // The markup of one node: enough to make few nodes, little enough that growing one copies little.
  static constexpr size_t kMarkupPiece = 256 << 10;

  std::shared_ptr<ExportContext> context_;
  std::vector<TreeNodePtr> written_;  // Elements, and markup in nodes without a name.
  bool stopped_ = false;
  bool failed_ = false;
};

}  // namespace

ErrorOr<TreeNodePtr> RootVisitor::OnProcess(const std::shared_ptr<PartContext>& part,
                                            const std::shared_ptr<RelationshipSet>& relationships) {
  Relate(*part, *relationships, reltype::kOfficeDocument);
  Relate(*part, *relationships, reltype::kCoreProperties);
  Relate(*part, *relationships, reltype::kExtendedProperties);
  if (const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
      document && !BoundProperties(*document, PropertyPart::kCustom).empty()) {
    Relate(*part, *relationships, reltype::kCustomProperties);
  }
  return TreeNodePtr();
}

ErrorOr<TreeNodePtr> DocumentVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document) return kExportPartError("Export PB to TreeNode Error! {}", "document");
  AddDefaultRelationships(*part, *document, *relationships);
  const auto root = std::make_shared<DocumentNode>(document);
  const auto context = stories().NewContext(document);
  FinishedBody finished(export_context());
  if (WritesNoIds(*document)) {
    context->set_finished_blocks([&finished](BlockLevelElts& blocks) { finished.Take(blocks); });
  } else {
    context->UseArena();
  }
  ErrorOr<model::CTDocument> converted =
      DocumentResolve(root, context).Convert(*part, *relationships);
  RETURN_IF_ERROR(converted);
  RETURN_IF_ERROR(CheckAllWritten(*root->source()));
  if (!converted.val || !finished.Finish(*converted.val)) {
    return kExportPartError("Export PB to TreeNode Error! {}", "document");
  }
  RegisterPictureIds(*export_context(), part, relationships);
  ErrorOr<TreeNodePtr> tree = ExportPart(*converted.val, "document", "w", export_context());
  if (tree.ok() && !finished.Prepend(*tree)) {
    return kExportPartError("Export PB to TreeNode Error! {}", "document");
  }
  return tree;
}

}  // namespace brevane::docs::ooxml::exporter::doc
