#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// apply (command 10): replays the revisions of `src_path`, one JSON revision a line (before which a
// line may hold a prefix up to its first comma; blank lines are passed over), onto a new document;
// writes it as a model file at `dst_path` followed by ".json" and as a package without password at
// `dst_path`. With `out_type` 2 the package is also written after each line. A line without
// commands ends the replay with code 0, "revisions size empty", and writes nothing more; a failure
// to write either result fails the job.
class ApplyConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::command
