// Slide commands come from strangers, in model files and from peers: none that their bytes hold may
// crash the executor, with its checks or without. With the checks, a mutation that its check
// refuses changes nothing, so a command applies exactly what its mutations one by one would, and
// what the checked mutations make is what the serialisers describe and a replay of them rebuilds.
// Slide commands have no undo: the executor's undo form runs the command and records nothing.

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "collab/core/slide/command/executor/presentation_command_executor.h"
#include "collab/core/slide/command/pb/command.pb.h"
#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/command/testing/deck.h"
#include "collab/core/slide/mutation/pb/mutation_data.pb.h"

namespace slide = brevane::docs::core::slide;

namespace {

// Every page and shape as the serialisers write them, the same bytes for the same presentation.
std::string Described(const slide::Presentation& presentation) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream out(&stream);
    out.SetSerializationDeterministic(true);
    for (const auto& command : slide::testing::Serialize(presentation)) {
      out.WriteVarint64(command->ByteSizeLong());
      command->SerializeWithCachedSizes(&out);
    }
  }
  return bytes;
}

// The deck of the executor's tests: masters, layouts, two slides with text, a table, a chart and
// animations, so that most mutations find what they name.
std::shared_ptr<slide::Presentation> Deck() {
  brevane::docs::ErrorOr<slide::Presentation> deck = slide::testing::BuildDeck();
  if (!deck.ok()) abort();
  return deck.val;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  slide::command::pb::Command message;
  if (!message.ParseFromArray(data, static_cast<int>(size))) return 0;

  // One mutation at a time: a refusal leaves the presentation as it was.
  const std::shared_ptr<slide::Presentation> stepped = Deck();
  slide::PresentationCommandExecutor executor;
  for (const auto& entry : message.mutations()) {
    slide::SlideCommand single;
    if (single.AddMutation(std::make_unique<slide::mutation::pb::MutationData>(entry))) continue;
    const std::string before = Described(*stepped);
    const auto result = executor.ExecuteCommand(*stepped, single);
    // Without a time limit nothing fails a command.
    if (!result.ok()) abort();
    if (result->refused_count > 0 && Described(*stepped) != before) abort();
  }
  if (!slide::testing::IndexesWhole(*stepped)) abort();

  // The whole command at once, through the undo form, skips the same refusals.
  const std::shared_ptr<slide::Presentation> whole = Deck();
  slide::SlideCommand command(message);
  if (!executor.ExecuteCommandWithUndo(*whole, command).ok()) abort();
  const std::string described = Described(*whole);
  if (described != Described(*stepped)) abort();

  // What the checked mutations made survives its description and replay.
  if (Described(*slide::testing::Replay(slide::testing::Serialize(*whole))) != described) abort();

  // Unchecked, as a stored presentation is replayed: every application must be safe on its own.
  const std::shared_ptr<slide::Presentation> unchecked = Deck();
  slide::PresentationCommandExecutor replay;
  replay.options().check_mutations = false;
  slide::SlideCommand again(message);
  static_cast<void>(replay.ExecuteCommand(*unchecked, again));
  if (!slide::testing::IndexesWhole(*unchecked)) abort();
  static_cast<void>(Described(*unchecked));
  return 0;
}
