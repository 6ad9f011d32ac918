// The receiving end of a word import: applies the importer's commands to the document, each
// story's in its own region of the text, and turns the import's events into the document state's
// lifecycle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "collab/core/base/command/applier_for_importer.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/command/import_event.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/state/state.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core {
namespace storage {

// Receives every import event and every command handed to the state, where there is one.
class ImportStorage {
 public:
  virtual ~ImportStorage() = default;
  virtual void OnImportEvent(std::shared_ptr<ImportEvent> event) = 0;
  virtual void OnImportCommand(std::shared_ptr<Command> command) = 0;
};

}  // namespace storage

// The text holds the seven stories in consecutive regions, in the order of their story types, each
// ending with a story break. An importer gives positions relative to the region of the story that
// its last insert-story command named; the wrapper adds the region's start.
//
// A whole import applies every command straight to the document. A first-frame import does so
// until its first slice has been sent; afterwards its commands are rewritten to absolute positions
// with base lengths and executed by the state, and the commands of sub-stories are held back until
// the main story resumes.
class IoDocumentWrapper : public designpattern::Listener<Command>,
                          public designpattern::Listener<ImportEvent> {
 public:
  IoDocumentWrapper(std::shared_ptr<State> state,
                    std::shared_ptr<ApplierForImporterFactory> applier_factory,
                    std::shared_ptr<storage::ImportStorage> import_storage = nullptr);
  // Over a bare document: serves whole imports of commands, without events.
  IoDocumentWrapper(std::shared_ptr<Docs> docs,
                    std::shared_ptr<ApplierForImporterFactory> applier_factory,
                    std::shared_ptr<storage::ImportStorage> import_storage = nullptr);

  void SetImportMode(ImportMode mode) { import_mode_ = mode; }
  void SetCommandExecutor(std::shared_ptr<ApplierForImporterFactory> factory) {
    applier_factory_ = std::move(factory);
  }
  void InitDocsMeta(const DocsMeta& meta) {
    if (doc_state_) doc_state_->InitDocsMeta(meta);
  }

  // Lays the seven empty stories out in an empty document.
  void InitDocument();

  // Applies one importer command; ignored without an applier factory or a document.
  void Notify(std::shared_ptr<Command> command) override;
  void Apply(std::shared_ptr<Command> command) { Notify(std::move(command)); }
  void Notify(std::shared_ptr<ImportEvent> event) override;

  // Where the region of `story` starts.
  int64_t Offset(model::STStoryType story) const;

 private:
  void InitDocumentStory(model::STStoryType story, int64_t index);
  void ApplyCmdImpl(const std::shared_ptr<Command>& command);
  void UpdateStoryType(doc::command::pb::Type type);
  void ExtendOffset(int64_t length);
  // Where the commands of the current story count their positions from: the start of the main
  // story, or that of the sub-story being imported, which begins at the end of its story's region
  // when its first text arrives, so that sub-stories keep the order they were read in.
  int64_t StoryOffset(const Command& command);
  // Adds the place-holder properties that a structural element's mark needs.
  void DealMutationHandler(Command& command) const;
  void TransStateMutation(doc::DocMutation& mutation, int64_t offset);
  void Submit(std::shared_ptr<Command> command);

  std::shared_ptr<Docs> docs_;
  std::shared_ptr<ApplierForImporterFactory> applier_factory_;
  model::STStoryType current_story_ = model::STStoryType_PBDEFAULT;
  std::map<model::STStoryType, int64_t> story_ends_;
  // The start of the sub-story last begun in each story.
  std::map<model::STStoryType, int64_t> sub_story_starts_;
  std::shared_ptr<State> doc_state_;
  std::shared_ptr<storage::ImportStorage> import_storage_;
  bool first_frame_pending_ = true;
  ImportMode import_mode_ = ImportMode::kNormal;
  int64_t base_length_ = 0;
  CommandList pending_commands_;
  bool import_failed_ = false;
};

// The type of the command that says that the commands after it belong to `story`; that of the
// main story for any other value.
doc::command::pb::Type InsertStoryCommandType(model::STStoryType story);
// The story that a command of `type` says the commands after it belong to; PBDEFAULT for a type of
// another kind.
model::STStoryType StoryOfCommand(doc::command::pb::Type type);

// Whether the mutation is set and changes properties.
bool IsModifyProperty(const std::shared_ptr<doc::DocMutation>& mutation);

// The place-holder properties that the mark of a structural element needs beside its own, all on
// the element's place-holder, the character before the mutation's end: its run, and for a table
// also its paragraph, row and cell; for a row its paragraph and cell; for a cell, a section and a
// sub-story its paragraph. Fields, drawings, pictures, embedded objects, references, math and
// content controls need the run only.
template <bool kParagraph, bool kRow = false, bool kCell = false>
MutationList CompleteMark(const doc::ModifyPropertyMutation& mutation);
using MarkHandler = MutationList (*)(const doc::ModifyPropertyMutation&);
inline constexpr MarkHandler DealTableHandler = CompleteMark<true, true, true>;
inline constexpr MarkHandler DealTableRowHandler = CompleteMark<true, false, true>;
inline constexpr MarkHandler DealTableColHandler = CompleteMark<true>;
inline constexpr MarkHandler DealSectionHandler = CompleteMark<true>;
inline constexpr MarkHandler DealSubStoryHandler = CompleteMark<true>;
inline constexpr MarkHandler DealFieldHandler = CompleteMark<false>;
inline constexpr MarkHandler DealDrawingHandler = CompleteMark<false>;
inline constexpr MarkHandler DealEmbeddedObjectHandler = CompleteMark<false>;
inline constexpr MarkHandler DealReferenceHandler = CompleteMark<false>;
inline constexpr MarkHandler DealMathHandler = CompleteMark<false>;
inline constexpr MarkHandler DealSdtHandler = CompleteMark<false>;
// The handler of the mutation's kind of element; nothing for the other kinds (runs, paragraphs).
MutationList HandleModifyProperty(const doc::ModifyPropertyMutation& mutation);

// Moves the end mark of each block, cell and row content control of a command of the main story
// in front of the paragraph mark that precedes it, as the document keeps it.
void AdjustSdtForImport(doc::DocCommand& command);

}  // namespace brevane::docs::core
