// The ids that tie word parts together: numbering, picture bullets, separator notes and styles.
// Import makes them ids of the package, export numbers definitions and references together.

#include <google/protobuf/message.h>

#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/rio/types/text_converters.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::observe {
namespace {

using ExportPtr = std::shared_ptr<ExportContext>;
using ImportPtr = std::shared_ptr<ImportContext>;

constexpr std::string_view kAbstractNumGroup = "abstractNumId";
constexpr std::string_view kNumGroup = "numId";
constexpr std::string_view kPicBulletGroup = "numPicBulletId";
// The numbering of "no numbering", which no definition has.
constexpr std::string_view kNoNumbering = "0";
constexpr std::string_view kTaskBullet = "\u25A1";
// What a reader without the 2010 extension shows for a number format of its own.
constexpr std::string_view kFallbackNumberFormat = "decimal";

std::string Renumber(const ExportContext& context, std::string_view type, std::string_view group,
                     const std::string& id) {
  return context.part_context->GenerateReferenceID(type, group, id);
}

// `value` of a CTIdString or CTStringWml, replaced by a message of its own; null for an absent one.
template <typename Holder>
void RenumberHolder(const ExportContext& context, Holder* holder, std::string_view group,
                    bool keep_no_numbering = false) {
  if (!holder) return;
  const std::string& id = holder->val().value();
  if (keep_no_numbering && id == kNoNumbering) return;
  std::string new_id = Renumber(context, reltype::kNumbering, group, id);
  *holder = Holder();
  holder->mutable_val()->set_value(std::move(new_id));
}

bool ExportAbstractNum(const ExportPtr& context, bool&, model::CTAbstractNum& numbering,
                       TreeNodePtr&) {
  // Each definition without an id is numbered apart.
  if (!numbering.has_abstract_num_id()) {
    numbering.mutable_abstract_num_id()->set_value(core::uniqueid::GenerateUuid());
  }
  if (!context->part_context) return false;
  numbering.mutable_abstract_num_id()->set_value(Renumber(
      *context, reltype::kNumbering, kAbstractNumGroup, numbering.abstract_num_id().value()));
  // Task lists are written as bullets with an empty box.
  for (auto& [key, level] : *numbering.mutable_lvl()) {
    if (!level.has_num_fmt() || level.num_fmt().val() != model::STNumberFormat_task) continue;
    level.mutable_num_fmt()->set_val(model::STNumberFormat_bullet);
    level.mutable_lvl_text()->mutable_val()->set_value(std::string(kTaskBullet));
  }
  return false;
}

bool ExportNum(const ExportPtr& context, bool&, model::CTNum& numbering, TreeNodePtr&) {
  if (!context->part_context) return false;
  if (numbering.has_num_id() && numbering.num_id().value() != kNoNumbering) {
    numbering.mutable_num_id()->set_value(
        Renumber(*context, reltype::kNumbering, kNumGroup, numbering.num_id().value()));
  }
  RenumberHolder(*context,
                 numbering.has_abstract_num_id() ? numbering.mutable_abstract_num_id() : nullptr,
                 kAbstractNumGroup);
  return false;
}

bool ExportPicBullet(const ExportPtr& context, bool&, model::CTNumPicBullet& bullet, TreeNodePtr&) {
  if (!context->part_context || !bullet.has_num_pic_bullet_id()) return false;
  bullet.mutable_num_pic_bullet_id()->set_value(
      Renumber(*context, reltype::kNumbering, kPicBulletGroup, bullet.num_pic_bullet_id().value()));
  return false;
}

bool ExportLevel(const ExportPtr& context, bool&, model::CTLvlWml& level, TreeNodePtr&) {
  if (!context->part_context) return false;
  RenumberHolder(*context,
                 level.has_lvl_pic_bullet_id() ? level.mutable_lvl_pic_bullet_id() : nullptr,
                 kPicBulletGroup);
  return false;
}

bool ExportNumPr(const ExportPtr& context, bool&, model::CTNumPr& properties, TreeNodePtr&) {
  if (!context->part_context) return false;
  RenumberHolder(*context, properties.has_num_id() ? properties.mutable_num_id() : nullptr,
                 kNumGroup,
                 /*keep_no_numbering=*/true);
  return false;
}

// The notes part that a separator reference of the settings names: w:footnote or w:endnote
// says which. Empty for any other element.
std::string_view NotesPartType(std::string_view element) {
  if (element == "footnote") return reltype::kFootnotes;
  if (element == "endnote") return reltype::kEndnotes;
  return {};
}

bool ExportSeparatorRef(const ExportPtr& context, bool&, model::CTFtnEdnSepRef& reference,
                        TreeNodePtr& node) {
  if (!context->part_context || !reference.has_id()) return false;
  const std::string_view type =
      NotesPartType(!context->path.empty() ? SplitNamespace(context->path.back()).second
                    : node                 ? node->local_name()
                                           : std::string_view());
  if (type.empty()) return false;
  reference.mutable_id()->set_value(Renumber(*context, type, "", reference.id().value()));
  return false;
}

// The note takes the package's id on import, so its separator reference must take it too, as
// the note references of the text do; else the export numbers the two apart.
bool ImportSeparatorRef(const ImportPtr& context, bool&, TreeNodePtr& node,
                        model::CTFtnEdnSepRef& reference) {
  if (!HasImportSource(*context) || !node || !reference.has_id()) return false;
  const std::string_view type = NotesPartType(node->local_name());
  if (type.empty()) return false;
  reference.mutable_id()->set_value(
      context->part_context->ElementReferenceGlobalID(type, reference.id().value(), ""));
  return false;
}

// A reference into the part that the current one relates with `type`, noted in the context.
template <typename Holder>
void Refer(ImportContext& context, Holder* holder, std::string_view type, std::string_view prefix) {
  if (!holder) return;
  ImportContext::Reference& reference = context.references.emplace_back(ImportContext::Reference{
      .type = type, .element_id = holder->val().value(), .prefix = prefix});
  reference.global_id =
      context.part_context->ElementReferenceGlobalID(type, reference.element_id, prefix);
  *holder = Holder();
  holder->mutable_val()->set_value(reference.global_id);
}

// Depends on the markup and on the reference that it notes.
bool ImportNumPr(const ImportPtr& context, bool&, TreeNodePtr&, model::CTNumPr& properties) {
  context->NoteElementAlone();
  if (!HasImportSource(*context) || properties.num_id().val().value() == kNoNumbering) return false;
  Refer(*context, properties.has_num_id() ? properties.mutable_num_id() : nullptr,
        reltype::kNumbering, kNumGroup);
  return false;
}

// Indents given as start and end are also read as left and right.
void MirrorIndent(model::CTInd& indent) {
  if (indent.has_start()) *indent.mutable_left() = indent.start();
  if (indent.has_start_chars()) *indent.mutable_left_chars() = indent.start_chars();
  if (indent.has_end()) *indent.mutable_right() = indent.end();
  if (indent.has_end_chars()) *indent.mutable_right_chars() = indent.end_chars();
}

// The properties depend on their markup and on the style's reference, which is noted. The
// properties of a paragraph extend those that a tracked change replaced, so this hook of the base
// type serves both, and the style is translated once.
bool ImportPPr(const ImportPtr& context, bool&, TreeNodePtr&, google::protobuf::Message& message) {
  context->NoteElementAlone();
  const google::protobuf::Descriptor* type = message.GetDescriptor();
  if (type != model::CTPPr::descriptor() && type != model::CTPPrBase::descriptor()) return false;
  if (!HasImportSource(*context)) return false;
  const auto refer = [&](auto& properties) {
    Refer(*context, properties.has_p_style() ? properties.mutable_p_style() : nullptr,
          reltype::kStyles, "");
    if (properties.has_ind()) MirrorIndent(*properties.mutable_ind());
  };
  if (type == model::CTPPr::descriptor()) {
    refer(static_cast<model::CTPPr&>(message));
  } else {
    refer(static_cast<model::CTPPrBase&>(message));
  }
  return false;
}

// The run properties of the text, of a paragraph's mark, and those that a tracked change of
// either replaced: four types that do not extend one another.
template <typename T>
bool ImportRPr(const ImportPtr& context, bool&, TreeNodePtr&, T& properties) {
  context->NoteElementAlone();
  if (!HasImportSource(*context)) return false;
  Refer(*context, properties.has_r_style() ? properties.mutable_r_style() : nullptr,
        reltype::kStyles, "");
  return false;
}

template <typename T>
void ReferTableStyle(ImportContext& context, T& properties) {
  Refer(context, properties.has_tbl_style() ? properties.mutable_tbl_style() : nullptr,
        reltype::kStyles, "");
}

// The properties of a table extend those that a tracked change replaced, so this hook of the base
// type serves both, and the style is translated once.
bool ImportTblPr(const ImportPtr& context, bool&, TreeNodePtr&,
                 google::protobuf::Message& properties) {
  if (!HasImportSource(*context)) return false;
  if (properties.GetDescriptor() == model::CTTblPr::descriptor()) {
    ReferTableStyle(*context, static_cast<model::CTTblPr&>(properties));
  } else if (properties.GetDescriptor() == model::CTTblPrBase::descriptor()) {
    ReferTableStyle(*context, static_cast<model::CTTblPrBase&>(properties));
  }
  return false;
}

bool ImportSettings(const ImportPtr&, bool&, TreeNodePtr&, model::CTSettings& settings) {
  settings.mutable_layout()->set_val(model::STZuDocLayout_paged);
  return false;
}

void Define(const ImportContext& context, model::CTStringWml* holder) {
  if (!holder || holder->val().value().empty()) return;
  std::string id = context.part_context->ElementDefinitionGlobalID(holder->val().value(), "");
  *holder = model::CTStringWml();
  holder->mutable_val()->set_value(std::move(id));
}

// A number format names a format, which the schema requires: one that names none, which a model
// from elsewhere can hold, is left out, and the level or the notes keep their default format.
bool ExportNumFmtValue(const ExportPtr&, bool&, const model::CTNumFmtWml& format, TreeNodePtr&) {
  return format.val() == model::STNumberFormat_PBDEFAULT;
}

// Revision ids and numbering and template codes are eight hexadecimal digits, a shorter one padded
// in front; one that is none, or that is not given, is left out rather than written invalid.
bool ExportLongHex(const ExportPtr&, bool&, model::CTLongHexNumber& number, TreeNodePtr&) {
  const std::optional<std::string> padded =
      number.has_val() ? convtype::PaddedLongHex(number.val().value()) : std::nullopt;
  if (!padded) return true;
  number.mutable_val()->set_value(*padded);
  return false;
}

// A number format of its own (w:format) belongs to the 2010 extension, which wants it as the choice
// of markup compatibility, with a plain format as the fallback for older readers.
bool ExportNumFmt(const ExportPtr&, bool&, const model::CTNumFmtWml& format, TreeNodePtr& node) {
  if (!node || !format.has_format()) return false;
  auto alternate = MakeNode("mc:AlternateContent");
  alternate->attributes.Append("xmlns:mc", xmlns::kMc);
  alternate->parent = node->parent;
  auto choice = MakeNode("mc:Choice");
  choice->attributes.Append("Requires", "w14");
  choice->attributes.Append("xmlns:w14", xmlns::kW14);
  auto fallback = MakeNode("mc:Fallback");
  auto plain = MakeNode(node->name);
  std::string_view fallback_value = kFallbackNumberFormat;
  if (format.val() != model::STNumberFormat_custom) {
    fallback_value = node->attributes.Find("w:val").value_or(kFallbackNumberFormat);
  }
  plain->attributes.Append("w:val", fallback_value);
  AppendChild(fallback, plain);
  AppendChild(choice, std::move(node));
  AppendChild(alternate, choice);
  AppendChild(alternate, fallback);
  node = std::move(alternate);
  return false;
}

// A style and the styles that it names lie in one part.
bool ImportStyle(const ImportPtr& context, bool&, TreeNodePtr&, model::CTStyleWml& style) {
  if (!HasImportSource(*context)) return false;
  if (!style.style_id().value().empty()) {
    style.mutable_style_id()->set_value(
        context->part_context->ElementDefinitionGlobalID(style.style_id().value(), ""));
  }
  Define(*context, style.has_based_on() ? style.mutable_based_on() : nullptr);
  Define(*context, style.has_next() ? style.mutable_next() : nullptr);
  Define(*context, style.has_link() ? style.mutable_link() : nullptr);
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTAbstractNum", .export_before = rio::MakeObserveExportFunc<ExportAbstractNum>()},
    {.type = "CTNum", .export_before = rio::MakeObserveExportFunc<ExportNum>()},
    {.type = "CTNumPicBullet", .export_before = rio::MakeObserveExportFunc<ExportPicBullet>()},
    {.type = "CTLvlWml", .export_before = rio::MakeObserveExportFunc<ExportLevel>()},
    {.type = "CTNumFmtWml",
     .export_before = rio::MakeObserveExportFunc<ExportNumFmtValue>(),
     .export_after = rio::MakeObserveExportFunc<ExportNumFmt>()},
    {.type = "CTLongHexNumber", .export_before = rio::MakeObserveExportFunc<ExportLongHex>()},
    {.type = "CTNumPr",
     .import_after = rio::MakeObserveImportFunc<ImportNumPr>(),
     .export_before = rio::MakeObserveExportFunc<ExportNumPr>()},
    {.type = "CTFtnEdnSepRef",
     .import_after = rio::MakeObserveImportFunc<ImportSeparatorRef>(),
     .export_before = rio::MakeObserveExportFunc<ExportSeparatorRef>()},
    {.type = "CTPPrBase", .import_after = rio::MakeObserveImportFunc<ImportPPr>()},
    {.type = "CTRPrWml", .import_after = rio::MakeObserveImportFunc<ImportRPr<model::CTRPrWml>>()},
    {.type = "CTRPrOriginal",
     .import_after = rio::MakeObserveImportFunc<ImportRPr<model::CTRPrOriginal>>()},
    {.type = "CTParaRPr",
     .import_after = rio::MakeObserveImportFunc<ImportRPr<model::CTParaRPr>>()},
    {.type = "CTParaRPrOriginal",
     .import_after = rio::MakeObserveImportFunc<ImportRPr<model::CTParaRPrOriginal>>()},
    {.type = "CTTblPrBase", .import_after = rio::MakeObserveImportFunc<ImportTblPr>()},
    {.type = "CTSettings", .import_after = rio::MakeObserveImportFunc<ImportSettings>()},
    {.type = "CTStyleWml", .import_after = rio::MakeObserveImportFunc<ImportStyle>()},
};

}  // namespace

HookTable WordNumberingObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
