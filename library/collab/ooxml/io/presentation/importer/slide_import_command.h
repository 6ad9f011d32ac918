#pragma once

#include <memory>

#include "collab/core/base/command/mutation.h"
#include "collab/core/slide/command/slide_command.h"

namespace brevane::docs::core::slide {

// The command that a page handler of the presentation import fills and commits.
class SlideImportCommand final : public SlideCommand {
 public:
  // Shares the mutations, in order; checks nothing.
  void AppendMutations(const MutationList& list) {
    mutations().insert(mutations().end(), list.begin(), list.end());
  }
  void AppendMutation(std::shared_ptr<Mutation> mutation) {
    mutations().push_back(std::move(mutation));
  }
};

}  // namespace brevane::docs::core::slide
