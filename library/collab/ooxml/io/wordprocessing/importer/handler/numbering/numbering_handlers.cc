#include "collab/ooxml/io/wordprocessing/importer/handler/numbering/numbering_handlers.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

constexpr std::string_view kNumGroup = "numId";
constexpr std::string_view kAbstractNumGroup = "abstractNumId";
// The numbering of "no numbering", which no definition has.
constexpr std::string_view kNoNumbering = "0";

class Ids {
 public:
  explicit Ids(const PartContextPtr& context) : context_(context) {}

  std::string Define(const std::string& id, std::string_view group) const {
    return context_ ? context_->ElementDefinitionGlobalID(id, group) : id;
  }
  std::string Style(const std::string& id) const {
    return context_ ? context_->ElementReferenceGlobalID(reltype::kStyles, id, "") : id;
  }

  template <typename Holder>
  void DefineIn(Holder& holder, std::string_view group) const {
    holder.mutable_val()->set_value(Define(holder.val().value(), group));
  }
  void StyleIn(model::CTStringWml& holder) const {
    if (!holder.val().value().empty()) holder.mutable_val()->set_value(Style(holder.val().value()));
  }

  void Level(model::CTLvlWml& level) const {
    if (level.has_p_style()) StyleIn(*level.mutable_p_style());
    if (level.has_lvl_pic_bullet_id()) DefineIn(*level.mutable_lvl_pic_bullet_id(), "");
  }

 private:
  const PartContextPtr& context_;
};

// The entries of `map` by their keys as written, shorter first (decimal ids by value). Whatever
// hands out the package's ids must take them so, and never in the map's own order, which changes
// from run to run.
template <typename Map>
std::vector<typename Map::value_type*> InKeyOrder(Map& map) {
  std::vector<typename Map::value_type*> entries;
  entries.reserve(map.size());
  for (auto& entry : map) entries.push_back(&entry);
  std::ranges::sort(entries, [](const auto* a, const auto* b) {
    return std::pair(a->first.size(), std::string_view(a->first)) <
           std::pair(b->first.size(), std::string_view(b->first));
  });
  return entries;
}

// Keys `map` again by what `key` gives each entry after `translate`; the first of equal keys stays.
template <typename Map, typename Translate, typename Key>
void Rekey(Map& map, const Translate& translate, const Key& key) {
  Map rekeyed;
  for (auto* entry : InKeyOrder(map)) {
    translate(entry->second);
    rekeyed.try_emplace(key(entry->second), std::move(entry->second));
  }
  map = std::move(rekeyed);
}

}  // namespace

ErrorRef CTNumberingHandler::OnProcessEnd(const PartContextPtr& context) {
  const Ids ids(context);
  model::CTNumbering& numbering = message();
  Rekey(
      *numbering.mutable_num_pic_bullet(),
      [&](model::CTNumPicBullet& bullet) {
        if (bullet.has_num_pic_bullet_id()) {
          bullet.mutable_num_pic_bullet_id()->set_value(
              ids.Define(bullet.num_pic_bullet_id().value(), ""));
        }
      },
      [](const model::CTNumPicBullet& bullet) { return bullet.num_pic_bullet_id().value(); });
  Rekey(
      *numbering.mutable_abstract_num(),
      [&](model::CTAbstractNum& definition) {
        if (definition.has_abstract_num_id()) {
          definition.mutable_abstract_num_id()->set_value(
              ids.Define(definition.abstract_num_id().value(), kAbstractNumGroup));
        }
        // Style links name styles, which go by their package-wide ids.
        if (definition.has_style_link()) ids.StyleIn(*definition.mutable_style_link());
        if (definition.has_num_style_link()) ids.StyleIn(*definition.mutable_num_style_link());
        for (auto* level : InKeyOrder(*definition.mutable_lvl())) ids.Level(level->second);
      },
      [](const model::CTAbstractNum& definition) { return definition.abstract_num_id().value(); });
  Rekey(
      *numbering.mutable_num(),
      [&](model::CTNum& instance) {
        if (instance.has_num_id() && instance.num_id().value() != kNoNumbering) {
          instance.mutable_num_id()->set_value(ids.Define(instance.num_id().value(), kNumGroup));
        }
        if (instance.has_abstract_num_id()) {
          ids.DefineIn(*instance.mutable_abstract_num_id(), kAbstractNumGroup);
        }
        for (auto* override_level : InKeyOrder(*instance.mutable_lvl_override())) {
          if (override_level->second.has_lvl()) ids.Level(*override_level->second.mutable_lvl());
        }
      },
      [](const model::CTNum& instance) { return instance.num_id().value(); });
  return {};
}

namespace {

// A GUID in braces, in capitals, as font keys are written.
bool IsFontKey(std::string_view key) {
  constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (key.size() != kShape.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (kShape[i] != 'X') {
      if (c != kShape[i]) return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

void CheckFontKey(model::CTFontRel& reference) {
  if (reference.has_font_key() && !IsFontKey(reference.font_key().value())) {
    reference.clear_font_key();
  }
}

// The four styles of a font that may be embedded.
struct EmbeddedStyle {
  bool (model::CTFontWml::*has)() const;
  model::CTFontRel* (model::CTFontWml::*get)();
  void (model::CTFontWml::*clear)();
};
constexpr EmbeddedStyle kEmbeddedStyles[] = {
    {&model::CTFontWml::has_embed_regular, &model::CTFontWml::mutable_embed_regular,
     &model::CTFontWml::clear_embed_regular},
    {&model::CTFontWml::has_embed_bold, &model::CTFontWml::mutable_embed_bold,
     &model::CTFontWml::clear_embed_bold},
    {&model::CTFontWml::has_embed_italic, &model::CTFontWml::mutable_embed_italic,
     &model::CTFontWml::clear_embed_italic},
    {&model::CTFontWml::has_embed_bold_italic, &model::CTFontWml::mutable_embed_bold_italic,
     &model::CTFontWml::clear_embed_bold_italic},
};

// The model has no place for a font's file, so a reference to one would name nothing once the
// package is gone: it is left out, and counted.
void DropEmbeddedFiles(const PartContextPtr& context, const std::string& name,
                       model::CTFontWml& font) {
  for (const EmbeddedStyle& style : kEmbeddedStyles) {
    if (!(font.*style.has)()) continue;
    model::CTFontRel& reference = *(font.*style.get)();
    if (reference.id().value().empty()) {
      CheckFontKey(reference);
      continue;
    }
    (font.*style.clear)();
    const std::string_view part = context ? context->PartLocation() : std::string_view();
    CountLeftOut(context, LeftOutKind::kEmbeddedFont, fmt::format("of \"{}\" in {}", name, part));
  }
}

}  // namespace

ErrorRef CTFontsListHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                            const StartEvent&) {
  const std::shared_ptr<ImportContext> import_context = MakeImportContext(context);
  const TreeNodePtr tree = extractor.ExtractSub({});
  if (!tree) return {};
  ApplyReadingRules(*tree);
  // Each font is mapped alone, so that a later font of the same name adds nothing to the first.
  for (const TreeNodePtr& child : tree->children) {
    if (!child || child->local_name() != "font") continue;
    model::CTFontWml font;
    (void)rio::ImportMessage(child, font, import_context);
    std::string name = font.has_name() ? font.name().value() : std::string();
    DropEmbeddedFiles(context, name, font);
    message().mutable_font()->try_emplace(std::move(name), std::move(font));
  }
  return {};
}

ErrorRef CTFontsListHandler::OnProcessEnd(const PartContextPtr&) {
  for (auto& [name, font] : *message().mutable_font()) {
    if (font.has_charset()) {
      model::CTCharset& charset = *font.mutable_charset();
      // A character set is one byte, written in two hexadecimal digits.
      if (charset.has_val() && charset.val().value().size() != 0 &&
          charset.val().value().size() != 2) {
        charset.clear_val();
      }
      if (!charset.has_character_set()) charset.mutable_character_set()->set_value("ISO-8859-1");
    }
    if (font.has_not_true_type() && !font.not_true_type().has_val()) {
      font.mutable_not_true_type()->mutable_val()->set_value(true);
    }
  }
  return {};
}

namespace {

const ElementRow kNumberingRows[] = {
    Row<CTNumberingHandler>(xmlns::kW, "numbering"),
    Row<CTFontsListHandler>(xmlns::kW, "fonts"),
};

}  // namespace

std::span<const ElementRow> NumberingRows() { return kNumberingRows; }

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
