// Replaying the keyframe command of a long document, as every export does, and typing in it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

constexpr int64_t kParagraphLength = 40;  // Its mark included.
constexpr int64_t kRunsPerParagraph = 3;

// A keyframe of about `count` mutations: one insertion of the text, then for each paragraph its
// runs and its paragraph properties.
std::shared_ptr<DocCommand> MakeKeyframe(int64_t count) {
  const int64_t paragraphs = count / (kRunsPerParagraph + 1);
  std::u16string text;
  for (int64_t i = 0; i < paragraphs; ++i)
    text += std::u16string(kParagraphLength - 1, u'a') + u'\r';
  auto command = std::make_shared<DocCommand>(command::pb::DocKeyframe);
  command->AddMutation<InsertTextMutation>(text, 0, 0);
  model::CTRPrWml looks[2];
  looks[0].mutable_sz()->mutable_val()->set_value(240);
  looks[1].mutable_b()->mutable_val()->set_value(true);
  model::CTPPr paragraph;
  paragraph.mutable_p_style()->mutable_val()->set_value("BodyText");
  const int64_t length = std::ssize(text);
  const int64_t run_length = kParagraphLength / kRunsPerParagraph;
  for (int64_t p = 0; p < paragraphs; ++p) {
    const int64_t start = p * kParagraphLength;
    for (int64_t r = 0; r < kRunsPerParagraph; ++r) {
      const int64_t end =
          r + 1 == kRunsPerParagraph ? start + kParagraphLength : start + (r + 1) * run_length;
      command->AddMutation<ModifyPropertyMutation>(start + r * run_length, end, looks[r % 2],
                                                   mutation::pb::insert);
    }
    command->AddMutation<ModifyPropertyMutation>(start + kParagraphLength, paragraph);
  }
  for (size_t i = 1; i < command->mutations().size(); ++i) {
    AsDocMutation(*command->mutations()[i]).set_base_len(length);
  }
  return command;
}

void ReplayKeyframe(benchmark::State& state) {
  const std::shared_ptr<DocCommand> keyframe = MakeKeyframe(state.range(0));
  DocumentCommandExecutor executor;
  for (auto _ : state) {
    auto document = std::make_unique<Document>();
    const auto result = executor.ExecuteCommand(*document, *keyframe);
    if (!result.ok()) state.SkipWithError(result.ToString().c_str());
    benchmark::DoNotOptimize(document->length());
    // Freeing the document is the allocator's work, and not replaying.
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.counters["mutations"] = static_cast<double>(keyframe->mutations().size());
}
BENCHMARK(ReplayKeyframe)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// Typing three characters and making them bold, with undo, in a document of `state.range(0)`
// keyframe mutations: what one keystroke costs.
void TypeWithUndo(benchmark::State& state) {
  Document document;
  DocumentCommandExecutor executor;
  if (!executor.ExecuteCommand(document, *MakeKeyframe(state.range(0))).ok()) {
    state.SkipWithError("the keyframe failed");
  }
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  int64_t at = 0;
  for (auto _ : state) {
    at = (at + 7919) % document.length();
    DocCommand command(command::pb::DocInsertText);
    command.AddMutation<InsertTextMutation>(u"abc", at);
    command.AddMutation<ModifyPropertyMutation>(at, at + 3, bold);
    const auto result = executor.ExecuteCommandWithUndo(document, command);
    if (!result.ok()) state.SkipWithError(result.ToString().c_str());
  }
}
BENCHMARK(TypeWithUndo)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMicrosecond);

// Deleting three characters with undo, and undoing it, in a document of `state.range(0)` keyframe
// mutations with a bookmark over every paragraph: the ranges that a deletion cuts are looked for
// in the span, not in the whole document.
void DeleteWithUndo(benchmark::State& state) {
  Document document;
  DocumentCommandExecutor executor;
  if (!executor.ExecuteCommand(document, *MakeKeyframe(state.range(0))).ok()) {
    state.SkipWithError("the keyframe failed");
  }
  for (int64_t start = 0; start + kParagraphLength <= document.length();
       start += kParagraphLength) {
    model::CTBookmark bookmark;
    bookmark.mutable_id()->set_value(std::to_string(start));
    document.SetBookmarkProperty(start, kParagraphLength - 1, bookmark);
  }
  int64_t at = 0;
  for (auto _ : state) {
    at = (at + 7919) % (document.length() - 3);
    DocCommand command(command::pb::DocDeleteText);
    command.AddMutation<DeleteTextMutation>(at, at + 3);
    const auto result = executor.ExecuteCommandWithUndo(document, command);
    if (!result.ok()) state.SkipWithError(result.ToString().c_str());
    if (!executor.ExecuteCommand(document, *result->undo_command).ok()) {
      state.SkipWithError("the undo failed");
    }
  }
}
BENCHMARK(DeleteWithUndo)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brevane::docs::core::doc
