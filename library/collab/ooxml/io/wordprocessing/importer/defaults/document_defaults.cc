/*
 * Builds the settings, font list and styles messages from constants, with no input and no state
 * kept between calls. The fonts are gathered in a local FontTable, where CreateMutableFont makes
 * the entries and Describe fills them, and are then copied into the message. The styles hold
 * paragraph and run defaults and a latent section, for which LatentStyles lists the exceptions as
 * plain structs and DefaultStyle writes out where they differ from the latent defaults. The test
 * counts these exceptions, so a change of the list has to be carried there.
 */
#include "collab/ooxml/io/wordprocessing/importer/defaults/document_defaults.h"

#include <array>
#include <optional>
#include <string_view>

namespace brevane::docs::ooxml::importer::doc {
namespace {

// At 20 twips to the point this is 21 points, twice the default font size.
constexpr double kDefaultTabStop = 420;  // Twips.
constexpr int32_t kZoomPercent = 100;
constexpr double kKerning = 20;       // Twips: 1 point.
constexpr double kFontSize = 210;     // 10.5 points.
constexpr double kComplexSize = 240;  // 12 points.
// Holds for a latent style whose exception gives no priority of its own.
constexpr int32_t kDefaultUiPriority = 99;

// Making the inner message too gives the flag an explicit true rather than mere presence.
void SetOn(model::CTOnOffWml* flag) { flag->mutable_val()->set_value(true); }

// Views of string literals, so a face can be constexpr and owns nothing. The digits go into the
// message as text and are not parsed.
struct FontFace {
  std::string_view alt_name;  // Empty for none.
  std::string_view panose;
  std::string_view charset;
  model::STFontFamilyWml family;
  // Describe pairs these with the message's fields by index, so the order matters.
  std::array<std::string_view, 6> signature;  // usb0 to usb3, csb0, csb1.
};

constexpr FontFace kDengXian = {
    "等线",
    "02010600030101010101",
    "86",
    model::STFontFamilyWml_auto,
    {"A00002BF", "38CF7CFA", "00000016", "00000000", "0004000F", "00000000"}};
constexpr FontFace kTimesNewRoman = {
    "",
    "02020603050405020304",
    "00",
    model::STFontFamilyWml_roman,
    {"E0002EFF", "C000785B", "00000009", "00000000", "000001FF", "00000000"}};

void Describe(const FontFace& face, model::CTFontWml& font) {
  // Without an alternative name the field stays unset, so has_alt_name() is false for Times New
  // Roman.
  if (!face.alt_name.empty())
    font.mutable_alt_name()->mutable_val()->set_value(std::string(face.alt_name));
  font.mutable_panose1()->mutable_val()->set_value(std::string(face.panose));
  font.mutable_charset()->mutable_val()->set_value(std::string(face.charset));
  font.mutable_family()->set_val(face.family);
  font.mutable_pitch()->set_val(model::STPitch_variable);
  model::CTFontSig& sig = *font.mutable_sig();
  // Same order as FontFace::signature; a swap here would put a value into the wrong field without
  // any error. The message owns what the pointers refer to, so they hold through the loop.
  google::protobuf::StringValue* const fields[] = {sig.mutable_usb0(), sig.mutable_usb1(),
                                                   sig.mutable_usb2(), sig.mutable_usb3(),
                                                   sig.mutable_csb0(), sig.mutable_csb1()};
  for (size_t i = 0; i < face.signature.size(); ++i) {
    fields[i]->set_value(std::string(face.signature[i]));
  }
}

// One exception to the latent defaults. The member defaults describe a hidden style without a
// priority, so an entry given by its name alone is complete.
struct LatentStyle {
  std::string name;
  // Optional because 0 is a real priority, that of Normal. With nullopt the field is left out and
  // kDefaultUiPriority applies.
  std::optional<int32_t> ui_priority;
  bool hidden = true;  // semi_hidden and unhide_when_used
  bool q_format = false;
};

// The exceptions to the latent style defaults, in the order in which they are built.
std::vector<LatentStyle> LatentStyles() {
  std::vector<LatentStyle> styles;
  const auto plain = [&styles](std::string name) { styles.push_back({std::move(name)}); };
  // Both ends are included: ("List", 2, 5) gives "List 2", "List 3", "List 4" and "List 5".
  const auto numbered = [&](std::string_view stem, int from, int to) {
    for (int i = from; i <= to; ++i) plain(std::string(stem) + " " + std::to_string(i));
  };
  styles.push_back({"Normal", 0, false, true});
  styles.push_back({"heading 1", 9, false, true});
  // Apart from "heading 1", which has the same priority but is not hidden.
  for (int i = 2; i <= 9; ++i) styles.push_back({"heading " + std::to_string(i), 9, true, true});
  numbered("index", 1, 9);
  for (int i = 1; i <= 9; ++i) styles.push_back({"toc " + std::to_string(i), 39, true, false});
  for (const char* name :
       {"Normal Indent", "footnote text", "annotation text", "header", "footer", "index heading"}) {
    plain(name);
  }
  styles.push_back({"caption", 35, true, true});
  for (const char* name :
       {"table of figures", "envelope address", "envelope return", "footnote reference",
        "annotation reference", "line number", "page number", "endnote reference", "endnote text",
        "table of authorities", "macro", "toa heading", "List", "List Bullet", "List Number"}) {
    plain(name);
  }
  // These start at 2 because the first of each family carries no number and is already in the list
  // above.
  numbered("List", 2, 5);
  numbered("List Bullet", 2, 5);
  numbered("List Number", 2, 5);
  styles.push_back({"Title", 10, false, true});
  plain("Closing");
  plain("Signature");
  styles.push_back({"Default Paragraph Font", 1, true, false});
  for (const char* name : {"Body Text", "Body Text Indent", "List Continue"}) plain(name);
  numbered("List Continue", 2, 5);
  plain("Message Header");
  styles.push_back({"Subtitle", 11, false, true});
  for (const char* name :
       {"Salutation", "Date", "Body Text First Indent", "Body Text First Indent 2", "Note Heading",
        "Body Text 2", "Body Text 3", "Body Text Indent 2", "Body Text Indent 3", "Block Text",
        "Hyperlink", "FollowedHyperlink"}) {
    plain(name);
  }
  styles.push_back({"Strong", 22, false, true});
  return styles;
}

}  // namespace

std::shared_ptr<model::CTSettings> DefaultSettings() {
  auto settings = std::make_shared<model::CTSettings>();
  settings->mutable_zoom()->set_val(model::STZoom_bestFit);
  settings->mutable_zoom()->mutable_percent()->set_value(kZoomPercent);
  settings->mutable_default_tab_stop()->mutable_val()->set_value(kDefaultTabStop);
  model::CTCompat& compat = *settings->mutable_compat();
  // Each mutable call creates its flag inside compat, which owns it. A flag that is not named here
  // stays absent from the message.
  for (model::CTOnOffWml* flag :
       {compat.mutable_space_for_ul(), compat.mutable_balance_single_byte_double_byte_width(),
        compat.mutable_do_not_leave_backslash_alone(), compat.mutable_ul_trail_space(),
        compat.mutable_do_not_expand_shift_return(), compat.mutable_adjust_line_height_in_table(),
        compat.mutable_use_fe_layout()}) {
    SetOn(flag);
  }
  return settings;
}

// A new name first gets a null pointer from operator[], which is then filled in place through the
// reference. A later call with the same name returns the same object, so a change made through one
// pointer is seen through the other.
std::shared_ptr<model::CTFontWml> CreateMutableFont(const std::string& name, FontTable& table) {
  auto& font = table[name];
  if (!font) {
    font = std::make_shared<model::CTFontWml>();
    font->mutable_name()->set_value(name);
  }
  return font;
}

std::shared_ptr<model::CTFontsList> DefaultFontsList() {
  FontTable table;
  // Kept for the light face, which is assigned the whole message, its name included: the entry
  // under "等线 Light" ends up with the name "DengXian". Only the key tells the two apart.
  const auto deng_xian = CreateMutableFont("DengXian", table);
  Describe(kDengXian, *deng_xian);
  Describe(kTimesNewRoman, *CreateMutableFont("Times New Roman", table));
  // The light face goes by the regular one's names.
  *CreateMutableFont("等线 Light", table) = *deng_xian;
  auto list = std::make_shared<model::CTFontsList>();
  // The list takes copies of the messages, so nothing in it refers to the table once this returns.
  for (const auto& [name, font] : table) list->mutable_font()->insert({name, *font});
  return list;
}

std::shared_ptr<model::CTStyles> DefaultStyle() {
  auto styles = std::make_shared<model::CTStyles>();
  model::CTDocDefaults& defaults = *styles->mutable_doc_defaults();
  defaults.mutable_p_pr_default()->mutable_p_pr()->mutable_jc()->set_val(model::STJcWml_left);
  model::CTRPrWml& run = *defaults.mutable_r_pr_default()->mutable_r_pr();
  model::CTFontsWml& fonts = *run.mutable_r_fonts();
  // The default fonts are given as theme references, not as names from DefaultFontsList.
  fonts.set_ascii_theme(model::STTheme_minorAscii);
  fonts.set_h_ansi_theme(model::STTheme_minorHAnsi);
  fonts.set_east_asia_theme(model::STTheme_minorEastAsia);
  fonts.set_cstheme(model::STTheme_minorBidi);
  run.mutable_kern()->mutable_val()->set_value(kKerning);
  run.mutable_sz()->mutable_val()->set_value(kFontSize);
  run.mutable_sz_cs()->mutable_val()->set_value(kComplexSize);
  run.mutable_lang()->mutable_val()->set_value("en-US");
  run.mutable_lang()->mutable_east_asia()->set_value("zh-CN");
  run.mutable_lang()->mutable_bidi()->set_value("ar-SA");

  model::CTLatentStyles& latent = *styles->mutable_latent_styles();
  latent.mutable_def_locked_state()->set_value(false);
  latent.mutable_def_ui_priority()->set_value(kDefaultUiPriority);
  // Because the default is false, each hidden exception has to say so itself below.
  latent.mutable_def_semi_hidden()->set_value(false);
  latent.mutable_def_unhide_when_used()->set_value(false);
  latent.mutable_def_q_format()->set_value(false);
  const std::vector<LatentStyle> exceptions = LatentStyles();
  for (const LatentStyle& style : exceptions) {
    model::CTLsdException exception;
    exception.mutable_name()->set_value(style.name);
    if (style.ui_priority) exception.mutable_ui_priority()->set_value(*style.ui_priority);
    if (style.hidden) {
      exception.mutable_semi_hidden()->set_value(true);
      exception.mutable_unhide_when_used()->set_value(true);
    }
    if (style.q_format) exception.mutable_q_format()->set_value(true);
    // The map keeps the first of two entries with one name, while the count below comes from the
    // list, so a repeated name would make the two disagree. The list's order is not kept either.
    latent.mutable_lsd_exception()->insert({style.name, std::move(exception)});
  }
  latent.mutable_count()->set_value(static_cast<int32_t>(exceptions.size()));
  return styles;
}

}  // namespace brevane::docs::ooxml::importer::doc
