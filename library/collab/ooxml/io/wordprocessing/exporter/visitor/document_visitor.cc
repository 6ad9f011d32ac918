#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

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
  if (document.numberings().num_size() > 0) Relate(part, relationships, reltype::kNumbering);
  if (!document.comments().empty()) Relate(part, relationships, reltype::kComments);
}

}  // namespace

ErrorOr<TreeNodePtr> RootVisitor::OnProcess(const std::shared_ptr<PartContext>& part,
                                            const std::shared_ptr<RelationshipSet>& relationships) {
  Relate(*part, *relationships, reltype::kOfficeDocument);
  Relate(*part, *relationships, reltype::kCoreProperties);
  Relate(*part, *relationships, reltype::kExtendedProperties);
  return TreeNodePtr();
}

ErrorOr<TreeNodePtr> DocumentVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document) return kExportPartError("Export PB to TreeNode Error! {}", "document");
  AddDefaultRelationships(*part, *document, *relationships);
  const auto root = std::make_shared<DocumentNode>(document);
  const auto context = std::make_shared<ResolveContext>(document);
  context->UseArena();
  ErrorOr<model::CTDocument> converted =
      DocumentResolve(root, context).Convert(*part, *relationships);
  RETURN_IF_ERROR(converted);
  if (!converted.val) return kExportPartError("Export PB to TreeNode Error! {}", "document");
  RegisterPictureIds(*export_context(), part, relationships);
  return ExportPart(*converted.val, "document", "w", export_context());
}

}  // namespace brevane::docs::ooxml::exporter::doc
