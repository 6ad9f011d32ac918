// A stored presentation comes from strangers, and its rebuild checks no mutation: no record that
// its bytes hold may crash the rebuild or leave a page's index out of step with its tree, whatever
// the kinds, ids, indexes and table sizes, and the eager and lazy ways must both finish. The same
// commands sent to the executor, which checks each mutation, must leave the pages as whole.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "collab/api/slide/collab.h"
#include "collab/api/slide/pb/model.pb.h"
#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/rebuild/presentation_rebuild.h"

namespace slide = brevane::docs::core::slide;

using slide::testing::IndexesWhole;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  brevane::docs::api::slide::pb::MissingData stored;
  if (!stored.ParseFromArray(data, static_cast<int>(size))) return 0;
  const auto record = brevane::docs::api::slide::collab::ParseMissingData(stored);
  if (!record.ok()) return 0;

  auto eager = std::make_shared<slide::Presentation>();
  slide::RebuildEntirePresentation(eager, *record);
  for (const auto& [page_id, commands] : record->page_commands) {
    slide::RebuildPageForImport(eager, page_id, *record);
  }
  if (!IndexesWhole(*eager)) abort();

  auto lazy = std::make_shared<slide::Presentation>();
  slide::RebuildPresentation(lazy, *record);
  for (const std::string& page_id : lazy->page_manager()->page_ids()) {
    slide::RebuildPage(lazy, page_id, *record);
  }
  if (!IndexesWhole(*lazy)) abort();

  // Last, since the executor may take what it applies out of a command.
  auto checked = std::make_shared<slide::Presentation>();
  slide::PresentationCommandExecutor executor;
  for (const auto& command : record->presentation_commands) {
    static_cast<void>(executor.ExecuteCommand(*checked, *command));
  }
  for (const auto& [page_id, commands] : record->page_commands) {
    for (const auto& command : commands) {
      static_cast<void>(executor.ExecuteCommand(*checked, *command));
    }
  }
  if (!IndexesWhole(*checked)) abort();
  return 0;
}
