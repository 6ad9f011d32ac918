// A slide's animations written back as its p:timing, after a check that they animate the slide's
// own shapes.
#pragma once

#include <functional>
#include <string>

#include "bedrock/error/error.h"
#include "collab/core/slide/page/page.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml::exporter::slide {

// Whether every shape target of every animation node names the node's own shape, which is on the
// slide, has a text body when the target is its text and is no group when the target is a chart
// element. A failure is logged once under "TimingCheck".
bool CheckTimingLegal(const core::slide::Page& slide, const core::slide::UnitTimeNodeMap& map);
// The parts of the walk, each false at the first target that fails.
bool CheckEGTimeNode(const core::slide::Page& slide, const std::string& shape_id,
                     const model::EGTimeNodeChoice& node);
bool CheckCommonBehaviorData(const core::slide::Page& slide, const std::string& shape_id,
                             const model::CTTLCommonBehaviorData& data);
bool CheckCommonTimeNodeData(const core::slide::Page& slide, const std::string& shape_id,
                             const model::CTTLCommonTimeNodeData& data);
bool CheckTimeConditionList(const core::slide::Page& slide, const std::string& shape_id,
                            const model::CTTLTimeConditionList& list);
bool CheckTargetElement(const core::slide::Page& slide, const std::string& shape_id,
                        const model::CTTLTimeTargetElement& target);

// The animations that the slide can play, as its p:timing writes them: every effect but one that
// holds no effect yet (added and not given its properties, or cleared), one that fails the check
// of `CheckTimingLegal` (it animates a shape that the slide no longer holds, or what its shape
// cannot show), and one that plays the medium of a shape that has none, or one whose file `held`
// refuses, such as a medium that the import left out for want of its file: a media node names the
// medium of its shape. An interactive sequence whose trigger shape the slide no longer holds goes
// whole, and so does every sequence that is left with no effect, so that a slide whose effects
// were all removed or moved away writes none.
core::slide::UnitTimeNodeMap WrittenTiming(const core::slide::Page& slide,
                                           const core::slide::UnitTimeNodeMap& map,
                                           const std::function<bool(const model::EGMedia&)>& held);

// The time-node tree of the sequences: a root, one sequence per entry in the map's order with its
// click groups, with-groups and after-groups, and the media of each media entry. Never fails.
ErrorRef PackTimingToSlideTiming(const core::slide::UnitTimeNodeMap& map,
                                 model::CTSlideTiming* timing);

// The build list of the effects, which the model does not keep, as PowerPoint makes it: one entry
// per shape and effect group, in the order of the effects; a text body's paragraphs by paragraph
// where an effect of the group animates them, else the shape as one, with its fill where it shows
// one; a chart by the steps that its effects animate (by series, by category, by their points), or
// as one object where they animate none; a diagram by the elements that its effects animate, step
// by step (all at once, one by one, level by level or each level at once, in its reading order or
// the reverse), or as one object where they animate none. Pictures, groups and shapes of other
// kinds have none.
void PackBuildList(const core::slide::Page& slide, const core::slide::UnitTimeNodeMap& map,
                   model::CTSlideTiming& timing);

}  // namespace brevane::docs::ooxml::exporter::slide
