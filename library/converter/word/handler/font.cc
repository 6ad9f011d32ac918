/*
 * Works out which fonts an export embeds and leaves the result in two places: the job's meta store
 * and the document's font table. A font is taken only when a run names it and the configuration
 * lists it. The checks run from cheap to costly, and the font configuration is read only once
 * embedding is on and there is a document, so a missing one is no error before that.
 */
#include "converter/word/handler/font.h"

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/text/format.h"
#include "converter/base/file.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

// The properties of the GBK fonts that the service embeds, by name; they differ in their panose.
struct GbkFont {
  std::string_view name;
  std::string_view panose;
};

constexpr GbkFont kGbkFonts[] = {
    {"方正仿宋_GBK", "02000500000000000000"},
    {"方正隶书_GBK", "02000000000000000000"},
    {"方正姚体_GBK", "02000000000000000000"},
    {"方正新楷体_GBK", "02000000000000000000"},
};

}  // namespace

model::CTFontWml GenerateFont(const std::string& name) {
  model::CTFontWml font;
  font.mutable_name()->set_value(name);
  font.mutable_pitch()->set_val(model::STPitch_variable);
  font.mutable_family()->set_val(model::STFontFamilyWml_auto);
  for (const GbkFont& gbk : kGbkFonts) {
    if (gbk.name != name) continue;
    font.mutable_charset()->mutable_val()->set_value("86");
    font.mutable_panose1()->mutable_val()->set_value(std::string(gbk.panose));
    // The fonts of the table share this signature; only the panose differs.
    model::CTFontSig& sig = *font.mutable_sig();
    sig.mutable_usb0()->set_value("A00002BF");
    sig.mutable_usb1()->set_value("38CF7CFA");
    sig.mutable_usb2()->set_value("00082016");
    sig.mutable_usb3()->set_value("00000000");
    sig.mutable_csb0()->set_value("00040001");
    sig.mutable_csb1()->set_value("00000000");
  }
  return font;
}

std::set<std::string> FontHandler::GetFontNameSet(const core::doc::Document& document) {
  std::set<std::string> names;
  for (const auto& [key, run] : document.runs()) {
    if (!run.has_r_fonts()) continue;
    const model::CTFontsWml& fonts = run.r_fonts();
    for (const auto* name : {&fonts.ascii(), &fonts.h_ansi(), &fonts.east_asia(), &fonts.cs()}) {
      // Slots that a run leaves unset or empty are skipped, and the set drops repeated names.
      if (!name->value().empty()) names.insert(name->value());
    }
  }
  return names;
}

ErrorRef FontHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  const Opts& opts = *ctx->opts;
  // The document's own setting is looked at only when a switches path is given.
  if (opts.switch_path.empty()) return {};
  ErrorOr<pb::Switches> switches = ReadOptionFile<pb::Switches>(opts.switch_path, false);
  RETURN_IF_ERROR(switches);
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  bool embed = switches->embedfonts() || document->settings().embed_true_type_fonts().val().value();
  if (!embed) return {};
  std::string text;
  const std::string& config_path = opts.font_config_path;
  // Reading and parsing are separate calls, each with its own message prefix, but both report
  // kReadJsonFileError. A parse failure of the switches file above has a different code.
  RETURN_IF_ERROR(ReadOptionText(config_path, text, pb::kReadJsonFileError,
                                 Format("read font config file error: {}", config_path)));
  ErrorOr<pb::ExportFontConfig> config = ParseOptionFile<pb::ExportFontConfig>(
      config_path, text, false, pb::kReadJsonFileError, Format("JsonToPb error: {}", config_path));
  RETURN_IF_ERROR(config);
  std::set<std::string> used = GetFontNameSet(*document);
  auto meta = std::make_shared<ooxml::DefaultMeta>();
  // A family may be listed once per slot, such as regular and bold; each listing is added under
  // the same family name.
  for (const pb::FontConfig& font : config->fonts()) {
    if (!used.contains(font.fontfamily())) continue;
    ooxml::MetaValue value;
    value.entries = {{"embedFontName", font.fontfamily()},
                     {"embedFontType", font.fonttype()},
                     {"embedFontFilePath", font.filename()}};
    meta->AddMeta(font.fontfamily(), std::move(value));
    auto& table = *document->mutable_fonts().mutable_font();
    // An entry that the document already has is kept as it is.
    if (!table.contains(font.fontfamily()))
      table[font.fontfamily()] = GenerateFont(font.fontfamily());
  }
  // Set even when no configured font is used, so the store can be empty; the early returns above
  // leave it alone.
  ctx->meta = std::move(meta);
  return {};
}

}  // namespace brevane::docs::converter::word::handler
