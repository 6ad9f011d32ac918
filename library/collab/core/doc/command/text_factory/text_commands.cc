/*
 * Turns text edits into commands, each a list of mutations to be applied in order. A position or
 * base length counts in the text as the earlier mutations of the same command leave it, so a
 * deletion comes before the insertion at its place and later stretches are shifted. Temporary and
 * committed text each have one helper behind two overloads, with the base length optional.
 * Replacement works in stages: find the tables that go whole, find the structural characters to
 * keep outside them, then replace each stretch between. The document is only read here.
 */
#include "collab/core/doc/command/text_factory/text_commands.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/text_factory/delete_text.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = mutation::pb;

// Without a mode the change merges into the runs. CommitTemp does not come through here, since it
// needs the insert mode and a base length.
void AddRun(DocCommand& command, int64_t start, int64_t end, const model::CTRPrWml& run,
            std::optional<ModifyMode> mode) {
  command.AddMutation<ModifyPropertyMutation>(start, end, run, mode.value_or(pb::merge));
}

void AddMark(DocCommand& command, int64_t pos, int64_t length, std::string_view temp_id,
             std::optional<int64_t> base_len) {
  // The mark is built from a length, unlike the run change in AddRun, which takes an end: "xyz" at
  // 5 is passed as 5 and 3 and covers [5,8).
  auto& mark =
      base_len ? command.AddMutation<ModifyPropertyMutation>(pos, length, *base_len, pb::markTemp)
               : command.AddMutation<ModifyPropertyMutation>(pos, length, pb::markTemp);
  mark.data().mutable_property()->set_temp_id(std::string(temp_id));
}

// `base_len` is a running count: each text mutation takes the length that it meets, then the count
// moves on. From 40, with two units deleted and "xyz" inserted, the deletion carries 40, the
// insertion 38 and the mark 41.
std::unique_ptr<DocCommand> ReplaceTemp(std::u16string_view text, int64_t pos,
                                        std::string_view temp_id, int64_t delete_len,
                                        std::optional<int64_t> base_len,
                                        const model::CTRPrWml* run) {
  auto command = std::make_unique<DocCommand>(command::pb::DocReplaceTemp);
  command->set_temporary(true);
  command->set_command_logic_type(Command::CommandLogicType::TempText);
  command->set_submit_id(std::string(temp_id));
  const int64_t length = std::ssize(text);
  if (delete_len > 0) {
    if (base_len) {
      command->AddMutation<DeleteTextMutation>(pos, pos + delete_len, *base_len);
    } else {
      command->AddMutation<DeleteTextMutation>(pos, pos + delete_len);
    }
  }
  if (base_len) *base_len -= delete_len;
  // Empty text gets no insertion, mark or run change, so the command then only deletes, or holds
  // no mutations when `delete_len` is 0 too.
  if (length > 0) {
    if (base_len) {
      command->AddMutation<InsertTextMutation>(std::u16string(text), pos, *base_len);
      *base_len += length;
    } else {
      command->AddMutation<InsertTextMutation>(std::u16string(text), pos);
    }
    AddMark(*command, pos, length, temp_id, base_len);
    if (run != nullptr) AddRun(*command, pos, pos + length, *run, std::nullopt);
  }
  return command;
}

std::unique_ptr<DocCommand> CommitTemp(std::u16string_view text, int64_t pos, int64_t delete_len,
                                       std::optional<int64_t> base_len,
                                       const model::CTRPrWml* run) {
  auto command = std::make_unique<DocCommand>(command::pb::DocComposeText);
  const int64_t length = std::ssize(text);
  if (delete_len > 0) {
    if (base_len) {
      command->AddMutation<DeleteTextMutation>(pos, pos + delete_len, *base_len);
      *base_len -= delete_len;
    } else {
      command->AddMutation<DeleteTextMutation>(pos, pos + delete_len);
    }
  }
  // Unlike ReplaceTemp, this inserts even an empty text, so the command has an insertion whatever
  // the arguments.
  if (base_len) {
    command->AddMutation<InsertTextMutation>(std::u16string(text), pos, *base_len);
    *base_len += length;
  } else {
    command->AddMutation<InsertTextMutation>(std::u16string(text), pos);
  }
  if (length > 0 && run != nullptr) {
    auto& change =
        command->AddMutation<ModifyPropertyMutation>(pos, pos + length, *run, pb::insert);
    // Set only now, when the count includes the insertion: 40 less 2 deleted plus 4 inserted gives
    // 42.
    if (base_len) change.set_base_len(*base_len);
  }
  return command;
}

}  // namespace

std::unique_ptr<DocCommand> BuildInsertTextCommand(std::u16string_view text, int64_t pos,
                                                   int64_t base_len, const model::CTRPrWml* run,
                                                   std::optional<ModifyMode> mode) {
  auto command = std::make_unique<DocCommand>(command::pb::DocInsertText);
  auto& insert = command->AddMutation<InsertTextMutation>(std::u16string(text), pos);
  // 0 is a real base length, that of an empty text, and is passed on.
  if (base_len >= 0) insert.set_base_len(base_len);
  // The range follows from the length of `text`, so an empty text with a run adds a change over an
  // empty range such as [3,3).
  if (run != nullptr) AddRun(*command, pos, pos + std::ssize(text), *run, mode);
  return command;
}

std::unique_ptr<DocCommand> BuildReplaceTempTextCommand(std::u16string_view text, int64_t pos,
                                                        std::string_view temp_id,
                                                        int64_t delete_len,
                                                        const model::CTRPrWml* run) {
  return ReplaceTemp(text, pos, temp_id, delete_len, std::nullopt, run);
}

// The base length is used whatever its value: a negative one does not mean "none" here, as it does
// in BuildInsertTextCommand.
std::unique_ptr<DocCommand> BuildReplaceTempTextCommand(std::u16string_view text, int64_t pos,
                                                        std::string_view temp_id,
                                                        int64_t delete_len, int64_t base_len,
                                                        const model::CTRPrWml* run) {
  return ReplaceTemp(text, pos, temp_id, delete_len, base_len, run);
}

std::unique_ptr<DocCommand> BuildDeleteTempAndCommitTextCommand(std::u16string_view text,
                                                                int64_t pos, int64_t delete_len,
                                                                const model::CTRPrWml* run) {
  return CommitTemp(text, pos, delete_len, std::nullopt, run);
}

std::unique_ptr<DocCommand> BuildDeleteTempAndCommitTextCommand(std::u16string_view text,
                                                                int64_t pos, int64_t delete_len,
                                                                int64_t base_len,
                                                                const model::CTRPrWml* run) {
  return CommitTemp(text, pos, delete_len, base_len, run);
}

std::unique_ptr<DocCommand> BuildUpdateTextPropertyCommand(const std::vector<Int64Range>& ranges,
                                                           const model::CTRPrWml* run,
                                                           std::optional<ModifyMode> mode) {
  auto command = std::make_unique<DocCommand>(command::pb::DocModifyText);
  // Takes the place of a null `run`: each range still gets its change, with no property set, so
  // there are as many mutations as ranges.
  const model::CTRPrWml none;
  for (const Int64Range& range : ranges) {
    AddRun(*command, range.start, range.end, run ? *run : none, mode);
  }
  return command;
}

std::unique_ptr<DocCommand> BuildUpdateTempTextPropertyCommand(
    const std::vector<Int64Range>& ranges, const model::CTRPrWml* run) {
  // No mode is passed, so these changes merge.
  auto command = BuildUpdateTextPropertyCommand(ranges, run);
  command->set_temporary(true);
  command->set_command_logic_type(Command::CommandLogicType::TempProperty);
  return command;
}

std::vector<Int64Range> GetDeletedTableRanges(const Document& document, int64_t start,
                                              int64_t end) {
  std::vector<Int64Range> deleted;
  // A negative or reversed span gives an empty list, not an error.
  if (start < 0 || start > end) return deleted;
  for (const auto& [table_start, table_end] : document.GetTableBreakIdxs()) {
    // `table_end` is the position of the closing mark itself, so it must lie before the exclusive
    // `end`, and the range ends one behind it. In "a<b|,;>d|" the marks are at 1 and 6: the span
    // [0,7) gives {1,7}, the span [0,6) nothing. A nested table adds a range inside that of its
    // parent, which GetReservedRanges tolerates.
    if (table_start >= start && table_end < end && table_start <= table_end + 1) {
      deleted.push_back({table_start, table_end + 1});
    }
  }
  return deleted;
}

std::vector<Int64Range> GetReservedRanges(const Document& document, int64_t start, int64_t end,
                                          const std::vector<Int64Range>& deleted_tables) {
  // One map takes the finds of all three lists, so positions come out once each and ascending,
  // whichever list they came from.
  PlaceholderMap placeholders;
  FindPlaceholderInRange(document, document.table_rows(), start, end, placeholders);
  FindPlaceholderInRange(document, document.table_cols(), start, end, placeholders);
  FindPlaceholderInRange(document, document.tables(), start, end, placeholders);
  std::vector<Int64Range> reserved;
  for (const auto& [pos, unit] : placeholders) {
    // What belongs to a table that goes whole must not be kept, or a piece of its structure would
    // be left without the table.
    const bool in_deleted = std::ranges::any_of(deleted_tables, [pos](const Int64Range& table) {
      return table.start <= pos && pos < table.end;
    });
    if (in_deleted) continue;
    // A cell break needs the paragraph mark that ends its cell's text: the two stay together.
    const bool keeps_mark =
        pos > start && document.CharAt(pos - 1) == PlaceHolder::kParagraphReturn;
    // At `pos == start` the mark before lies outside the span and stays anyway; the check also
    // keeps CharAt from being asked for -1 when the span starts at 0. In "a<b|,c|,;>d|" the cell
    // break at 4 gives {3,5} for the span [2,6), but {4,5} for [4,6).
    reserved.push_back({keeps_mark ? pos - 1 : pos, pos + 1});
  }
  return reserved;
}

MutationList CreateMutations4Replace(int64_t start, int64_t end, std::u16string_view text,
                                     const std::vector<Int64Range>& reserved) {
  MutationList out;
  const int64_t length = std::ssize(text);
  // The deletion closes the gap, so the text goes in at the same `from`.
  const auto replace = [&](int64_t from, int64_t to) {
    out.push_back(std::make_shared<DeleteTextMutation>(from, to));
    out.push_back(std::make_shared<InsertTextMutation>(std::u16string(text), from));
  };
  int64_t cur = start;
  // How many units the text has lost so far, negative when it has grown; `cur` and `reserved` stay
  // in positions of the unchanged document. With "X" over [2,9) and [5,7) kept, the first stretch
  // goes from three units to one, `shift` becomes 2, and the second, [7,9), is deleted as [5,7).
  int64_t shift = 0;
  for (const Int64Range& kept : reserved) {
    // Kept ranges that touch have no stretch between them, and no text is put there.
    if (kept.start > cur) {
      replace(cur - shift, kept.start - shift);
      shift += (kept.start - cur) - length;
    }
    cur = kept.end;
  }
  if (cur < end) replace(cur - shift, end - shift);
  return out;
}

std::unique_ptr<DocCommand> BuildReplaceTextCommand(const Document& document,
                                                    std::u16string_view text, int64_t start,
                                                    int64_t end) {
  auto command = std::make_unique<DocCommand>(command::pb::DocReplaceText);
  std::vector<Int64Range> reserved =
      GetReservedRanges(document, start, end, GetDeletedTableRanges(document, start, end));
  // This case also serves an empty span, for which CreateMutations4Replace would return nothing:
  // the text is then simply inserted at `start`.
  if (reserved.empty()) {
    command->AddMutation<DeleteTextMutation>(start, end);
    command->AddMutation<InsertTextMutation>(std::u16string(text), start);
    return command;
  }
  // CreateMutations4Replace goes through the ranges once, each stretch running from the end of one
  // to the start of the next, so their starts must ascend.
  std::ranges::sort(reserved,
                    [](const Int64Range& a, const Int64Range& b) { return a.start < b.start; });
  command->set_mutations(CreateMutations4Replace(start, end, text, reserved));
  return command;
}

std::set<std::string> CollectTempTreeIds(const Document& document, int64_t start, int64_t end) {
  std::set<std::string> ids;
  const MarkRangeTree marks = document.GetTempTree();
  for (const auto& [pos, mark] : marks) {
    // A mark that the span only cuts is left out. An id that several marks carry is returned once.
    if (pos >= start && pos + mark.length <= end) ids.insert(mark.id);
  }
  return ids;
}

}  // namespace brevane::docs::core::doc
