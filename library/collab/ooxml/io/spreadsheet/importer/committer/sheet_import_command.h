// The command in which the spreadsheet importers hand their mutations on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/command/base/sheet_command.h"

namespace brevane::docs::core::sheet {

// A sheet command that also says which sheet and which rows it covers, for the chunks of a sliced
// import. Copy gives a plain SheetCommand without these.
class SheetImportCommand : public SheetCommand {
 public:
  SheetImportCommand() = default;

  // Shares the mutations, in order.
  void AppendMutations(const std::vector<std::shared_ptr<Mutation>>& mutations) {
    for (const std::shared_ptr<Mutation>& mutation : mutations)
      this->mutations().push_back(mutation);
  }
  // One mutation of kind M made from its data.
  template <typename M, typename Data>
  void AppendMutation(Data data) {
    mutations().push_back(std::make_shared<M>(std::move(data)));
  }

  // Empty unless the command belongs to one sheet of a sliced import.
  std::string sheet_id;
  // The rows covered, 0-based and inclusive.
  int64_t start_row = 0;
  int64_t end_row = 0;
  bool is_last_chunk = false;  // The last command of its sheet.
};

}  // namespace brevane::docs::core::sheet
