// Skeletons of stories, and the commands that make a new document and replace its parts.
#pragma once

#include <memory>
#include <string>

#include "collab/core/doc/command/doc_command.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc {

// Each appends the marks of its structure to `text` and the property changes of those marks to
// `command`, which the caller completes with one insertion of all of `text`: a paragraph; a
// paragraph and its section; a main story of one section; and the empty sub-stories.
void InsertParagraph(std::u16string& text, DocCommand& command);
void InsertSection(std::u16string& text, DocCommand& command);
void InsertMainStory(std::u16string& text, DocCommand& command);
void InsertHeader(std::u16string& text, DocCommand& command);
void InsertFooter(std::u16string& text, DocCommand& command);
void InsertFootnote(std::u16string& text, DocCommand& command);
void InsertEndnote(std::u16string& text, DocCommand& command);
void InsertComment(std::u16string& text, DocCommand& command);
void InsertTextBox(std::u16string& text, DocCommand& command);

// Appends a change to each of the seven settings that sets nothing.
void SetDefaultSettings(DocCommand& command);

// The settings of a new document of the suite, which a document that holds none has: the export
// writes them for it, and a change of its settings changes them.
std::shared_ptr<model::CTSettings> NewDocumentSettings();

// A DocCreateNewDocument command that, on an empty document, makes one with an empty main story
// and each sub-story.
std::shared_ptr<DocCommand> BuildCreateNewDocumentCommand();
// The same without the settings: on a document whose text is all deleted, it makes the stories of
// a new one and keeps its styles and settings.
std::shared_ptr<DocCommand> BuildNewStoriesCommand();

// DocSetStyles, DocSetBackground and DocSetNumbering commands of one setting change.
std::shared_ptr<DocCommand> BuildUpdateDocumentStylesCommand(const model::CTStyles& styles);
std::shared_ptr<DocCommand> BuildUpdateDocumentBackgroundCommand(
    const model::CTBackgroundWml& background);
std::shared_ptr<DocCommand> BuildUpdateDocumentNumberingCommand(
    const model::CTNumbering& numbering);

}  // namespace brevane::docs::core::doc
