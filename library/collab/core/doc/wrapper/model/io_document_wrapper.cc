/*
 * Receives an importer's commands and events and builds a document of consecutive story regions
 * from them. A command first settles which story is current, then gets the start of that story's
 * region as its offset, then is completed with place-holder properties, and then has its mutations
 * applied to the model or rewritten for the state. Each inserted text moves the recorded ends and
 * starts behind it, so later offsets depend on commands arriving in order. InitDocument has to run
 * on the empty document first, because the offsets are read from the story ends it records. Events
 * switch a sliced import from the model to the state and run the closing repairs.
 */
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/document/import_repairs.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"IoDocumentWrapper"};

namespace pb = doc::mutation::pb;

// Types that need the same marks share a handler. An unlisted type yields null, which
// HandleModifyProperty turns into an empty list, so DealMutationHandler leaves such a mutation as
// it is.
MarkHandler HandlerOf(pb::ModifyType type) {
  switch (type) {
    case pb::table:
      return DealTableHandler;
    case pb::tableRow:
      return DealTableRowHandler;
    case pb::tableCell:
      return DealTableColHandler;
    case pb::section:
      return DealSectionHandler;
    case pb::headerContent:
    case pb::footerContent:
    case pb::footnoteContent:
    case pb::endnoteContent:
    case pb::commentContent:
    case pb::textboxContent:
      return DealSubStoryHandler;
    case pb::field:
      return DealFieldHandler;
    case pb::drawing:
    case pb::picture:
      return DealDrawingHandler;
    case pb::embeddedObject:
      return DealEmbeddedObjectHandler;
    case pb::commentRef:
    case pb::footnoteRef:
    case pb::endnoteRef:
      return DealReferenceHandler;
    case pb::math:
      return DealMathHandler;
    case pb::sdt:
      return DealSdtHandler;
    default:
      return nullptr;
  }
}

// The commands that switch the story.
constexpr std::pair<model::STStoryType, doc::command::pb::Type> kStoryCommands[] = {
    {model::STStoryType_mainDocument, doc::command::pb::DocInsertMainStory},
    {model::STStoryType_headerContent, doc::command::pb::DocInsertHeader},
    {model::STStoryType_footerContent, doc::command::pb::DocInsertFooter},
    {model::STStoryType_footnoteContent, doc::command::pb::DocInsertFootnote},
    {model::STStoryType_endnoteContent, doc::command::pb::DocInsertEndnote},
    {model::STStoryType_commentContent, doc::command::pb::DocInsertComment},
    {model::STStoryType_textboxContent, doc::command::pb::DocInsertTextbox},
};

// Counts in the units of the stored text, the same measure that TransStateMutation adds to the
// base length. Zero for other kinds of mutation, which therefore move no region.
int64_t InsertedLength(const doc::DocMutation& mutation) {
  const auto* insert = doc::MutationCast<doc::InsertTextMutation>(mutation);
  return insert ? static_cast<int64_t>(insert->Text().size()) : 0;
}

}  // namespace

bool IsModifyProperty(const std::shared_ptr<doc::DocMutation>& mutation) {
  return mutation && mutation->kind() == doc::MutationType::kModifyProperty;
}

template <bool kParagraph, bool kRow, bool kCell>
MutationList CompleteMark(const doc::ModifyPropertyMutation& mutation) {
  const int64_t end = mutation.end_idx();
  MutationList extra;
  // The place-holder is the single character [end - 1, end). For a mark that ends at 8, the run
  // properties cover [7, 8), and the paragraph, row and cell properties are set at 8.
  extra.push_back(std::make_shared<doc::ModifyPropertyMutation>(
      end - 1, end, doc::propertylist::DefaultPlaceholderRpr()));
  if (kParagraph) {
    extra.push_back(std::make_shared<doc::ModifyPropertyMutation>(
        end, doc::propertylist::DefaultPlaceholderPpr()));
  }
  if (kRow) {
    extra.push_back(std::make_shared<doc::ModifyPropertyMutation>(
        end, doc::propertylist::DefaultPlaceholderTableRow()));
  }
  if (kCell) {
    extra.push_back(std::make_shared<doc::ModifyPropertyMutation>(
        end, doc::propertylist::DefaultPlaceholderTableCol()));
  }
  return extra;
}

// The template's body is visible in this source only, while the header's handler constants point
// at its instances. A handler with a new combination of flags needs its own line here, or it will
// not link.
template MutationList CompleteMark<true, true, true>(const doc::ModifyPropertyMutation&);
template MutationList CompleteMark<true, false, true>(const doc::ModifyPropertyMutation&);
template MutationList CompleteMark<true, false, false>(const doc::ModifyPropertyMutation&);
template MutationList CompleteMark<false, false, false>(const doc::ModifyPropertyMutation&);

MutationList HandleModifyProperty(const doc::ModifyPropertyMutation& mutation) {
  const MarkHandler handler = HandlerOf(mutation.modify_type());
  return handler ? handler(mutation) : MutationList();
}

doc::command::pb::Type InsertStoryCommandType(model::STStoryType story) {
  for (const auto& [known, type] : kStoryCommands) {
    if (known == story) return type;
  }
  return doc::command::pb::DocInsertMainStory;
}

model::STStoryType StoryOfCommand(doc::command::pb::Type type) {
  for (const auto& [story, known] : kStoryCommands) {
    if (known == type) return story;
  }
  return model::STStoryType_PBDEFAULT;
}

// Members are initialized in the order of their declaration, and docs_ is declared before
// doc_state_. The document is thus read from the state before the state is moved from; swapping
// the two declarations would leave docs_ null.
IoDocumentWrapper::IoDocumentWrapper(std::shared_ptr<State> state,
                                     std::shared_ptr<ApplierForImporterFactory> applier_factory,
                                     std::shared_ptr<storage::ImportStorage> import_storage)
    : docs_(state ? state->document() : nullptr),
      applier_factory_(std::move(applier_factory)),
      doc_state_(std::move(state)),
      import_storage_(std::move(import_storage)) {}

IoDocumentWrapper::IoDocumentWrapper(std::shared_ptr<Docs> docs,
                                     std::shared_ptr<ApplierForImporterFactory> applier_factory,
                                     std::shared_ptr<storage::ImportStorage> import_storage)
    : docs_(std::move(docs)),
      applier_factory_(std::move(applier_factory)),
      import_storage_(std::move(import_storage)) {}

void IoDocumentWrapper::InitDocument() {
  kLog.D("InitDocument start, is_first_frame_mode:{}", import_mode_ == ImportMode::kSliced);
  for (int32_t story = model::STStoryType_mainDocument; story <= model::STStoryType_textboxContent;
       ++story) {
    // Each story laid out so far is one break character long, so the story's ordinal less one is
    // also the text position where its break goes.
    InitDocumentStory(static_cast<model::STStoryType>(story), story - 1);
  }
}

// Inserts the story's break at index and gives that character its story, run and paragraph
// properties. The first story occupies [0, 1) and ends at 1, the second [1, 2) and ends at 2. Does
// nothing if the document is not a word document.
void IoDocumentWrapper::InitDocumentStory(model::STStoryType story, int64_t index) {
  auto* document = dynamic_cast<doc::Document*>(docs_.get());
  if (!document) return;
  model::CTStoryPr properties;
  properties.set_story_type(story);
  (void)document->InsertText(PlaceHolder(PlaceHolder::kStoryBreak).ToString(), index);
  (void)document->SetStoryProperty(index + 1, properties);
  // The recorded end lies behind the break, so it is also the start of the next story's region.
  story_ends_.try_emplace(story, index + 1);
  (void)document->SetRunProperty(index, 1, doc::propertylist::DefaultPlaceholderRpr(),
                                 doc::ModifyRunMode::kMerge);
  (void)document->SetParagraphProperty(index + 1, doc::propertylist::DefaultPlaceholderPpr());
}

// The command is taken by value and passed on by reference, so a caller that moves it in leaves
// this parameter as its one owner. The release of applied mutations in ApplyCmdImpl relies on that
// count.
void IoDocumentWrapper::Notify(std::shared_ptr<Command> command) {
  if (!command || !applier_factory_ || !docs_) return;
  ApplyCmdImpl(command);
}

void IoDocumentWrapper::ApplyCmdImpl(const std::shared_ptr<Command>& command) {
  // The story is switched before the offset is taken, because the mutations of the switching
  // command already belong to the new story.
  if (const auto* word = dynamic_cast<const doc::DocCommand*>(command.get())) {
    UpdateStoryType(word->type());
  }
  // Taken once for the whole command: its positions all count from the same start, even though the
  // loop below moves the story ends as it inserts.
  const int64_t offset = StoryOffset(*command);
  DealMutationHandler(*command);
  const bool to_state = import_mode_ == ImportMode::kSliced && !first_frame_pending_;
  // A command applied to the model and held by no one else is done with: each of its mutations
  // goes once applied, so that the model of a big story does not grow beside all of the one
  // command that builds it.
  const bool release = !to_state && command.use_count() == 1;
  for (std::shared_ptr<Mutation>& base : command->mutations()) {
    if (!base) continue;
    doc::DocMutation& mutation = doc::AsDocMutation(*base);
    if (to_state) {
      TransStateMutation(mutation, offset);
    } else if (const ApplierForImporter apply = applier_factory_->GetApplier(mutation)) {
      apply(*docs_, mutation, offset);
    }
    // Has to follow the application of the mutation and precede its release, since the length is
    // read from the mutation itself.
    if (const int64_t length = InsertedLength(mutation)) ExtendOffset(length);
    if (release) base.reset();
  }
  // Commands applied to the model end here; the import storage is handed only those that also go
  // to the state.
  if (!to_state || command->mutations().empty()) return;
  if (current_story_ != model::STStoryType_mainDocument) {
    pending_commands_.push_back(command);
    return;
  }
  if (auto* word = dynamic_cast<doc::DocCommand*>(command.get())) AdjustSdtForImport(*word);
  kLog.I("kDocImport import slice data");
  Submit(command);
}

// Switches the current story if the command type names one; other types keep the story as it was.
// When the main story is current again in a sliced import, the commands held back are submitted
// first. Their base lengths were counted before those of the main story's command, so they have to
// reach the state before it.
void IoDocumentWrapper::UpdateStoryType(doc::command::pb::Type type) {
  const model::STStoryType story = StoryOfCommand(type);
  if (story != model::STStoryType_PBDEFAULT) current_story_ = story;
  if (import_mode_ != ImportMode::kSliced || current_story_ != model::STStoryType_mainDocument ||
      pending_commands_.empty()) {
    return;
  }
  // The held commands become one, with their mutations in order of arrival, as each base length
  // assumes the insertions before it. Exchanging the list empties it, so nothing is submitted
  // twice.
  auto merged = std::make_shared<doc::DocCommand>();
  for (const std::shared_ptr<Command>& pending : std::exchange(pending_commands_, {})) {
    merged->mutations().insert(merged->mutations().end(), pending->mutations().begin(),
                               pending->mutations().end());
  }
  kLog.D("kDocImport import substory");
  Submit(std::move(merged));
}

void IoDocumentWrapper::Submit(std::shared_ptr<Command> command) {
  if (doc_state_) doc_state_->Notify(command);
  if (import_storage_) import_storage_->OnImportCommand(std::move(command));
}

// A region starts where the one before it ends: with ends 1, 2 and 3, the third story starts at 2.
// Zero for the first story and for one with no recorded end.
int64_t IoDocumentWrapper::Offset(model::STStoryType story) const {
  if (story == model::STStoryType_mainDocument) return 0;
  const auto found = story_ends_.find(story);
  if (found == story_ends_.end() || found == story_ends_.begin()) return 0;
  return std::prev(found)->second;
}

// A command that opens with an insertion at position 0 begins a new sub-story, and its start is
// remembered for the commands that follow. If the region ends at 5, its break is at 4 and the
// sub-story starts at 4. After three characters the end is 8, so the next sub-story of that kind
// starts at 7, behind the first.
int64_t IoDocumentWrapper::StoryOffset(const Command& command) {
  if (current_story_ == model::STStoryType_mainDocument) return 0;
  // A sub-story's observers send its text from position 0 on, once, in its first command.
  const auto* first = command.mutations().empty() || !command.mutations().front()
                          ? nullptr
                          : doc::MutationCast<doc::InsertTextMutation>(
                                doc::AsDocMutation(*command.mutations().front()));
  if (const auto end = story_ends_.find(current_story_);
      first && first->Index() == 0 && end != story_ends_.end()) {
    // Before the story's break, which closes its region.
    sub_story_starts_[current_story_] = end->second - 1;
  }
  // Until a sub-story has begun in this story, positions count from the start of its region.
  const auto start = sub_story_starts_.find(current_story_);
  return start == sub_story_starts_.end() ? Offset(current_story_) : start->second;
}

// Text inserted in the current story pushes back its own end and the ends of all later stories;
// earlier ones stay.
void IoDocumentWrapper::ExtendOffset(int64_t length) {
  for (auto it = story_ends_.find(current_story_); it != story_ends_.end(); ++it) {
    it->second += length;
  }
  // The current story's own start is left out, because the new text lies at or behind it. Moving
  // it would shift the rest of the sub-story's commands.
  for (auto it = sub_story_starts_.upper_bound(current_story_); it != sub_story_starts_.end();
       ++it) {
    it->second += length;
  }
}

void IoDocumentWrapper::DealMutationHandler(Command& command) const {
  MutationList& mutations = command.mutations();
  for (size_t i = 0; i < mutations.size(); ++i) {
    const auto* property =
        mutations[i] ? doc::MutationCast<doc::ModifyPropertyMutation>(*mutations[i]) : nullptr;
    if (!property) continue;
    // The handler reads the mutation before the list grows. The insertion may reallocate the list,
    // but the mutation itself is held by pointer and does not move.
    MutationList extra = HandleModifyProperty(*property);
    if (extra.empty()) continue;
    mutations.insert(mutations.begin() + static_cast<std::ptrdiff_t>(i) + 1, extra.begin(),
                     extra.end());
    // What was added is not completed in turn: the row and cell marks that a table adds would only
    // add the same place-holder properties to the same character again.
    i += extra.size();
  }
}

// Makes positions absolute and records the text length the mutation expects to find. With a base
// length of 100, inserting five characters keeps 100 as its base and gives the next mutation 105.
// A base length already set is kept, but the running count still grows.
void IoDocumentWrapper::TransStateMutation(doc::DocMutation& mutation, int64_t offset) {
  if (!mutation.has_base_len()) mutation.set_base_len(base_length_);
  if (auto* insert = doc::MutationCast<doc::InsertTextMutation>(mutation)) {
    insert->SetIndex(offset + insert->Index());
    base_length_ += static_cast<int64_t>(insert->Text().size());
    return;
  }
  // Any other mutation is a range whose two ends move alike: with offset 40, [0, 3) becomes [40,
  // 43).
  doc::mutation::pb::MutationData& data = mutation.data();
  data.mutable_begin_index()->set_value(static_cast<int32_t>(offset + data.begin_index().value()));
  data.mutable_end_index()->set_value(static_cast<int32_t>(offset + data.end_index().value()));
}

void IoDocumentWrapper::Notify(std::shared_ptr<ImportEvent> event) {
  if (!event) return;
  auto* document = dynamic_cast<doc::Document*>(docs_.get());
  switch (event->type) {
    case ImportEventType::kStart:
      if (doc_state_) doc_state_->MarkBeforeImport();
      kLog.D("kDocImportBegin");
      break;
    case ImportEventType::kSlice:
      // Runs for the first slice only. The base length starts from what the model holds by now,
      // and clearing the flag sends the later commands of a sliced import to the state.
      if (first_frame_pending_) {
        base_length_ = document ? document->length() : 0;
        if (document) doc::AdjustSdtForImport(*document);
        if (doc_state_) doc_state_->MarkPaginationImport();
        kLog.D("kDocImport First Page Complete.");
        first_frame_pending_ = false;
      }
      kLog.D("kDocImportContinue");
      break;
    case ImportEventType::kEnd:
      // After a failure the repairs and the finish mark are skipped, but the storage still
      // receives the event below.
      if (import_failed_) break;
      // A sliced import has its content controls adjusted at the first slice and then in each
      // command of the main story, so only a whole import does it here.
      if (import_mode_ == ImportMode::kNormal && document) doc::AdjustSdtForImport(*document);
      if (document) {
        doc::CloseFinalParagraph(*document);
        if (const size_t moved = doc::JoinCommentReplies(*document)) {
          kLog.W(
              "{} replies to comments marked text of their own, which is no longer marked: a "
              "reply takes the range of the comment it answers",
              moved);
        }
        if (const size_t dropped = doc::DropDanglingCommentReferences(*document).size()) {
          kLog.W("{} comment references name no comment of the document and are left out", dropped);
        }
        if (const std::vector<std::string> dropped = doc::DropUnreferencedComments(*document);
            !dropped.empty()) {
          kLog.W(
              "{} of the comments part {} left out: no comment reference of the text names {}, "
              "and a package writes a comment only behind one",
              dropped.size() == 1 ? "1 comment" : Format("{} comments", dropped.size()),
              dropped.size() == 1 ? "is" : "are", dropped.size() == 1 ? "it" : "them");
        }
        doc::AnchorRangelessComments(*document);
      }
      // Marked after the repairs, so that the state learns of the end only once they have run.
      if (doc_state_) doc_state_->MarkFinishImport();
      kLog.D("kDocImportFinish");
      break;
    case ImportEventType::kFailed:
      import_failed_ = true;
      // The error is cloned because the event, with its own error, is still to be passed to the
      // storage.
      if (doc_state_) doc_state_->MarkImportError(event->error.Clone());
      kLog.D("kDocImportFailed");
      break;
    default:
      break;
  }
  // Last, since the event is moved away here. It is passed on whatever its type, including types
  // the switch does not handle.
  if (import_storage_) import_storage_->OnImportEvent(std::move(event));
}

}  // namespace brevane::docs::core
