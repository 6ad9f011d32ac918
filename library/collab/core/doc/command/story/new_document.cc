#include "collab/core/doc/command/story/new_document.h"

#include <iterator>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

using propertylist::DefaultPlaceholderPpr;
using propertylist::DefaultPlaceholderRpr;

// Appends `mark` and a placeholder run over it; returns the key of its entries.
int64_t AppendMark(std::u16string& text, DocCommand& command, char16_t mark) {
  const int64_t at = std::ssize(text);
  text += mark;
  command.AddMutation<ModifyPropertyMutation>(at, at + 1, DefaultPlaceholderRpr());
  return at + 1;
}

void InsertStoryBreak(std::u16string& text, DocCommand& command, model::STStoryType type) {
  const int64_t key = AppendMark(text, command, PlaceHolder::kStoryBreak);
  command.AddMutation<ModifyPropertyMutation>(key, DefaultPlaceholderPpr());
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultStoryPr(type));
}

}  // namespace

void InsertParagraph(std::u16string& text, DocCommand& command) {
  const int64_t key = AppendMark(text, command, PlaceHolder::kParagraphReturn);
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultPpr());
}

void InsertSection(std::u16string& text, DocCommand& command) {
  InsertParagraph(text, command);
  const int64_t key = AppendMark(text, command, PlaceHolder::kSectionBreak);
  command.AddMutation<ModifyPropertyMutation>(key, DefaultPlaceholderPpr());
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultSectPr());
}

void InsertMainStory(std::u16string& text, DocCommand& command) {
  InsertSection(text, command);
  InsertStoryBreak(text, command, model::STStoryType_mainDocument);
}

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

void SetDefaultSettings(DocCommand& command) {
  command.AddMutation<ModifySettingMutation>(model::CTOfficeStyleSheet());
  command.AddMutation<ModifySettingMutation>(model::CTBackgroundWml());
  command.AddMutation<ModifySettingMutation>(model::CTFontsList());
  command.AddMutation<ModifySettingMutation>(model::CTNumbering());
  command.AddMutation<ModifySettingMutation>(model::CTSettings());
  command.AddMutation<ModifySettingMutation>(model::CTStyles());
  command.AddMutation<ModifySettingMutation>(model::CTWebSettings());
}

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
  MutationList& mutations = command->mutations();
  mutations.insert(mutations.begin(), std::make_shared<InsertTextMutation>(std::move(text), 0));
  return command;
}

std::shared_ptr<DocCommand> BuildCreateNewDocumentCommand() {
  std::shared_ptr<DocCommand> command = BuildNewStoriesCommand();
  SetDefaultSettings(*command);
  return command;
}

std::shared_ptr<DocCommand> BuildUpdateDocumentStylesCommand(const model::CTStyles& styles) {
  auto command = std::make_shared<DocCommand>(command::pb::DocSetStyles);
  command->AddMutation<ModifySettingMutation>(styles);
  return command;
}

std::shared_ptr<DocCommand> BuildUpdateDocumentBackgroundCommand(
    const model::CTBackgroundWml& background) {
  auto command = std::make_shared<DocCommand>(command::pb::DocSetBackground);
  command->AddMutation<ModifySettingMutation>(background);
  return command;
}

std::shared_ptr<DocCommand> BuildUpdateDocumentNumberingCommand(
    const model::CTNumbering& numbering) {
  auto command = std::make_shared<DocCommand>(command::pb::DocSetNumbering);
  command->AddMutation<ModifySettingMutation>(numbering);
  return command;
}

}  // namespace brevane::docs::core::doc
