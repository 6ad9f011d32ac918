/*
 * Gives the text boxes of a part distinct story ids and passes them on to their shapes. The state
 * hangs on the part's context: a set of the ids used in the whole part, and a stack with one level
 * for each open drawing. Claims are queued on the top level and taken from it in the same order,
 * so both must fall between the Begin and End calls of one drawing.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/story/text_box_ids.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/importer/context/package_context.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

// Per part: the story ids claimed, and for each open drawing, under a shape's id, the story ids of
// its text boxes in the order of the file.
struct TextBoxIds final : Extra {
  bool empty() const override { return false; }

  std::unordered_set<std::string> used;
  std::vector<std::unordered_map<std::string, std::deque<std::string>>> drawings;
};

// Creates the part's state on first use; without a context there is none, and ids then pass
// through unchanged.
std::shared_ptr<TextBoxIds> IdsOf(const PartContextPtr& context) {
  if (!context) return nullptr;
  std::shared_ptr<TextBoxIds> ids = context->FindExtra<TextBoxIds>(ExtraType::kTextBoxIds);
  if (!ids) {
    ids = std::make_shared<TextBoxIds>();
    context->PutExtra(ExtraType::kTextBoxIds, ids);
  }
  return ids;
}

}  // namespace

void BeginDrawingTextBoxes(const PartContextPtr& context) {
  if (const std::shared_ptr<TextBoxIds> ids = IdsOf(context)) ids->drawings.emplace_back();
}

void EndDrawingTextBoxes(const PartContextPtr& context) {
  const std::shared_ptr<TextBoxIds> ids = IdsOf(context);
  if (ids && !ids->drawings.empty()) ids->drawings.pop_back();
}

std::string ClaimTextBoxStoryId(const PartContextPtr& context, const std::string& shape) {
  const std::shared_ptr<TextBoxIds> ids = IdsOf(context);
  if (!ids) return shape;
  std::string story = shape;
  // The first box keeps the shape's id; a later one gets a generated id, which is recorded as used
  // too.
  if (!ids->used.insert(shape).second) {
    const std::shared_ptr<PackageContext>& package = context->GetPackageContext();
    if (package) story = package->global_id_resolver().GenerateIoUniqueId();
    ids->used.insert(story);
  }
  // Queued under the shape's id, not the story's, as that is all the drawing knows. Two boxes of
  // shape "7" are taken as "7", then as the generated id.
  if (!ids->drawings.empty()) ids->drawings.back()[shape].push_back(story);
  return story;
}

std::string TakeTextBoxStoryId(const PartContextPtr& context, const std::string& shape) {
  const std::shared_ptr<TextBoxIds> ids = IdsOf(context);
  if (!ids || ids->drawings.empty()) return shape;
  const auto found = ids->drawings.back().find(shape);
  if (found == ids->drawings.back().end() || found->second.empty()) return shape;
  std::string story = std::move(found->second.front());
  found->second.pop_front();
  return story;
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
