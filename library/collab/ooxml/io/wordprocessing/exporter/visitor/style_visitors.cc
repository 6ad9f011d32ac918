#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"

namespace brevane::docs::ooxml::exporter::doc {

ErrorOr<TreeNodePtr> StyleVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                             const std::shared_ptr<RelationshipSet>&) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document) {
    kLogger.E("styles should not be null");
    return TreeNodePtr();
  }
  model::CTStyles& styles = document->mutable_styles();
  // Default run properties without fonts take the theme's minor fonts.
  if (styles.has_doc_defaults() && styles.doc_defaults().has_r_pr_default() &&
      styles.doc_defaults().r_pr_default().has_r_pr() &&
      !styles.doc_defaults().r_pr_default().r_pr().has_r_fonts()) {
    model::CTFontsWml& fonts =
        *styles.mutable_doc_defaults()->mutable_r_pr_default()->mutable_r_pr()->mutable_r_fonts();
    fonts.set_ascii_theme(model::STTheme_minorHAnsi);
    fonts.set_east_asia_theme(model::STTheme_minorEastAsia);
    fonts.set_h_ansi_theme(model::STTheme_minorHAnsi);
    fonts.set_cstheme(model::STTheme_minorBidi);
  }
  // The schema that Word checks a file against has no highlight among the document's default run
  // properties, where no highlight can show.
  if (styles.doc_defaults().r_pr_default().r_pr().has_highlight()) {
    styles.mutable_doc_defaults()->mutable_r_pr_default()->mutable_r_pr()->clear_highlight();
  }
  return ExportPart(styles, "styles", "w", export_context());
}

ErrorOr<TreeNodePtr> ThemeVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                             const std::shared_ptr<RelationshipSet>&) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  // An empty theme is written as the default one by the theme's observer.
  model::CTOfficeStyleSheet theme = document ? document->themes() : model::CTOfficeStyleSheet();
  return ExportPart(theme, "theme", "a", export_context());
}

ErrorOr<TreeNodePtr> NumberingVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                                 const std::shared_ptr<RelationshipSet>&) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document) {
    kLogger.E("numbering should not be null");
    return TreeNodePtr();
  }
  model::CTNumbering numbering = document->numberings();
  return ExportPart(numbering, "numbering", "w", export_context());
}

}  // namespace brevane::docs::ooxml::exporter::doc
