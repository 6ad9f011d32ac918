// Change diffs and lists as text, for tests to compare.
#pragma once

#include <cstdint>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/base/protoutil/testing/samples.h"
#include "collab/core/doc/propertylist/base/list_base.h"

namespace brevane::docs::core::doc::propertylist {

using protoutil::sample::Parse;
using protoutil::sample::Text;

inline std::string Show(Int64Range range) { return Format("[{},{})", range.start, range.end); }

// "kDelete[5,20)>[5,17)", without the second range where both are the same. Empty for null.
inline std::string Show(const ChangeDiff* change) {
  if (change == nullptr) return "";
  // The cast is not checked, so this takes a DocChangeDiff and no other kind of ChangeDiff.
  const auto& diff = static_cast<const DocChangeDiff&>(*change);
  const std::string text = std::string(ToString(diff.type)) + Show(diff.old_range);
  return diff.new_range == diff.old_range ? text : text + ">" + Show(diff.new_range);
}

inline std::string Show(const DocChangeDiffRef& diff) { return Show(diff.get()); }

// The diffs in the order of the result, with a blank between them. Success without diffs gives an
// empty string, which a test can tell from a failure: code 22 gives "error 22".
inline std::string Show(const ModifyResult& result) {
  if (!result.ok()) return Format("error {}", result.code());
  std::string text;
  for (const auto& diff : *result) text += (text.empty() ? "" : " ") + Show(diff.get());
  return text;
}

// "5 10 20"
inline std::string Keys(const auto& list) {
  // Works for a list whose entries have a `position`; an empty one gives an empty string.
  std::string text;
  for (const auto& entry : list) text += Format("{}{}", text.empty() ? "" : " ", entry.position);
  return text;
}

}  // namespace brevane::docs::core::doc::propertylist
