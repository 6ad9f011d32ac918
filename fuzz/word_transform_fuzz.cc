// Concurrent commands come from other participants: no two lists of mutations, however hostile
// their positions, spans, base lengths or nesting, may crash the transformation or change what it
// is given. Every call ends with two lists or an error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/mutation_transformers.h"
#include "collab/core/doc/transformer/transformer.h"

namespace doc = brevane::docs::core::doc;
using brevane::docs::core::Command;
using brevane::docs::core::CommandList;
using brevane::docs::core::Mutation;
using brevane::docs::core::MutationList;

namespace {

// A multi-mutation may open a list at depths 0, 1 and 2. One top list thus holds at most 24 + 96 +
// 384 + 1536 = 2040 mutations, which bounds both the recursion and the work.
constexpr int kMaxDepth = 3;
constexpr int kMaxMembers = 4;
constexpr int kMaxMutations = 24;

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}

  bool empty() const { return at_ >= data_.size(); }
  uint8_t Byte() { return empty() ? 0 : data_[at_++]; }
  // Any 32-bit value: negative, huge, or near the others.
  int32_t Value() {
    switch (Byte() % 4) {
      case 0:
        return Byte() % 16;
      case 1:
        return -static_cast<int32_t>(Byte());
      case 2:
        return INT32_MAX - Byte();
      default: {
        uint32_t value = 0;
        // The first byte read is the highest: FF FF FF FE gives 4294967294, whose bits copied into
        // the signed value are -2.
        for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
        int32_t signed_value;
        std::memcpy(&signed_value, &value, sizeof value);
        return signed_value;
      }
    }
  }

 private:
  std::span<const uint8_t> data_;
  size_t at_ = 0;
};

// Declared ahead because lists and multi-mutations read each other.
std::shared_ptr<Mutation> Read(Reader& reader, int depth);

MutationList ReadList(Reader& reader, int depth, int limit) {
  MutationList list;
  // The limit itself can be reached, and so can zero. An exhausted reader gives a count of zero,
  // so nested lists end with the input.
  const int count = reader.Byte() % (limit + 1);
  for (int i = 0; i < count && !reader.empty(); ++i) list.push_back(Read(reader, depth));
  return list;
}

// The kind and three values are read first for every mutation, used or not, and the bytes special
// to a kind follow. Kinds 0 and 8 have no case of their own and become empty mutations.
std::shared_ptr<Mutation> Read(Reader& reader, int depth) {
  const int kind = reader.Byte() % 9;
  const int32_t start = reader.Value();
  const int32_t end = reader.Value();
  const int32_t base = reader.Value();
  std::shared_ptr<doc::DocMutation> made;
  switch (kind) {
    case 1:
      // Zero to 7 units, so an insert of nothing is among the cases.
      made =
          std::make_shared<doc::InsertTextMutation>(std::u16string(reader.Byte() % 8, u'x'), start);
      break;
    case 2:
      made = std::make_shared<doc::DeleteTextMutation>(start, end);
      break;
    case 3: {
      brevane::docs::model::CTRPrWml run;
      // Either property may stay unset, so a modification that changes nothing occurs too.
      if (reader.Byte() % 2) run.mutable_b()->mutable_val()->set_value(true);
      if (reader.Byte() % 2) run.set_color_i(true);
      made = std::make_shared<doc::ModifyPropertyMutation>(
          start, end, std::move(run),
          reader.Byte() % 2 ? doc::mutation::pb::insert : doc::mutation::pb::merge);
      break;
    }
    case 4: {
      // With three style ids and 256 names, the two lists often give one style different names,
      // which is a conflict to resolve.
      brevane::docs::model::CTStyles styles;
      (*styles.mutable_style())[std::to_string(reader.Byte() % 3)]
          .mutable_name()
          ->mutable_val()
          ->set_value(std::to_string(reader.Byte()));
      made = std::make_shared<doc::ModifySettingMutation>(std::move(styles));
      break;
    }
    case 5:
    case 6: {
      brevane::docs::model::CTBookmark bookmark;
      bookmark.mutable_id()->set_value(std::to_string(reader.Byte() % 3));
      if (kind == 5) {
        made = std::make_shared<doc::InsertRangeMutation>(start, end, std::move(bookmark));
      } else {
        made = std::make_shared<doc::DeleteRangeMutation>(start, end, std::move(bookmark));
      }
      break;
    }
    case 7:
      // At depth 3 no further list is read and the mutation falls through to an empty one.
      if (depth < kMaxDepth) {
        made = std::make_shared<doc::MultiMutation>(
            std::make_shared<MutationList>(ReadList(reader, depth + 1, kMaxMembers)));
        break;
      }
      [[fallthrough]];
    default:
      made = std::make_shared<doc::EmptyMutation>();
      break;
  }
  // Three times in four a base length is stated, and it need not agree with the other mutations or
  // with the content of a multi-mutation.
  if (reader.Byte() % 4 != 0) made->set_base_len(base);
  return made;
}

// A snapshot to compare before and after. The lists hold pointers, so a const list does not keep
// its mutations from being changed; the contents are written out, with those of a multi-mutation
// nested in brackets.
std::string Bytes(const MutationList& list) {
  std::string bytes;
  for (const auto& entry : list) {
    const auto& change = doc::AsDocMutation(*entry);
    bytes += change.data().SerializeAsString() + std::to_string(change.Type()) + "|";
    if (const auto* multi = doc::MutationCast<doc::MultiMutation>(change)) {
      bytes += "[" + Bytes(*multi->content()) + "]";
    }
  }
  return bytes;
}

// The result holds no multi-mutation and no empty one.
void CheckFlat(const MutationList& list) {
  for (const auto& entry : list) {
    const auto kind = doc::AsDocMutation(*entry).kind();
    if (kind == doc::MutationType::kMulti || kind == doc::MutationType::kEmpty) std::abort();
  }
}

// The list is copied but its mutations are shared with the caller's list, so a change made through
// a command shows in the final comparison. Of the flags, 2 sets a submit id and 4 picks which: 6
// gives "a", 2 gives "b", and 4 alone gives none. With two ids, commands of both sides often share
// one.
std::shared_ptr<doc::DocCommand> AsCommand(MutationList list, Reader& reader) {
  auto command = std::make_shared<doc::DocCommand>(doc::command::pb::DocModifyText);
  command->set_mutations(std::move(list));
  const uint8_t flags = reader.Byte();
  if (flags & 1) command->set_command_logic_type(brevane::docs::core::base::command::pb::TempText);
  if (flags & 2) command->set_submit_id(flags & 4 ? "a" : "b");
  return command;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader reader(std::span(data, size));
  // One byte holds the switches of the three calls that take them: bits 1 and 2, then 4 and 8,
  // then 16.
  const uint8_t flags = reader.Byte();
  const MutationList first = ReadList(reader, 0, kMaxMutations);
  const MutationList second = ReadList(reader, 0, kMaxMutations);
  const std::string before = Bytes(first) + "/" + Bytes(second);

  const auto lists = doc::transformer::TransformMutations(first, second, flags & 1, flags & 2);
  if (lists.ok()) {
    CheckFlat(*lists->first);
    CheckFlat(*lists->second);
  } else if (lists.code() == 0) {
    // A failure has to carry a code other than zero, or a caller that looks at the code would take
    // it for success.
    std::abort();
  }

  const doc::Transformer transformer;
  const auto mine = AsCommand(first, reader);
  // Braces evaluate from left to right, so the flag bytes are read in a fixed order.
  const CommandList theirs = {AsCommand(second, reader), AsCommand(first, reader)};
  const auto carried = transformer.Transform(theirs, mine, flags & 4, flags & 8);
  // Each command of theirs must come back as one command, even if nothing is left in it.
  if (carried.ok() && carried->commands.size() != theirs.size()) std::abort();

  // New commands around the same mutations, since this list is passed as one that may be modified.
  CommandList locals = {AsCommand(second, reader), AsCommand(first, reader)};
  std::ignore = transformer.TransformLocalCommandsWithCollab(mine, locals, flags & 16);
  CommandList redos = {AsCommand(second, reader)};
  std::ignore = transformer.TransformRedoStackWithCollab(redos, mine);

  // Stands after the last transformation because all of them work on commands built from these two
  // lists.
  if (Bytes(first) + "/" + Bytes(second) != before) std::abort();
  return 0;
}
