// Commands for editing text: insertion, replacement, run properties and the temporary text of an
// input method. None of them checks positions; the executor does when they run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

using ModifyMode = mutation::pb::ModifyMode;

// A DocInsertText command: `text` at `pos`, then `run` over it when given. A negative `base_len`
// leaves the insertion's base length to the executor.
std::unique_ptr<DocCommand> BuildInsertTextCommand(std::u16string_view text, int64_t pos,
                                                   int64_t base_len, const model::CTRPrWml* run,
                                                   std::optional<ModifyMode> mode = std::nullopt);

// A temporary DocReplaceTemp command, submitted as `temp_id`: deletes `delete_len` units at `pos`,
// inserts `text` there and marks it with `temp_id`, then gives it `run` when given. With
// `base_len`, every mutation but the run change carries the length that it meets.
std::unique_ptr<DocCommand> BuildReplaceTempTextCommand(std::u16string_view text, int64_t pos,
                                                        std::string_view temp_id,
                                                        int64_t delete_len,
                                                        const model::CTRPrWml* run);
std::unique_ptr<DocCommand> BuildReplaceTempTextCommand(std::u16string_view text, int64_t pos,
                                                        std::string_view temp_id,
                                                        int64_t delete_len, int64_t base_len,
                                                        const model::CTRPrWml* run);

// A DocComposeText command that ends a composition: deletes the `delete_len` units of temporary
// text at `pos` and inserts `text` as ordinary text, whose runs become exactly `run` when given.
std::unique_ptr<DocCommand> BuildDeleteTempAndCommitTextCommand(std::u16string_view text,
                                                                int64_t pos, int64_t delete_len,
                                                                const model::CTRPrWml* run);
std::unique_ptr<DocCommand> BuildDeleteTempAndCommitTextCommand(std::u16string_view text,
                                                                int64_t pos, int64_t delete_len,
                                                                int64_t base_len,
                                                                const model::CTRPrWml* run);

// A DocModifyText command with a run change for each range, in the given order.
std::unique_ptr<DocCommand> BuildUpdateTextPropertyCommand(
    const std::vector<Int64Range>& ranges, const model::CTRPrWml* run,
    std::optional<ModifyMode> mode = std::nullopt);
// The same, temporary, with the logic type TempProperty.
std::unique_ptr<DocCommand> BuildUpdateTempTextPropertyCommand(
    const std::vector<Int64Range>& ranges, const model::CTRPrWml* run);

// A DocReplaceText command that puts `text` in place of [start, end). The tables that lie in the
// span whole go with it; of the others, the marks, row and cell breaks in the span stay (a cell
// break with the paragraph mark before it), and each stretch between them becomes `text`.
std::unique_ptr<DocCommand> BuildReplaceTextCommand(const Document& document,
                                                    std::u16string_view text, int64_t start,
                                                    int64_t end);

// The parts of BuildReplaceTextCommand: the tables that lie in [start, end) whole, the structural
// characters of the span outside them, and the mutations that replace the rest.
std::vector<Int64Range> GetDeletedTableRanges(const Document& document, int64_t start, int64_t end);
std::vector<Int64Range> GetReservedRanges(const Document& document, int64_t start, int64_t end,
                                          const std::vector<Int64Range>& deleted_tables);
MutationList CreateMutations4Replace(int64_t start, int64_t end, std::u16string_view text,
                                     const std::vector<Int64Range>& reserved);

// The ids of the temporary marks that lie in [start, end) whole, sorted.
std::set<std::string> CollectTempTreeIds(const Document& document, int64_t start, int64_t end);

}  // namespace brevane::docs::core::doc
