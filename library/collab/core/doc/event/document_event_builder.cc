/*
 * Builds the events that tell listeners what happened to a word document. BuildContentChangeEvent
 * is the base of the command events: it copies the command's data, lists the ranges its mutations
 * touched and attaches the composed diffs. BuildResourceChangeEvent picks a handler by command
 * type, and the handler takes such a content event, changes its type and adds the resources. The
 * other builders make events without a command. A null result means that there is nothing to
 * announce.
 */
#include "collab/core/doc/event/document_event_builder.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/event/resource.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

constexpr Logger kLog{"BuildContentChangeEvent"};

using LogicType = base::command::pb::CommandLogicType;

std::shared_ptr<DocumentChangeRange> Touched(int64_t start, int64_t end, mutation::pb::Type type) {
  return std::make_shared<DocumentChangeRange>(DocumentChangeRange{{start, end}, type});
}

// The shared start of events that carry nothing but a type and a clone of `docs`, which must not
// be null.
std::shared_ptr<DocumentChangeEvent> Lifecycle(DocsChangeEventType type,
                                               const std::shared_ptr<Docs>& docs) {
  auto event = std::make_shared<DocumentChangeEvent>(type);
  event->docs = docs->Clone();
  return event;
}

}  // namespace

// The reduced form is computed on the first request and cached, so this const method can write
// state_diffs_. Without diffs the result is null for either type.
std::shared_ptr<DocumentChangeRangeList> DocumentChangeEvent::diffs(DiffType type) const {
  if (type == DiffType::kSortedDiffs || !diffs_) return diffs_;
  if (!state_diffs_) state_diffs_ = ReduceChangeDiffsState(*diffs_);
  return state_diffs_;
}

void DocumentChangeEvent::set_diffs(std::shared_ptr<DocumentChangeRangeList> diffs) {
  diffs_ = std::move(diffs);
  // The cached form belongs to the old list; left in place, it would be returned for the new one.
  state_diffs_ = nullptr;
}

std::string DocumentChangeEvent::CommandTypeString() const {
  return command::pb::Type_IsValid(command_type) ? command::pb::Type_Name(command_type)
                                                 : "(unknown)";
}

// Gives one range for each text, property or setting mutation, in the mutations' order and without
// composing them, so a position counts only for the moment of its own mutation. Other kinds are
// skipped, and the list can be shorter than the command's mutations. A null command gives null.
std::shared_ptr<DocumentChangeRangeList> BuildDocumentChangeRanges(
    const std::shared_ptr<Command>& command) {
  if (!command) return nullptr;
  auto ranges = std::make_shared<DocumentChangeRangeList>();
  for (const auto& entry : command->mutations()) {
    const DocMutation& change = AsDocMutation(*entry);
    switch (change.kind()) {
      case MutationType::kInsertText: {
        const auto& insert = static_cast<const InsertTextMutation&>(change);
        // The index is widened before the addition. Three units inserted at 5 give [5,8).
        ranges->push_back(Touched(
            insert.index(), int64_t{insert.index()} + std::ssize(insert.text()), mutation::pb::is));
        break;
      }
      case MutationType::kDeleteText: {
        const auto& deletion = static_cast<const DeleteTextMutation&>(change);
        ranges->push_back(Touched(deletion.start_index(), deletion.end_index(), mutation::pb::ds));
        break;
      }
      case MutationType::kModifyProperty:
        ranges->push_back(Touched(change.start_idx(), change.end_idx(), mutation::pb::mp));
        break;
      case MutationType::kModifySetting:
        // A setting has no place in the text, so it gets the empty range at 0.
        ranges->push_back(Touched(0, 0, mutation::pb::ms));
        break;
      default:
        break;
    }
  }
  return ranges;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildContentChangeEvent(
    const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
    const std::shared_ptr<Docs>& docs, bool local, int revision) {
  // The cast of a null command is null as well, so a missing command and one that is no DocCommand
  // both get the type Empty.
  const auto* word = dynamic_cast<const DocCommand*>(command.get());
  auto event = std::make_shared<DocumentChangeEvent>(word ? word->type() : command::pb::Empty);
  event->docs = docs->Clone();
  event->change_ranges = BuildDocumentChangeRanges(command);
  event->is_local = local;
  event->revision = revision;
  // With no diffs at all the event's list stays unset, which HandleInsertFieldCommand tests for.
  // Diffs that cancel each other out give an empty list instead.
  if (!diffs.empty()) event->set_diffs(BuildSortedDocumentChangeDiffs(diffs));
  if (command) {
    event->extras = command->extras();
    event->submit_id = command->submit_id();
    event->mutations = command->mutations();
    // A text deletion is not marked persistent, even when the command is not temporary.
    event->is_persistent =
        !command->temporary() && event->command_type != command::pb::DocDeleteText;
    event->from_history = command->popped() ? 1 : 0;
    event->command_logic_type = command->command_logic_type();
  }
  return event;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildResourceChangeEvent(
    const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
    const std::shared_ptr<Docs>& docs, bool has_local_resource) {
  if (!command || !command->meta()) return nullptr;
  // Either condition is enough to go on: temporary data, or a command whose logic type is
  // Resource.
  if (command->meta()->command_type() != base::command::pb::TemporaryData &&
      command->command_logic_type() != LogicType::Resource) {
    return nullptr;
  }
  const auto* word = dynamic_cast<const DocCommand*>(command.get());
  if (!word) return nullptr;
  kLog.D("BuildResourceChangeEvent cmd type {}", static_cast<int32_t>(word->type()));
  std::shared_ptr<DocsChangeEvent> event;
  switch (word->type()) {
    case command::pb::DocInsertImage:
      event = HandleInsertImageCommand(command, diffs, docs);
      break;
    case command::pb::DocModifyImage:
      event = HandleUpdateImageCommand(command, diffs, docs);
      break;
    case command::pb::DocInsertField:
      event = HandleInsertFieldCommand(command, diffs, docs);
      break;
    default:
      return nullptr;
  }
  if (!event) return nullptr;
  // Set here for all handlers, since none of them receives the flag.
  event->has_local_resource = has_local_resource;
  kLog.D("Build resource event has_local_resource {}", has_local_resource ? "true" : "false");
  return event;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::HandleInsertImageCommand(
    const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
    const std::shared_ptr<Docs>& docs) {
  const auto* word = dynamic_cast<const DocCommand*>(command.get());
  if (!word || word->type() != command::pb::DocInsertImage) return nullptr;
  // Passes true for local and -1 as the revision, because the handlers are given neither value.
  auto event = BuildContentChangeEvent(command, diffs, docs, true, -1);
  event->type = DocsChangeEventType::kResourceChange;
  // Reads meta() without a test, relying on BuildResourceChangeEvent having turned away commands
  // that lack it.
  const auto& data = command->meta()->local_transform_data();
  ResourceMeta meta;
  meta.type = DocsResourceType::kImage;
  meta.url = data.url().value();
  meta.id = data.submit_id().value();
  meta.location = command->temporary() ? ResourceLocation::kPackage : ResourceLocation::kRemote;
  meta.ext = GetResourceExtension(meta.url);
  meta.service_type = ServiceType::kDefault;
  event->resources = {std::move(meta)};
  event->resource_change_type = ResourceChangeType::kInsert;
  return event;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::HandleUpdateImageCommand(
    const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
    const std::shared_ptr<Docs>& docs) {
  const auto* update = dynamic_cast<const ModifyImageCommand*>(command.get());
  // Stricter than the caller, which also lets temporary data through: an image update needs the
  // logic type Resource.
  if (!update || command->command_logic_type() != LogicType::Resource) return nullptr;
  // The new image needs an address, a range with 0 <= start <= end and a status of 0; an empty
  // range is accepted.
  if (update->url.empty() || update->start < 0 || update->end < update->start ||
      update->status != 0) {
    return nullptr;
  }
  auto event = BuildContentChangeEvent(command, diffs, docs, true, -1);
  event->type = DocsChangeEventType::kResourceChange;
  ResourceMeta meta;
  meta.type = DocsResourceType::kImage;
  meta.url = update->url;
  meta.id = update->image_id;
  meta.location = ResourceLocation::kPackage;
  meta.ext = GetResourceExtension(meta.url);
  meta.service_type = ServiceType::kDefault;
  event->resources = {std::move(meta)};
  event->resource_change_type = ResourceChangeType::kUpdate;
  return event;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::HandleInsertFieldCommand(
    const std::shared_ptr<Command>& command, const ChangeDiffList& diffs,
    const std::shared_ptr<Docs>& docs) {
  const auto* word = dynamic_cast<const DocCommand*>(command.get());
  if (!word || word->type() != command::pb::DocInsertField) return nullptr;
  // The static cast holds because BuildContentChangeEvent creates a DocumentChangeEvent on every
  // path.
  auto event = std::static_pointer_cast<DocumentChangeEvent>(
      BuildContentChangeEvent(command, diffs, docs, true, -1));
  // These ranges are in the coordinates after the command, so `docs` must already be in that state
  // for the field lookups below to match.
  const std::shared_ptr<DocumentChangeRangeList> sorted = event->diffs(DiffType::kSortedDiffs);
  if (!sorted) {
    kLog.D("HandleInsertFieldCommand content diff is empty");
    return nullptr;
  }
  auto document = std::dynamic_pointer_cast<Document>(docs);
  // Stays null when `docs` is not a Document. The loop then skips every range before it touches
  // `document`, and the empty result returns null.
  const DocDataRef data = document ? DocDataWith(DocumentRef(document)) : nullptr;
  std::vector<ResourceMeta> resources;
  for (const auto& inserted : *sorted) {
    if (inserted->type != mutation::pb::is || !data) continue;
    const Int64Range range = inserted->range;
    if (range.start < 0 || range.start > range.end) continue;
    // The first audio link whose field mark lies in the range.
    for (auto mark = document->fields().FindUpper(range.start);
         mark && mark.position() <= range.end; ++mark) {
      // A mark's key is one more than the index of its unit, as in MarkUp, so the insertion [5,8)
      // owns the keys 6 to 8 and the anchor takes the key minus 1.
      const HyperLinkResult link =
          data->CheckAndGetHyperLink(data->GetDocAnchor(mark.position() - 1));
      if (!link.valid || link.kind != HyperLinkKind::kAudio) continue;
      if (auto meta = BuildAudioResourceMeta(link); meta.ok()) resources.push_back(*meta);
      // Ends the range at its first audio link even if no metadata could be built for it, so one
      // inserted range yields at most one resource.
      break;
    }
  }
  if (resources.empty()) {
    kLog.D("HandleInsertFieldCommand resources is empty");
    return nullptr;
  }
  event->type = DocsChangeEventType::kResourceChange;
  event->resources = std::move(resources);
  event->resource_change_type = ResourceChangeType::kInsert;
  return event;
}

// Presents the resources found in the document as inserted, although no command ran; hence the
// type Empty.
std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildInitialResourceEvent(
    const std::shared_ptr<Docs>& docs, bool has_local_resource) {
  auto event = std::make_shared<DocumentChangeEvent>(command::pb::Empty);
  event->docs = docs->Clone();
  event->resource_change_type = ResourceChangeType::kInsert;
  // The cast gives null for `docs` of another kind, and that null is passed on.
  event->resources = GetDrawingResources(std::dynamic_pointer_cast<Document>(docs));
  event->has_local_resource = has_local_resource;
  return event;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildIOEvent(
    DocsChangeEventType type, const std::shared_ptr<Docs>& docs) {
  return Lifecycle(type, docs);
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildMetaChangeEvent(
    DocsMetaChangeType change, const std::shared_ptr<Docs>& docs) {
  // Without a change there is no event, so callers must expect null.
  if (change == DocsMetaChangeType::kNone) return nullptr;
  auto event = Lifecycle(DocsChangeEventType::kMetaChange, docs);
  event->meta_change_type = change;
  return event;
}

std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildDefaultStyleChangeEvent(
    const std::shared_ptr<Docs>& docs) {
  return Lifecycle(DocsChangeEventType::kDefaultStyleChange, docs);
}

// Takes no document, so the event's `docs` stays unset, unlike in the other builders here.
std::shared_ptr<DocsChangeEvent> DocumentEventBuilder::BuildServerRevisionChangeEvent(
    int revision) {
  auto event = std::make_shared<DocumentChangeEvent>(DocsChangeEventType::kServerRevisionChange);
  event->revision = revision;
  return event;
}

}  // namespace brevane::docs::core::doc
