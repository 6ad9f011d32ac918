#pragma once

namespace brevane::docs::core::doc {

// What the author of a command may change. Where one is passed, null means anything.
struct DocPermission {
  bool can_edit = false;          // Everything.
  bool can_edit_comment = false;  // The comment story, comment anchors and comment ranges.
  bool can_edit_quote = false;    // Quote ranges.
};

}  // namespace brevane::docs::core::doc
