/*
 * Lays out a new document as one string of structural marks, plus property mutations that point
 * into that string. The Insert functions share `text` and `command`: the length of the text so far
 * is the position of the next mark, so the order of the calls is the order of the stories.
 * BuildNewStoriesCommand runs them in turn and then puts a single insertion of the whole text in
 * front of the property mutations. The settings take no position and are handled apart, either as
 * empty changes in a command or as a parsed message of default values.
 */
#include "collab/core/doc/command/story/new_document.h"

#include <google/protobuf/text_format.h>

#include <iterator>
#include <string>
#include <string_view>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

using propertylist::DefaultPlaceholderPpr;
using propertylist::DefaultPlaceholderRpr;

// What a new document of the suite starts with. Part of the output format.
constexpr std::string_view kDefaultSettings = R"pb(
  zoom { percent { value: 100 } }
  borders_do_not_surround_header { val { value: true } }
  borders_do_not_surround_footer { val { value: true } }
  default_tab_stop { val { value: 420 } }
  drawing_grid_vertical_spacing { val { value: 156 } }
  display_horizontal_drawing_grid_every { val {} }
  display_vertical_drawing_grid_every { val { value: 2 } }
  character_spacing_control { val: STCharacterSpacing_compressPunctuation }
  compat {
    space_for_ul { val { value: true } }
    do_not_leave_backslash_alone { val { value: true } }
    ul_trail_space { val { value: true } }
    do_not_expand_shift_return { val { value: true } }
    adjust_line_height_in_table { val { value: true } }
    use_fe_layout { val { value: true } }
    compat_setting {
      key: "enableOpenTypeFeatures"
      value {
        name { value: "enableOpenTypeFeatures" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
    compat_setting {
      key: "compatibilityMode"
      value {
        name { value: "compatibilityMode" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "15" }
      }
    }
    compat_setting {
      key: "overrideTableStyleFontSizeAndJustification"
      value {
        name { value: "overrideTableStyleFontSizeAndJustification" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
    compat_setting {
      key: "differentiateMultirowTableHeaders"
      value {
        name { value: "differentiateMultirowTableHeaders" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
    compat_setting {
      key: "useWord2013TrackBottomHyphenation"
      value {
        name { value: "useWord2013TrackBottomHyphenation" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "0" }
      }
    }
    compat_setting {
      key: "doNotFlipMirrorIndents"
      value {
        name { value: "doNotFlipMirrorIndents" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
  }
  rsids {
    rsid_root { val { value: "00E023A0" } }
    rsid { val { value: "00680AC3" } }
    rsid { val { value: "007452DF" } }
    rsid { val { value: "00E023A0" } }
  }
  math_pr {
    math_font { val { value: "Cambria Math" } }
    brk_bin { val: STBreakBin_before }
    brk_bin_sub { val: STBreakBinSub_MINUS_MINUS }
    small_frac { val {} }
    disp_def {}
    l_margin { val {} }
    r_margin { val {} }
    def_jc { val: STJcShdM_centerGroup }
    wrap_indent { val { value: 1440 } }
    int_lim { val: STLimLoc_subSup }
    nary_lim { val: STLimLoc_undOvr }
  }
  theme_font_lang {
    val { value: "en-US" }
    east_asia { value: "zh-CN" }
  }
  clr_scheme_mapping {
    bg1: STWmlColorSchemeIndex_light1
    t1: STWmlColorSchemeIndex_dark1
    bg2: STWmlColorSchemeIndex_light2
    t2: STWmlColorSchemeIndex_dark2
    accent1: STWmlColorSchemeIndex_accent1
    accent2: STWmlColorSchemeIndex_accent2
    accent3: STWmlColorSchemeIndex_accent3
    accent4: STWmlColorSchemeIndex_accent4
    accent5: STWmlColorSchemeIndex_accent5
    accent6: STWmlColorSchemeIndex_accent6
    hyperlink: STWmlColorSchemeIndex_hyperlink
    followed_hyperlink: STWmlColorSchemeIndex_followedHyperlink
  }
  decimal_symbol { val { value: "." } }
  list_separator { val { value: "," } }
  doc_id { val { value: "44CB54FC" } }
  chart_tracking_ref_based { val { value: true } }
  doc_id_same { val { value: "{0549D595-5F3E-9A49-832F-E7DF37783478}" } }
)pb";

// Appends `mark` and a placeholder run over it; returns the key of its entries.
int64_t AppendMark(std::u16string& text, DocCommand& command, char16_t mark) {
  // Taken before the mark is appended, so it is the mark's own index. The run covers [at, at + 1)
  // and the other properties of the mark are keyed one past it: on an empty text the run is [0, 1)
  // and the key is 1. The positions are offsets into `text`, so they hold in a document only if
  // the text is inserted at 0.
  const int64_t at = std::ssize(text);
  text += mark;
  command.AddMutation<ModifyPropertyMutation>(at, at + 1, DefaultPlaceholderRpr());
  return at + 1;
}

// A story is closed by one mark that carries three things: the placeholder run over it, and the
// placeholder paragraph properties and the story's properties, both at the same key. `type` is
// what tells one story from another; the mark is the same for each.
void InsertStoryBreak(std::u16string& text, DocCommand& command, model::STStoryType type) {
  const int64_t key = AppendMark(text, command, PlaceHolder::kStoryBreak);
  command.AddMutation<ModifyPropertyMutation>(key, DefaultPlaceholderPpr());
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultStoryPr(type));
}

}  // namespace

// A real paragraph takes the default paragraph properties, whereas section and story breaks take
// those of a placeholder.
void InsertParagraph(std::u16string& text, DocCommand& command) {
  const int64_t key = AppendMark(text, command, PlaceHolder::kParagraphReturn);
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultPpr());
}

// The paragraph comes first because the break closes the section: its content has to lie before
// the mark. On an empty text the paragraph mark is at 0 with key 1, and the section break at 1
// with key 2, where the section's properties go.
void InsertSection(std::u16string& text, DocCommand& command) {
  InsertParagraph(text, command);
  const int64_t key = AppendMark(text, command, PlaceHolder::kSectionBreak);
  command.AddMutation<ModifyPropertyMutation>(key, DefaultPlaceholderPpr());
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultSectPr());
}

// Adds three marks, paragraph, section break and story break. On an empty text their keys are 1, 2
// and 3.
void InsertMainStory(std::u16string& text, DocCommand& command) {
  InsertSection(text, command);
  InsertStoryBreak(text, command, model::STStoryType_mainDocument);
}

// This and the sub-story functions below add a single mark each and no paragraph, so the story
// starts out with no content. After a main story of three marks, the header's mark is at 3 and its
// key is 4.
void InsertHeader(std::u16string& text, DocCommand& command) {
  InsertStoryBreak(text, command, model::STStoryType_headerContent);
}

void InsertFooter(std::u16string& text, DocCommand& command) {
  InsertStoryBreak(text, command, model::STStoryType_footerContent);
}

void InsertFootnote(std::u16string& text, DocCommand& command) {
  InsertStoryBreak(text, command, model::STStoryType_footnoteContent);
}

void InsertEndnote(std::u16string& text, DocCommand& command) {
  InsertStoryBreak(text, command, model::STStoryType_endnoteContent);
}

void InsertComment(std::u16string& text, DocCommand& command) {
  InsertStoryBreak(text, command, model::STStoryType_commentContent);
}

void InsertTextBox(std::u16string& text, DocCommand& command) {
  InsertStoryBreak(text, command, model::STStoryType_textboxContent);
}

// The type of the message passed selects the setting that a mutation changes. The messages are
// empty on purpose here; default values for CTSettings come from NewDocumentSettings instead.
void SetDefaultSettings(DocCommand& command) {
  command.AddMutation<ModifySettingMutation>(model::CTOfficeStyleSheet());
  command.AddMutation<ModifySettingMutation>(model::CTBackgroundWml());
  command.AddMutation<ModifySettingMutation>(model::CTFontsList());
  command.AddMutation<ModifySettingMutation>(model::CTNumbering());
  command.AddMutation<ModifySettingMutation>(model::CTSettings());
  command.AddMutation<ModifySettingMutation>(model::CTStyles());
  command.AddMutation<ModifySettingMutation>(model::CTWebSettings());
}

// Parses the literal on each call, so the caller owns a fresh message and may change it without
// affecting later callers.
std::shared_ptr<model::CTSettings> NewDocumentSettings() {
  auto settings = std::make_shared<model::CTSettings>();
  // Text format is checked only at run time: a field or enum name in the literal that CTSettings
  // does not know makes the parse fail. After renaming a field in the message, change the literal
  // as well.
  CHECK_NOT_FALSE(
      google::protobuf::TextFormat::ParseFromString(std::string(kDefaultSettings), settings.get()));
  return settings;
}

// The text ends up with nine marks: three for the main story and one for each of the six
// sub-stories, from the header at 3 to the text box at 8.
std::shared_ptr<DocCommand> BuildNewStoriesCommand() {
  auto command = std::make_shared<DocCommand>(command::pb::DocCreateNewDocument);
  std::u16string text;
  InsertMainStory(text, *command);
  InsertHeader(text, *command);
  InsertFooter(text, *command);
  InsertFootnote(text, *command);
  InsertEndnote(text, *command);
  InsertComment(text, *command);
  InsertTextBox(text, *command);
  // The insertion has to come first, because the property mutations refer to positions that exist
  // only once the text is there. It can be built only now, when the text is complete, hence the
  // insert at the front. The text is moved out and must not be used afterwards.
  MutationList& mutations = command->mutations();
  mutations.insert(mutations.begin(), std::make_shared<InsertTextMutation>(std::move(text), 0));
  return command;
}

// Both commands have the type DocCreateNewDocument, so the type alone does not tell whether the
// settings are included.
std::shared_ptr<DocCommand> BuildCreateNewDocumentCommand() {
  std::shared_ptr<DocCommand> command = BuildNewStoriesCommand();
  SetDefaultSettings(*command);
  return command;
}

// The styles go into the mutation whole, without a look at what a document holds, so a caller that
// wants to change one style has to pass the others too if they are to be in the command.
std::shared_ptr<DocCommand> BuildUpdateDocumentStylesCommand(const model::CTStyles& styles) {
  auto command = std::make_shared<DocCommand>(command::pb::DocSetStyles);
  command->AddMutation<ModifySettingMutation>(styles);
  return command;
}

// Built like the styles command; the message type directs the mutation to the background.
std::shared_ptr<DocCommand> BuildUpdateDocumentBackgroundCommand(
    const model::CTBackgroundWml& background) {
  auto command = std::make_shared<DocCommand>(command::pb::DocSetBackground);
  command->AddMutation<ModifySettingMutation>(background);
  return command;
}

// As above for the numbering, whose definitions are likewise passed whole.
std::shared_ptr<DocCommand> BuildUpdateDocumentNumberingCommand(
    const model::CTNumbering& numbering) {
  auto command = std::make_shared<DocCommand>(command::pb::DocSetNumbering);
  command->AddMutation<ModifySettingMutation>(numbering);
  return command;
}

}  // namespace brevane::docs::core::doc
