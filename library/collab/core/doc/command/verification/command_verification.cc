/*
 * Checks commands in two independent ways. The base length check carries a text length through a
 * list of commands and compares it with what each insertion or deletion says it meets, starting
 * from the first mutation or from the length that a keyframe builds. The feature check looks for
 * property changes whose type the feature set refuses. Both stop at the first failure and return
 * it as a result with a message or status.
 */
#include "collab/core/doc/command/verification/command_verification.h"

#include <utility>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core {

feature::VerifyResult feature::MakeSuccessResult() { return {}; }

}  // namespace brevane::docs::core

namespace brevane::docs::core::doc {
namespace {

constexpr Logger kLog{"FeatureValidator"};

// Null for a mutation that is not a DocMutation. The pointer refers into the mutation and must not
// outlive it.
const mutation::pb::MutationData* DataOf(const Mutation& mutation) {
  const auto* word = dynamic_cast<const DocMutation*>(&mutation);
  return word ? &word->data() : nullptr;
}

// How a text mutation changes the length of the text; 0 for the others. In 64 bits: the positions
// of a command from elsewhere may be anything.
int64_t TextMutationChange(const mutation::pb::MutationData& data) {
  switch (data.type()) {
    case mutation::pb::is:
      // Counted in UTF-16 units after conversion, as positions are, not in the bytes of the stored
      // string.
      return static_cast<int64_t>(lexconv::ToU16String(data.text().value()).size());
    case mutation::pb::ds:
      // Begin less end, so a deletion counts as negative: [5,7) gives -2.
      return int64_t{data.begin_index().value()} - data.end_index().value();
    default:
      return 0;
  }
}

}  // namespace

// `length` is the length before the first command and runs on across command borders. `result`
// comes back as it was passed unless a mutation disagrees.
CommandsValidatorResult ValidateCommandList(const CommandList& commands,
                                            CommandsValidatorResult result, int64_t length) {
  for (const std::shared_ptr<Command>& command : commands) {
    if (!command) continue;
    for (const auto& mutation : command->mutations()) {
      const mutation::pb::MutationData* data = mutation ? DataOf(*mutation) : nullptr;
      if (!data) continue;
      // Other mutations leave the length alone, and a base length that they carry is not compared.
      if (data->type() != mutation::pb::is && data->type() != mutation::pb::ds) continue;
      const int32_t base_len = data->base_len().value();
      if (base_len != length) {
        // The first mismatch ends the check, since the lengths counted after it would no longer
        // mean anything.
        result.valid = false;
        result.command = command;
        result.message = Format("base_len not equal: {} != {}", length, base_len);
        return result;
      }
      // Added only after the comparison, because a base length is the length before its mutation:
      // a deletion of [5,7) that meets 40 makes the next one expect 38.
      length += TextMutationChange(*data);
    }
  }
  return result;
}

CommandsValidatorResult DocCommandValidor::ValidateBaseLength(const CommandList& commands,
                                                              ValidateCmdMode mode) const {
  CommandsValidatorResult result;
  // Without a first mutation there is no length to start from, and the result goes back as built.
  if (commands.empty() || !commands.front() || commands.front()->mutations().empty()) {
    return result;
  }
  const Command& first = *commands.front();
  if (mode != ValidateCmdMode::kStartFromKeyframe) {
    const mutation::pb::MutationData* data =
        first.mutations().front() ? DataOf(*first.mutations().front()) : nullptr;
    // The first mutation supplies the starting length, so if it is an insertion or deletion it
    // agrees with itself, and the check bears on those that follow.
    return ValidateCommandList(commands, std::move(result), data ? data->base_len().value() : 0);
  }
  // A single command has no successor to compare with the length that it builds.
  if (commands.size() == 1) return result;
  const auto* keyframe = dynamic_cast<const DocCommand*>(&first);
  if (!keyframe || keyframe->type() != command::pb::DocKeyframe) return result;
  // A keyframe is counted from an empty text, and its own base lengths are not compared. If it
  // inserts ten units, the next insertion or deletion must say 10.
  int64_t length = 0;
  for (const auto& mutation : first.mutations()) {
    if (const mutation::pb::MutationData* data = mutation ? DataOf(*mutation) : nullptr) {
      length += TextMutationChange(*data);
    }
  }
  // The keyframe is left out because its changes are already in `length`.
  const CommandList rest(commands.begin() + 1, commands.end());
  return ValidateCommandList(rest, std::move(result), length);
}

// A set that is passed in takes precedence; `type` selects one only when there is none.
DocVerificator::DocVerificator(FeatureSetType type, std::optional<DocFeatureSet> feature_set)
    : type_(type), feature_set_(feature_set ? std::move(*feature_set) : GetFeatureSet(type)) {}

feature::VerifyResult DocVerificator::VerifyInternal(
    const std::shared_ptr<Command>& command, const std::shared_ptr<Docs>& /*document*/) const {
  const std::set<ModifyType> refused = BuildUnsupportedModifyType(feature_set_);
  // A null command passes, as does any command when the feature set refuses nothing.
  if (!command || refused.empty()) return feature::MakeSuccessResult();
  for (const auto& mutation : command->mutations()) {
    const mutation::pb::MutationData* data = mutation ? DataOf(*mutation) : nullptr;
    // Only these two types are looked up by their modify type, so text mutations pass whatever the
    // feature set.
    if (!data || (data->type() != mutation::pb::mp && data->type() != mutation::pb::ms)) continue;
    if (!refused.contains(data->modify_type())) continue;
    const std::string& name = mutation::pb::ModifyType_Name(data->modify_type());
    kLog.E("verify mutation failed  type {}, {}", static_cast<int32_t>(data->modify_type()), name);
    // Reached at most once per call: the return below leaves later refused changes unreported.
    ReportUnsupportedEvent(data->modify_type());
    return {.command_type = command->TypeString(),
            .status = kUnsupportedPropertyError("unsupported property: {}", name)};
  }
  return feature::MakeSuccessResult();
}

}  // namespace brevane::docs::core::doc
