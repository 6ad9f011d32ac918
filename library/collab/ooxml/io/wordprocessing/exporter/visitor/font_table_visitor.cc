/*
 * Writes the font table part and embeds the font files that the package's metadata names. For a
 * font with such metadata, FontTableVisitor has a FontsEmbedManager copy the file into the folder
 * that EmbeddedFontFolder keeps, relates the part to the copy, and puts the relationship id and
 * the key in the font's entry. The entries are changed in the document's own list before
 * ExportPart writes it. A font that cannot be copied does not fail the part.
 */
#include <optional>

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/font_embedding.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// The mutable call creates the field when it is unset, so only the one for the matching style is
// touched. Null for any other style name.
model::CTFontRel* EmbedOfStyle(model::CTFontWml& font, std::string_view style) {
  if (style == "regular") return font.mutable_embed_regular();
  if (style == "bold") return font.mutable_embed_bold();
  if (style == "italic") return font.mutable_embed_italic();
  if (style == "boldItalic") return font.mutable_embed_bold_italic();
  return nullptr;
}

std::string EntryOf(const MetaValue& value, const std::string& key) {
  const auto found = value.entries.find(key);
  return found == value.entries.end() ? std::string() : std::string(found->second);
}

// References from an imported package point at relationships this export does not write.
void ClearImportedEmbeds(model::CTFontWml& font) {
  const auto imported = [](const model::CTFontRel& rel) {
    return rel.id().value().starts_with("rId");
  };
  if (font.has_embed_regular() && imported(font.embed_regular())) font.clear_embed_regular();
  if (font.has_embed_bold() && imported(font.embed_bold())) font.clear_embed_bold();
  if (font.has_embed_italic() && imported(font.embed_italic())) font.clear_embed_italic();
  if (font.has_embed_bold_italic() && imported(font.embed_bold_italic())) {
    font.clear_embed_bold_italic();
  }
}

ErrorRef DoFontEmbed(PartContext& part, FontsEmbedManager& manager, const MetaValue& meta,
                     model::CTFontWml& font, RelationshipSet& relationships) {
  // A failure returns here, before the font's entry or the relationships are touched.
  ASSIGN_OR_RETURN(const FontEmbedResult embedded,
                   manager.DoEmbedFont(FontUuid::CreateUuid(), EntryOf(meta, "embedFontFilePath")));
  std::string id = part.CreatePartRelationshipID(reltype::kFont, embedded.path);
  if (model::CTFontRel* rel = EmbedOfStyle(font, EntryOf(meta, "embedFontType"))) {
    // Nothing of an earlier reference may stay beside the new id and key.
    rel->Clear();
    // The id is copied here because the relationship below takes it by move.
    rel->mutable_id()->set_value(id);
    // The font key is a GUID in braces, so the 36 characters of the key become 38.
    rel->mutable_font_key()->set_value("{" + embedded.key + "}");
  }
  relationships.insert({std::string(reltype::kFont), std::move(id), embedded.path});
  return {};
}

// The import names the character set of every font, "ISO-8859-1" where the file named none. A font
// whose set has a number needs no name, and that spelling of it is not one that readers accept.
void DropDefaultCharacterSet(model::CTFontWml& font) {
  constexpr std::string_view kImportDefault = "ISO-8859-1";
  if (!font.has_charset()) return;
  model::CTCharset& charset = *font.mutable_charset();
  if (charset.has_val() && charset.character_set().value() == kImportDefault) {
    charset.clear_character_set();
  }
}

}  // namespace

ErrorOr<std::string> EmbeddedFontFolder::Path() {
  // The directory is made on the first call and kept, so later calls give the same path. A failed
  // creation leaves it unset, and the next call tries again.
  if (!folder_) {
    ASSIGN_OR_RETURN(nio::TemporaryDirectory folder, nio::TemporaryDirectory::Create());
    folder_.emplace(std::move(folder));
  }
  return folder_->path().text();
}

ErrorOr<TreeNodePtr> FontTableVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document) {
    kLogger.E("fonts should not be null");
    // The null tree goes back as a success, so the caller sees no error.
    return TreeNodePtr();
  }
  model::CTFontsList& fonts = document->mutable_fonts();
  const std::shared_ptr<Meta>& meta = part->package_context()->meta;
  std::optional<FontsEmbedManager> manager;
  for (auto& [name, font] : *fonts.mutable_font()) {
    // This has to run before the embedding below, since it would also clear a new id that starts
    // with "rId".
    ClearImportedEmbeds(font);
    DropDefaultCharacterSet(font);
    if (!meta || !meta->HasMeta(name)) continue;
    // Made for the first font that needs it, so a table without embedded files creates no folder.
    if (!manager) {
      ErrorOr<std::string> folder = folder_ ? folder_->Path() : NotFoundError();
      if (!folder.ok()) {
        kLogger.E("no folder for embedded fonts: {}", folder.ToString());
        break;
      }
      // The path is used here before the next line moves it into the manager.
      part->package_context()->allowed_files.AllowDirectory(*folder.val);
      manager.emplace(std::move(*folder.val));
    }
    (void)DoFontEmbed(*part, *manager, meta->GetMeta(name), font, *relationships);
  }
  return ExportPart(fonts, "fonts", "w", export_context());
}

}  // namespace brevane::docs::ooxml::exporter::doc
