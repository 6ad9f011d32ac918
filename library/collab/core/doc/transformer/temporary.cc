// Temporary commands: text that this side shows but does not share yet, marked in the document by
// the submit id of the command that inserted it. Local positions count that text; the server's do
// not.

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/tree/mark_range_tree.h"
#include "collab/core/common/report/reporter.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/command_rules.h"
#include "collab/core/doc/transformer/transformer.h"

namespace brevane::docs::core::doc {
namespace {

using Source = TransfromDataSource;
// A temporary span without the id of its command. The position arithmetic needs only where the
// text stands in local coordinates and how long it is.
struct Mark {
  int64_t start = 0;
  int64_t length = 0;
};
using MarkList = std::vector<Mark>;

// The marks come out in the order of the tree. TransformRangeTree depends on that being front to
// back, because it walks the list forwards or backwards according to the direction.
MarkList FindAllMarkRange(const MarkRangeTree& tree) {
  MarkList marks;
  for (const auto& [start, mark] : tree) marks.push_back({start, mark.length});
  return marks;
}

int64_t MarkedLength(const MarkRangeTree& tree) {
  int64_t total = 0;
  for (const auto& [start, mark] : tree) total += mark.length;
  return total;
}

// A new mutation of the kind of `mutation` over a copy of its record with the three values
// replaced; null for the kinds that cannot be built from a record.
MutationRef CopyWriteMutation(const DocMutation& mutation, int64_t base, int64_t begin,
                              int64_t end) {
  // The record is copied, so the mutation that is passed in keeps its own positions.
  mutation::pb::MutationData data = mutation.data();
  const auto narrow = [](int64_t value) {
    // The record holds 32-bit values while the arithmetic around it is 64 bits wide. A value out
    // of range sticks to the nearest limit instead of wrapping to the other sign.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  };
  data.mutable_base_len()->set_value(narrow(base));
  data.mutable_begin_index()->set_value(narrow(begin));
  data.mutable_end_index()->set_value(narrow(end));
  switch (mutation.kind()) {
    case MutationType::kInsertText:
      // An insertion is a point, so its end is written equal to its begin whatever `end` was
      // passed.
      data.mutable_end_index()->set_value(narrow(begin));
      return std::make_shared<InsertTextMutation>(std::move(data));
    case MutationType::kDeleteText:
      return std::make_shared<DeleteTextMutation>(std::move(data));
    case MutationType::kModifyProperty:
      return std::make_shared<ModifyPropertyMutation>(std::move(data));
    case MutationType::kModifySetting:
      return std::make_shared<ModifySettingMutation>(std::move(data));
    case MutationType::kInsertRange:
      return std::make_shared<InsertRangeMutation>(std::move(data));
    case MutationType::kDeleteRange:
      return std::make_shared<DeleteRangeMutation>(std::move(data));
    default:
      return nullptr;
  }
}

// A server mutation does not count the temporary text and a local one does, so the same length is
// added one way and taken off the other. With 3 temporary units, a server base of 10 becomes 13
// locally, and a local 13 goes back to 10.
int64_t BaseIn(const DocMutation& mutation, int64_t temp_length, Source source) {
  return int64_t{mutation.base_len()} +
         (source == Source::kFromServer ? temp_length : -temp_length);
}

MutationRef CreateMutation(int64_t begin, int64_t length, const DocMutation& mutation,
                           int64_t temp_length, Source source, int64_t shift) {
  // `shift` is the total length of the pieces made before this one. Take a server deletion of [2,
  // 8) at base 10 with temporary text at local [5, 8). It splits into [2, 5) and [8, 11). The
  // first goes out as it is with base 13. The second has a shift of 3 and becomes [5, 8) with base
  // 10, which is where that text stands once the first piece is gone.
  int64_t base = BaseIn(mutation, temp_length, source);
  // Each piece of a split deletion applies to the text that the pieces before it left.
  if (source == Source::kFromServer && mutation.kind() == MutationType::kDeleteText) {
    begin -= shift;
    base -= shift;
  }
  return CopyWriteMutation(mutation, base, begin, begin + length);
}

// A position of the other coordinates. Into the local ones a server position lands in front of
// temporary text that stands there; into the server's a local one inside temporary text lands
// where that text starts.
int64_t MovePoint(int64_t position, const MarkRangeTree& marks, Source source) {
  // The units of temporary text in front of the position are taken off. For a mark at [5, 8),
  // local 9 becomes 6.
  if (source != Source::kFromServer) return position - marks.ComputeMarked(position);
  int64_t passed = 0;
  for (const auto& [start, mark] : marks) {
    // `start - passed` is the start of the mark in server coordinates, so the loop needs the marks
    // in ascending order. The `>=` is what puts a position at the start of a mark in front of it.
    // With a mark at 5 of length 3, position 5 stops at once and stays 5, while position 6 passes
    // the mark and becomes 9.
    if (start - passed >= position) break;
    passed += mark.length;
  }
  return position + passed;
}

// Keeps a working copy of the marks in step with the text. The mutation must be in local
// coordinates and must be given in the order in which it applies. Kinds other than insertion and
// deletion leave the length of the text alone, so the marks stay as they are.
void ModifyMarkTemp(MarkRangeTree& tree, const Mutation& mutation) {
  if (const auto* insert = MutationCast<InsertTextMutation>(mutation)) {
    tree.InsertSpace(insert->index(), std::ssize(insert->text()));
  } else if (const auto* deletion = MutationCast<DeleteTextMutation>(mutation)) {
    tree.EraseSpace(deletion->start_index(),
                    int64_t{deletion->end_index()} - deletion->start_index());
  }
}

// The pieces of the mutation's span in the other coordinates that avoid temporary text: several
// into the local ones, at most one into the server's.
MarkRangeTree TransformRangeTree(const DocMutation& mutation, const MarkList& marks,
                                 Source source) {
  MarkRangeTree tree;
  // The span itself is entered as a mark in a tree of its own, so the tree does the splitting,
  // moving and cutting that the document's marks undergo.
  tree.Mark(mutation.start_idx(), int64_t{mutation.end_idx()} - mutation.start_idx(), "");
  if (source == Source::kFromServer) {
    // Front to back: the start of a mark is a local position, which fits the span only once the
    // space of all marks before it has been put in.
    for (const Mark& mark : marks) tree.InsertSpace(mark.start, mark.length);
  } else {
    // Back to front: erasing a mark moves what is behind it, so the starts of the marks still to
    // come stay valid only in this order. For a span [0, 10) with marks [2, 4) and [6, 9), erasing
    // the second leaves [0, 7) and erasing the first then leaves [0, 5).
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) tree.EraseSpace(it->start, it->length);
  }
  return tree;
}

// Mutations without a place in the text, which pass with their base length alone.
bool HasNoSpan(const DocMutation& mutation) {
  switch (mutation.kind()) {
    case MutationType::kModifySetting:
    case MutationType::kDeleteRange:
    case MutationType::kUpdateData:
      return true;
    default:
      return false;
  }
}

MutationRef CarriedWithoutSpan(const DocMutation& mutation, int64_t temp_length, Source source) {
  // A clone keeps the listed mutation unchanged. It also serves kUpdateData, for which
  // CopyWriteMutation has no case.
  std::shared_ptr<DocMutation> copy = mutation.Clone();
  copy->set_base_len(BaseIn(mutation, temp_length, source));
  return copy;
}

ErrorOr<MutationList> TransformMutations(const Document& document, const MutationList& mutations,
                                         Source source);

// One mutation of a list, past the working copy of the marks, which it then updates.
ErrorRef TransformOne(const Document& document, const MutationRef& entry, MarkRangeTree& tree,
                      int64_t temp_length, Source source, MutationList& out) {
  const DocMutation& mutation = AsDocMutation(*entry);
  if (mutation.kind() == MutationType::kMulti) {
    // Its content meets the document's marks, not the changes of the mutations before it.
    ASSIGN_OR_RETURN(MutationList content,
                     TransformMutations(
                         document, *static_cast<const MultiMutation&>(mutation).content(), source));
    out.push_back(
        std::make_shared<MultiMutation>(std::make_shared<MutationList>(std::move(content))));
    return {};
  }
  if (HasNoSpan(mutation)) {
    out.push_back(CarriedWithoutSpan(mutation, temp_length, source));
    return {};
  }
  // An insertion is a point by nature; another kind is one when its span is empty and does not
  // start below zero. Such a mutation has no units to cut around, so its position is moved by
  // MovePoint.
  const bool point = mutation.kind() == MutationType::kInsertText ||
                     (mutation.start_idx() == mutation.end_idx() && mutation.start_idx() >= 0);
  if (point) {
    const int64_t at = MovePoint(mutation.start_idx(), tree, source);
    MutationRef moved = CreateMutation(at, 0, mutation, temp_length, source, 0);
    // A kind that CopyWriteMutation cannot build adds nothing to the result, and the list goes on
    // without an error.
    if (moved == nullptr) return {};
    // The working tree is in local coordinates. From the server the moved mutation is the local
    // one; towards the server it is the original entry.
    ModifyMarkTemp(tree, source == Source::kFromServer ? *moved : *entry);
    out.push_back(std::move(moved));
    return {};
  }
  if (source == Source::kFromServer && mutation.kind() == MutationType::kInsertRange) {
    // A range is one thing: cut in pieces, all but the first would be refused for their id. Its
    // ends move like insertion points, so it holds the temporary text inside it.
    const int64_t begin = MovePoint(mutation.start_idx(), tree, source);
    const int64_t end = MovePoint(mutation.end_idx(), tree, source);
    out.push_back(CreateMutation(begin, end - begin, mutation, temp_length, source, 0));
    return {};
  }
  // All pieces are computed before the loop below changes the tree, so their starts count the text
  // as it was before this mutation. For a deletion, `shift` makes up for that difference.
  const MarkRangeTree pieces = TransformRangeTree(mutation, FindAllMarkRange(tree), source);
  if (source == Source::kFromServer) {
    int64_t shift = 0;
    for (const auto& [start, piece] : pieces) {
      MutationRef made = CreateMutation(start, piece.length, mutation, temp_length, source, shift);
      // The shift grows before the next piece is made and after this one, so each piece sees only
      // the lengths in front of it. CreateMutation uses it for deletions alone, since a property
      // change removes no text.
      shift += piece.length;
      if (made == nullptr) continue;
      // The piece that was made, with its shift already taken off, is what fits the tree at this
      // moment. In the example at CreateMutation, deleting [2, 5) moves the mark from [5, 8) to
      // [2, 5), and the second piece [5, 8) then starts right behind it.
      ModifyMarkTemp(tree, *made);
      out.push_back(std::move(made));
    }
    return {};
  }
  // No piece is left when the whole span lies in temporary text. The server does not have that
  // text, so nothing goes out.
  if (!pieces.empty()) {
    const auto& [start, piece] = *pieces.begin();
    if (MutationRef made = CreateMutation(start, piece.length, mutation, temp_length, source, 0)) {
      out.push_back(std::move(made));
    }
  }
  // This runs even when nothing was sent. Deleting local [5, 7) inside a mark [5, 8) at base 13
  // yields no server mutation, but the mark shrinks to 1 unit. The next local mutation, with base
  // 11, then correctly gets the server base 10.
  ModifyMarkTemp(tree, mutation);
  return {};
}

// TransformMutationLocal and TransformMutationServer: the local direction counts the temporary
// text again before each mutation, since a local deletion may take some of it away; a server
// mutation never touches it.
ErrorOr<MutationList> TransformMutations(const Document& document, const MutationList& mutations,
                                         Source source) {
  // A working copy: the marks of the document itself are not changed by a transformation.
  MarkRangeTree tree = document.GetTempTree();
  // Counted once for the list. Server mutations leave the temporary text whole, so each of their
  // base lengths lacks the same amount.
  const int64_t server_temp = document.ComputeMarked(document.length());
  MutationList out;
  out.reserve(mutations.size());
  for (const MutationRef& entry : mutations) {
    const int64_t temp_length = source == Source::kFromServer ? server_temp : MarkedLength(tree);
    // The first failure ends the whole list and what was already transformed is discarded.
    RETURN_IF_ERROR(TransformOne(document, entry, tree, temp_length, source, out));
  }
  return out;
}

}  // namespace

// Builds a new command and leaves the given one alone. Type, meta and extras are carried over, and
// only the mutations differ. `docs` must be a Document and `command` a DocCommand, since both are
// cast without a check.
ErrorOr<std::shared_ptr<Command>> Transformer::TransformTemp(
    const std::shared_ptr<Docs>& docs, const std::shared_ptr<Command>& command,
    TransfromDataSource source) const {
  const auto& document = static_cast<const Document&>(*docs);
  ASSIGN_OR_RETURN(MutationList mutations,
                   TransformMutations(document, command->mutations(), source));
  auto made = std::make_shared<DocCommand>(static_cast<const DocCommand&>(*command).type());
  made->set_meta(command->meta());
  made->set_extras(command->extras());
  made->set_mutations(std::move(mutations));
  return std::shared_ptr<Command>(std::move(made));
}

// One result for each command, in the same order. Each starts again from the marks that the
// document holds, and a failure of one fails the whole call.
ErrorOr<CommandList> Transformer::TransformTemp(const std::shared_ptr<Docs>& docs,
                                                const CommandList& commands,
                                                TransfromDataSource source) const {
  CommandList out;
  out.reserve(commands.size());
  for (const std::shared_ptr<Command>& command : commands) {
    ASSIGN_OR_RETURN(std::shared_ptr<Command> made, TransformTemp(docs, command, source));
    out.push_back(std::move(made));
  }
  return out;
}

// ---- Re-basing the pending temporary commands ----

namespace {

// Every mutation of `command` corrected by the same offsets.
void CorrectAll(Command& command, int64_t offset, int64_t base_offset) {
  // The corrected mutations are gathered in a new list that then replaces the command's own, so
  // the caller's command object is changed.
  MutationList corrected;
  corrected.reserve(command.mutations().size());
  for (const MutationRef& mutation : command.mutations()) {
    corrected.push_back(CorrectMutation(mutation, offset, base_offset));
  }
  command.set_mutations(std::move(corrected));
}

// Where the one span of the command's id starts, or nothing when there is not exactly one.
std::optional<int64_t> SpanOf(const Document& document, const Command& command) {
  const std::vector<int64_t> starts = document.GetTempTree().GetPositionById(command.submit_id());
  // An id without a mark and an id whose text stands in several places both count as no position;
  // TransformTempWithReplace turns that into an error.
  if (starts.size() != 1) return std::nullopt;
  return starts.front();
}

}  // namespace

// Moves a mutation by `offset` and its base length by `base_offset`. The two are separate because
// a change elsewhere in the text alters the base even where the position stays. The mutation that
// is passed in is not changed.
std::shared_ptr<Mutation> CorrectMutation(const std::shared_ptr<Mutation>& mutation, int64_t offset,
                                          int64_t base_offset) {
  const DocMutation& self = AsDocMutation(*mutation);
  const int64_t base = int64_t{self.base_len()} + base_offset;
  if (const auto* deletion = MutationCast<DeleteTextMutation>(self)) {
    return std::make_shared<DeleteTextMutation>(int64_t{deletion->start_index()} + offset,
                                                int64_t{deletion->end_index()} + offset, base);
  }
  if (const auto* insert = MutationCast<InsertTextMutation>(self)) {
    kLogger.W("debug {}:{} bl:{},{}", __FILE__, __LINE__, base_offset, self.base_len());
    return insert->Moved(int64_t{insert->index()} + offset, base);
  }
  if (self.kind() == MutationType::kModifyProperty) {
    // A new object: other lists may hold this one.
    auto moved = std::make_shared<ModifyPropertyMutation>(self.data());
    moved->set_start_idx(int64_t{self.start_idx()} + offset);
    moved->set_end_idx(int64_t{self.end_idx()} + offset);
    moved->set_base_len(base);
    return moved;
  }
  // The remaining kinds come back as the same object, with neither position nor base length
  // corrected.
  return mutation;
}

// Keeps the order of the rest. Among the commands dropped are those that
// TransformTempWithLastCommand has emptied because their deletion fits no temporary text.
CommandList FilterEmptyCmd(const CommandList& commands) {
  CommandList kept;
  for (const std::shared_ptr<Command>& command : commands) {
    if (command && !command->mutations().empty()) kept.push_back(command);
  }
  return kept;
}

// Fits a command that starts with a deletion to the place where the temporary text of the same
// submit id now stands. The command is changed in place and returned. A deletion that cannot be
// fitted is reported by an empty mutation list and a log entry, not by an error.
ErrorOr<std::shared_ptr<Command>> Transformer::TransformTempWithLastCommand(
    const std::shared_ptr<Docs>& docs, const std::shared_ptr<Command>& command) const {
  const auto& document = static_cast<const Document&>(*docs);
  const std::string& id = command->submit_id();
  if (command->mutations().empty() || id.empty() ||
      AsDocMutation(*command->mutations().front()).kind() != MutationType::kDeleteText) {
    // Without a leading deletion or an id there is nothing to fit, and the command goes back
    // untouched.
    return command;
  }
  int64_t span_start = -1;
  int64_t span_length = 0;
  // The first mark with the id decides; the positions are those of the document now, not those the
  // command was made with.
  for (const auto& [start, mark] : document.GetTempTree()) {
    if (mark.id != id) continue;
    span_start = start;
    span_length = mark.length;
    break;
  }
  if (span_start < 0 || span_length < 1) {
    kLogger.E("TransformTempWithLastCommand Delete range is Invalid, id {}", id);
    command->set_mutations({});
    return command;
  }
  const DocMutation& leading = AsDocMutation(*command->mutations().front());
  const int64_t ds = leading.start_idx();
  const int64_t dl = int64_t{leading.end_idx()} - ds;
  int64_t s = -1;
  int64_t l = 0;
  // A deletion at least as long as the temporary text takes all of it, wherever its own positions
  // point. A shorter one is cut to the part that both spans share. For text at [10, 15), deleting
  // [13, 16) gives s = 13 and l = 2. Without a common part s stays -1 and l stays 0.
  if (span_length <= dl) {
    s = span_start;
    l = span_length;
  } else if (ds >= 0 && dl >= 0 && ds < span_start + span_length && span_start < ds + dl) {
    s = std::max(span_start, ds);
    l = std::min(span_start + span_length, ds + dl) - s;
  }
  // The part must touch the start or the end of the temporary text, so that what remains is one
  // piece. For text at [10, 15), [10, 12) and [13, 15) pass and [11, 13) is refused. The values
  // for no common part match neither edge and are refused here too.
  if (s != span_start && s + l != span_start + span_length) {
    kLogger.E(
        "TransformTempWithLastCommand Delete range is in middle temp , Delete({}, {}), temp({}, "
        "{})",
        s, l, span_start, span_length);
    command->set_mutations({});
    return command;
  }
  // The base lengths are built anew from the present length of the document, each mutation
  // starting from the length that the one before it leaves. In a document of 20 with text at [10,
  // 15), a deletion of [8, 13) becomes [10, 15) at base 20. An insertion of 3 units at 8 moves by
  // the delta of 2 to 10 at base 15, and what follows gets base 18.
  int64_t base = document.length();
  const int64_t delta = s - ds;
  MutationList aligned;
  aligned.reserve(command->mutations().size());
  for (const MutationRef& mutation : command->mutations()) {
    const DocMutation& self = AsDocMutation(*mutation);
    MutationRef made = mutation;
    if (self.kind() == MutationType::kDeleteText) {
      made = std::make_shared<DeleteTextMutation>(s, s + l, base);
    } else if (const auto* insert = MutationCast<InsertTextMutation>(self)) {
      made = insert->Moved(int64_t{insert->index()} + delta, base);
    } else if (self.kind() == MutationType::kModifyProperty) {
      // The offset is the difference to its own base length, so the corrected mutation ends up
      // with exactly `base`.
      made = CorrectMutation(mutation, delta, base - self.base_len());
    }
    // The length is advanced for kinds that were kept as they are too, so the chain does not break
    // at them.
    base = CalcLengthChange(*made, base);
    aligned.push_back(std::move(made));
  }
  command->set_mutations(std::move(aligned));
  // The positions now belong to this local revision of the document, and the command has to say
  // so.
  command->set_local_rev(document.local_revision());
  return command;
}

// Takes the text of `temp` out from under the commands that follow it. `temp` is only read, while
// the commands of `after` are changed in place and returned in their order. Each command concerned
// must hold an insertion, as its place is judged by it.
ErrorOr<CommandList> Transformer::TransformTempWithCommandsAfter(
    const std::shared_ptr<const Command>& temp, const CommandList& after) const {
  if (after.empty()) return CommandList();
  const auto insert = FirstOf<InsertTextMutation>(*temp);
  if (!insert) {
    kLogger.E("TransformTempWithCommandsAfter failed. cannot find insert mut");
    return InvalidTemporaryDataError();
  }
  const int64_t at = insert->index();
  const int64_t length = std::ssize(insert->text());
  CommandList result;
  for (const std::shared_ptr<Command>& command : after) {
    const auto own = FirstOf<InsertTextMutation>(*command);
    if (!own) {
      kLogger.E("TransformTempWithCommandsAfter failed. cannot find insert mut in temp_cmd_after");
      return InvalidTemporaryDataError();
    }
    // One offset serves all mutations of a command, chosen by its first insertion. When `temp`
    // inserts 4 units at 5, a command inserting at 9 with base 24 becomes 5 with base 20, while
    // one inserting at 3 stays there and only its base drops to 20.
    CorrectAll(*command, own->index() < at ? 0 : -length, -length);
    result.push_back(command);
  }
  return result;
}

namespace {

// The drawing change of an image command that replaces a pending one joins the pending command.
ErrorOr<CommandList> ReplaceImageProperty(const std::shared_ptr<Command>& temp,
                                          const CommandList& after, const Command& replacing) {
  // With several drawing changes in the replacing command the last one counts. The pointer refers
  // into that command, which the caller holds throughout.
  const model::CTDrawingWml* drawing = nullptr;
  for (const MutationRef& mutation : replacing.mutations()) {
    if (const auto* change = MutationCast<ModifyPropertyMutation>(*mutation)) {
      if (const auto* found = change->drawing_property()) drawing = found;
    }
  }
  if (!drawing) {
    kLogger.E("TransformTempWithModifyImageProperty cannot find drawing mut");
    return InvalidTemporaryDataError();
  }
  // Here the first drawing change counts. Both lookups come before `temp` is touched, so a failure
  // leaves it as it was.
  const ModifyPropertyMutation* source = nullptr;
  for (const MutationRef& mutation : temp->mutations()) {
    const auto* change = MutationCast<ModifyPropertyMutation>(*mutation);
    if (change && change->drawing_property()) {
      source = change;
      break;
    }
  }
  if (source == nullptr) {
    kLogger.E("TransformTempWithModifyImageProperty cannot find drawing mut in source temp cmd");
    return InvalidTemporaryDataError();
  }
  // The new change goes behind the pending ones, so it applies after the drawing that the command
  // already sets. It takes its place and base length from the pending drawing change, not from the
  // replacing command, whose positions count a later state of the text.
  auto added = std::make_shared<ModifyPropertyMutation>(source->end_idx(), *drawing);
  added->set_base_len(source->base_len());
  MutationList mutations = temp->mutations();
  mutations.push_back(std::move(added));
  temp->set_mutations(std::move(mutations));
  CommandList result{temp};
  // The commands after it need no correction, since a property change does not alter the length of
  // the text.
  result.insert(result.end(), after.begin(), after.end());
  return result;
}

// The span [start, end) of a command that does nothing but delete, or nothing.
std::optional<std::pair<int64_t, int64_t>> OnlyDeletion(const Command& command) {
  int64_t start = -1;
  int64_t end = -1;
  for (const MutationRef& mutation : command.mutations()) {
    const DocMutation& self = AsDocMutation(*mutation);
    // An insertion makes this a replacement, not a shrinking. Changes of other kinds beside the
    // deletion are passed over.
    if (self.kind() == MutationType::kInsertText) return std::nullopt;
    if (self.kind() != MutationType::kDeleteText) continue;
    // True until a span is held, so a second deletion normally leads to the refusal below.
    if (start > end || start == -1) {
      start = self.start_idx();
      end = self.end_idx();
    } else {
      return std::nullopt;
    }
  }
  // A command without any deletion gives (-1, -1). The caller sorts that out by asking for a start
  // that is not negative.
  return std::pair(start, end);
}

}  // namespace

// Puts `replacing` in the place of the pending `temp` and re-bases the commands after it. An image
// change is merged into `temp`. A deletion of exactly the pending text drops `temp` with nothing
// in its place. Anything else must bring an insertion that takes over the pending one's position.
// `replacing` and the commands of `after` are changed in place, so after an error some of them may
// already be corrected.
ErrorOr<CommandList> Transformer::TransformTempWithReplace(
    const std::shared_ptr<Docs>& docs, const std::shared_ptr<Command>& temp,
    const CommandList& after, const std::shared_ptr<Command>& replacing) const {
  if (static_cast<const DocCommand&>(*replacing).type() == command::pb::DocModifyImage) {
    return ReplaceImageProperty(temp, after, *replacing);
  }
  const auto& document = static_cast<const Document&>(*docs);
  const auto insert = FirstOf<InsertTextMutation>(*temp);
  if (!insert) {
    kLogger.E("TransformTempWithReplace failed. cannot find insert text in temp_cmd");
    return InvalidTemporaryDataError();
  }
  const int64_t length = std::ssize(insert->text());
  // Where the pending text stands now, behind the insertions of the commands after it.
  int64_t at = insert->index();
  for (const std::shared_ptr<Command>& command : after) {
    for (const MutationRef& mutation : command->mutations()) {
      if (const auto* later = MutationCast<InsertTextMutation>(*mutation)) {
        // Text inserted at the same position pushes the pending text back as well. With the
        // pending text at 5, a later insertion of 2 units at 3 moves `at` to 7.
        if (at >= later->index()) at += std::ssize(later->text());
      }
    }
  }
  const auto deletion = OnlyDeletion(*replacing);
  // The deletion must match the pending text in both length and present position; a partial
  // deletion is not a shrinking.
  const bool shrinks = deletion && deletion->second - deletion->first == length &&
                       deletion->first == at && deletion->first >= 0 &&
                       deletion->second >= deletion->first;
  CommandList result;
  int64_t change = -length;
  if (!shrinks) {
    const auto replacement = FirstOf<InsertTextMutation>(*replacing);
    if (!replacement) {
      kLogger.E("TransformTempWithReplace failed. cannot find insert text in replacing_temp_cmd");
      return InvalidTemporaryDataError();
    }
    MutationList kept;
    for (const MutationRef& mutation : replacing->mutations()) {
      // The pending text that the deletion would remove is never inserted now, because `temp` is
      // left out of the result.
      if (AsDocMutation(*mutation).kind() == MutationType::kDeleteText) continue;
      // These offsets put the replacement's insertion on the pending one's index and base length.
      // Continuing from a pending insertion at 5 with base 20, a replacement at 7 with base 22
      // moves by -2 and -2 to 5 and 20. The other mutations keep their distance to it.
      kept.push_back(CorrectMutation(mutation, int64_t{insert->index()} - replacement->index(),
                                     int64_t{insert->base_len()} - replacement->base_len()));
    }
    replacing->set_mutations(std::move(kept));
    result.push_back(replacing);
    // Text of 6 units in the place of 4 gives a change of 2 for everything behind it.
    change = std::ssize(replacement->text()) - length;
  }
  for (const std::shared_ptr<Command>& command : after) {
    const std::optional<int64_t> position = SpanOf(document, *command);
    if (!position) {
      if (shrinks) {
        kLogger.E("ShrinkTemporaryCommands cannot find position for temp cmd {}",
                  command->submit_id());
      } else {
        kLogger.E("TransformTempWithReplace cannot find position for temp cmd {}",
                  command->submit_id());
      }
      return InvalidTemporaryDataError();
    }
    // The marks and `at` both describe the text as it stands now, so they can be compared. A
    // command in front of the pending text keeps its positions, but its base length still counts
    // that text and changes in both cases.
    CorrectAll(*command, *position < at ? 0 : change, change);
    result.push_back(command);
  }
  return result;
}

// ---- Rebuilding the pending list from the marks ----

namespace {

// Without a global reporter the event is dropped, which is why the callers also write to the log.
void ReportError(std::string_view name, int64_t code, std::string_view message) {
  const std::shared_ptr<DocsReporter> reporter = GetGlobalReporter();
  if (!reporter) return;
  ReportEvent event{.tag = "DocState", .name = std::string(name)};
  SetReportError(code, message, event);
  reporter->Report(event);
}

ErrorOr<std::shared_ptr<Command>> TransformTempCommand(const DocCommand& command, int64_t position,
                                                       int64_t base) {
  // The loop below writes into the mutation objects themselves and relies on Copy to give the
  // command its own.
  auto copy = std::static_pointer_cast<DocCommand>(command.Copy());
  const auto insert = FirstOf<InsertTextMutation>(*copy);
  if (!insert) {
    kLogger.E("TransformTempCommand cannot find insert mutation index {}, base_len {}", position,
              base);
    return InvalidTemporaryDataError();
  }
  // The whole command moves by the distance that brings its first insertion to the mark, so
  // property changes stay on the text they belong to.
  const int64_t diff = position - insert->index();
  MutationList rebuilt;
  for (const MutationRef& mutation : copy->mutations()) {
    DocMutation& self = AsDocMutation(*mutation);
    if (auto* text = MutationCast<InsertTextMutation>(self)) {
      text->set_base_len(base);
      text->SetIndex(int64_t{text->index()} + diff);
      // Only inserted text lengthens the base for the mutations that follow; a property change
      // uses the length as it stands.
      base += std::ssize(text->text());
    } else if (auto* property = MutationCast<ModifyPropertyMutation>(self)) {
      property->set_base_len(base);
      property->set_start_idx(int64_t{property->start_idx()} + diff);
      property->set_end_idx(int64_t{property->end_idx()} + diff);
    } else if (self.kind() != MutationType::kModifySetting) {
      const std::string text = Format("TransformTempCommand invalid mutation {}, cmd {}",
                                      self.Type(), static_cast<int>(copy->type()));
      ReportError("BuildTempCommands", kInvalidCollabCode, text);
      kLogger.E(text);
      continue;
    }
    rebuilt.push_back(mutation);
  }
  copy->set_mutations(std::move(rebuilt));
  return std::shared_ptr<Command>(std::move(copy));
}

}  // namespace

// Rebuilds the pending commands so that they apply one after another to the text without any
// temporary part. The marks decide which commands survive and where, and the result follows the
// order of the text, not that of `revision`.
ErrorOr<DocRevision> Transformer::BuildTempCommands(const std::shared_ptr<Docs>& docs,
                                                    const DocRevision& revision) const {
  const auto& document = static_cast<const Document&>(*docs);
  const MarkRangeTree marks = document.GetTempTree();
  const int64_t temp_length = MarkedLength(marks);
  if (temp_length == 0) return DocRevision();
  // The length without temporary text, from which the first command starts. In a document of 20
  // with marks [4, 7) and [12, 14) it is 15. The command of the first mark gets position 4 and
  // base 15, the second gets position 12 and base 18.
  int64_t base = document.length() - temp_length;
  kLogger.I("BuildTempCommands base_len {}, temp_length {}", base, temp_length);
  CHECK_NOT_FALSE(base >= 0);
  // The pointers borrow from `revision`, which outlives the map. Of several commands with one id
  // the first stays; the smaller size of the map then reveals the duplicate, which is reported
  // without stopping the rebuild.
  std::map<std::string, const DocCommand*, std::less<>> by_id;
  for (const std::shared_ptr<Command>& command : revision) {
    by_id.emplace(command->submit_id(), static_cast<const DocCommand*>(command.get()));
  }
  if (by_id.size() < revision.size()) {
    ReportError("BuildTempCommands", kInvalidCollabCode, "temp cmd id equal");
    kLogger.E("BuildTempCommands found id equal");
  }
  DocRevision rebuilt;
  for (const auto& [start, mark] : marks) {
    if (mark.id.empty()) {
      ReportError("BuildTempCommands", kInvalidCollabCode, "temp cmd id empty");
      kLogger.W("BuildTempCommands found empty id, text {}",
                lexconv::ToU8String(document.SubText(start, mark.length)));
      continue;
    }
    const auto found = by_id.find(mark.id);
    // A mark whose command is not in `revision` is passed over, and the base length does not count
    // its text.
    if (found == by_id.end()) continue;
    auto made = TransformTempCommand(*found->second, start, base);
    // A command that cannot be rebuilt costs only itself; the remaining marks are still handled.
    if (!made.ok()) {
      kLogger.E("BuildTempCommands TransformTempCommand error {}, id {}", made.ToString(), mark.id);
      continue;
    }
    rebuilt.push_back(*made);
    // Advanced only after a command was added, since its text is then part of what the next one
    // applies to.
    base += mark.length;
  }
  return rebuilt;
}

}  // namespace brevane::docs::core::doc
