#include "collab/core/doc/structure/text_box_order.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/story_anchors.h"

namespace brevane::docs::core::doc {
namespace {

// A text box's story in the story of the text boxes: the positions of its two marks.
struct BoxStory {
  std::string id;
  int64_t begin = 0;
  int64_t end = 0;
};

// A shape's text box: where the shape stands, and its place among the text boxes of that shape.
struct BoxAnchor {
  int64_t at = 0;
  size_t ordinal = 0;
  std::string id;
};

// The stories of the text boxes, in the order of the text.
std::vector<BoxStory> BoxStories(const Document& document) {
  std::vector<BoxStory> stories;
  int64_t begin = -1;
  for (auto mark = document.textbox_contents().begin(); mark; ++mark) {
    const int64_t at = mark.position() - 1;
    const char16_t unit = document.CharAt(at);
    if (unit == PlaceHolder::kSubStoryBegin) {
      begin = at;
    } else if (unit == PlaceHolder::kSubStoryEnd && begin >= 0) {
      stories.push_back({mark.value().id().value(), begin, at});
      begin = -1;
    }
  }
  return stories;
}

// The text boxes that the shapes hold, each held by one shape alone, in the order of the text.
std::vector<BoxAnchor> BoxAnchors(const Document& document) {
  std::vector<BoxAnchor> anchors;
  std::map<std::string, int> held;
  int64_t last = -1;
  size_t ordinal = 0;
  ForEachTextBoxAnchor(document, [&](int64_t at, const std::string& id) {
    ordinal = at == last ? ordinal + 1 : 0;
    last = at;
    anchors.push_back({at, ordinal, id});
    ++held[id];
  });
  std::erase_if(anchors, [&](const BoxAnchor& anchor) { return held[anchor.id] > 1; });
  std::ranges::sort(anchors, [](const BoxAnchor& a, const BoxAnchor& b) {
    return std::pair{a.at, a.ordinal} < std::pair{b.at, b.ordinal};
  });
  return anchors;
}

// The index in `stories` of the story that holds `at`, or -1.
int64_t StoryHolding(const std::vector<BoxStory>& stories, int64_t at) {
  const auto after = std::ranges::upper_bound(stories, at, {}, &BoxStory::begin);
  if (after == stories.begin()) return -1;
  const auto& story = *std::prev(after);
  return at < story.end ? std::prev(after) - stories.begin() : -1;
}

}  // namespace

std::optional<TextBoxesApart> FindTextBoxesApart(const Document& document) {
  const std::vector<BoxStory> stories = BoxStories(document);
  if (stories.size() < 2) return std::nullopt;
  std::map<std::string, size_t> story_of;
  std::set<std::string> twice;
  for (size_t index = 0; index < stories.size(); ++index) {
    if (!story_of.try_emplace(stories[index].id, index).second) twice.insert(stories[index].id);
  }
  // The import finishes the shapes of each story in the order of the text, and a shape whose text
  // box holds shapes after theirs: the text boxes standing outside the text boxes' story, each
  // followed by those in its story.
  std::vector<const BoxAnchor*> outer;
  std::map<std::string, std::vector<const BoxAnchor*>> inner;
  std::map<std::string, int64_t> anchor_of;
  const std::vector<BoxAnchor> anchors = BoxAnchors(document);
  for (const BoxAnchor& anchor : anchors) {
    if (!story_of.contains(anchor.id) || twice.contains(anchor.id)) continue;
    anchor_of[anchor.id] = anchor.at;
    const int64_t holder = StoryHolding(stories, anchor.at);
    if (holder < 0) {
      outer.push_back(&anchor);
    } else {
      inner[stories[holder].id].push_back(&anchor);
    }
  }
  // Each text box after those of the shapes in its story, walked without recursion: a file may
  // nest text boxes deeply.
  std::vector<std::string> expected;
  for (const BoxAnchor* first : outer) {
    std::vector<std::pair<const BoxAnchor*, size_t>> open{{first, 0}};
    while (!open.empty()) {
      const BoxAnchor* box = open.back().first;
      const size_t next = open.back().second;
      const auto found = inner.find(box->id);
      if (found != inner.end() && next < found->second.size()) {
        ++open.back().second;
        open.emplace_back(found->second[next], 0);
        continue;
      }
      expected.push_back(box->id);
      open.pop_back();
    }
  }
  const std::set<std::string> placed(expected.begin(), expected.end());
  for (const auto& [holder, held] : inner) {
    for (const BoxAnchor* box : held) {
      if (!placed.contains(box->id)) {
        return TextBoxesApart{box->id, box->at, holder, -1, true};
      }
    }
  }
  size_t index = 0;
  for (const BoxStory& story : stories) {
    if (!placed.contains(story.id)) continue;
    if (story.id != expected[index]) {
      return TextBoxesApart{story.id, anchor_of[story.id], expected[index],
                            anchor_of[expected[index]]};
    }
    ++index;
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::doc
