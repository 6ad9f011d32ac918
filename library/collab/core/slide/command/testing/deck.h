// Small presentations built through the executor, for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/slide/command/pb/command.pb.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide::testing {

// An add-page mutation; `option` is the theme of a master, the master of a layout, the layout of a
// slide and the slide of a notes page. A negative index gives none.
std::shared_ptr<Mutation> AddPage(const std::string& id, model::STPageType type, int index,
                                  const std::string& option);

// The text a, field 7, paragraph mark, b, c, paragraph mark, with its run, field and paragraph
// entries, on the shape `shape` of `page`.
std::shared_ptr<Mutation> SetText(const std::string& page, const std::string& shape);

// One master with one layout, slides s1 and s2, and on s1 the text box "box" with that text, a
// name, a lock and a transform, and on s2 the table "table" of 2 rows and 3 columns, its first two
// cells merged and "hi" in its last, and the chart "chart" with a title and one bar chart with an
// axis; on s1 the main sequence has a click and a with effect on the box, and a click on the box
// starts a sequence of one effect on it. Built through the executor with its checks. Answers the
// first refusal when a mutation is refused.
ErrorOr<Presentation> BuildDeck();

// An entrance effect of `type` on `shape`, lasting 500 ms.
std::shared_ptr<model::EGTimeNodeChoice> Effect(const std::string& shape,
                                                model::STTLTimeNodeType type);

// The presentation as a model file stores it: the presentation's own command, then the content of
// each slide and of its notes page, in slide order.
std::vector<std::unique_ptr<command::pb::Command>> Serialize(const Presentation& presentation);

// Whether every shape reachable from each page's root stands once in the page's index, and
// nothing else does.
bool IndexesWhole(const Presentation& presentation);

// The commands replayed as the rebuild of a stored presentation replays them, without checks.
std::shared_ptr<Presentation> Replay(
    const std::vector<std::unique_ptr<command::pb::Command>>& commands);

}  // namespace brevane::docs::core::slide::testing
