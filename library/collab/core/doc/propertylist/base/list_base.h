#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/change_diff.h"
#include "collab/core/base/range/range.h"
#include "collab/core/base/tree/position_tree_core.h"
#include "collab/core/doc/change/doc_change_diff.h"

namespace brevane::docs::core::doc::propertylist {

// What a change reports. Success always holds a list, which is empty unless diff_enabled().
using ModifyResult = ErrorOr<ChangeDiffList>;

// What sets one kind of list apart from the others when it is changed.
struct ListPolicy {
  // What a change does to a value whose `is_placeholder` is set, unless it clears that flag.
  enum class Placeholders : uint8_t {
    kIgnored,  // The flag means nothing to this list.
    kFrozen,   // The change is dropped.
    kKept,     // The change is merged, and the flag stays.
  };

  // What a new entry reports. A changed one reports a kModify of its character, except in kSilent.
  enum class Reports : uint8_t {
    kSplitSpan,  // A kReplace of the span that it cuts in two, or else as kOwnMark.
    kOwnMark,    // A kModify of its character.
    kLastMark,   // As kOwnMark if it is the last entry, or else nothing.
    kSilent,
  };

  Placeholders placeholders = Placeholders::kIgnored;
  Reports reports = Reports::kSplitSpan;
};

// A property list without the type of its values: all that a document does to its lists alike.
//
// An *index* counts the UTF-16 code units of the document's text. The entry of the character at
// index i has the *key* i + 1. An entry's *span* runs from the key before it, or 0, to its own.
//
// One list is used by one thread at a time, even for reading: lookups fill caches.
class ListBase {
 public:
  virtual ~ListBase() = default;

  // While this is off, as it is in a new list, edits change the list all the same but report
  // nothing.
  bool diff_enabled() const { return diff_enabled_; }
  void set_diff_enabled(bool enabled) { diff_enabled_ = enabled; }

  // In rebuild mode, Modify only parks its value, and the first one parked for a key wins. Parked
  // values do not move with the text. Leaving the mode stores them, unmerged and unreported.
  bool rebuild_mode() const { return rebuild_mode_; }
  void set_rebuild_mode(bool enabled);

  // See PositionTree.
  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction() = 0;

  // Follows the insertion of `length` characters at `index`. Only the run list reports anything.
  virtual DocChangeDiffRef Extend(int64_t index, int64_t length) = 0;

  // Follows the deletion of the text [start, start + length). Reports GetDeleteImpactedRange() when
  // that is more than the deleted text. Call it BEFORE the text, and any list that this one is
  // linked to, lose the characters: cells before rows before tables, paragraphs before fields.
  virtual DocChangeDiffRef Delete(int64_t start, int64_t length) = 0;

  // The text that deleting [start, start + length) would affect; it always holds the deleted text.
  // Unless a kind says otherwise, that is the spans which the deletion joins.
  virtual Int64Range GetDeleteImpactedRange(int64_t start, int64_t length) const;

  // Unless a kind says otherwise, the span that holds `index`. kInvalidInt64Range for none.
  virtual Int64Range Range(int64_t index) const;

  // Adds the authors of the tracked changes in the values. Most kinds have none.
  virtual void GetAllUserIds(std::set<std::string>& /*user_ids*/) const {}

  // The keys, without the values.
  virtual const PositionTreeCore& entries() const = 0;

 protected:
  explicit ListBase(ListPolicy policy) : policy_(policy) {}
  ListBase(const ListBase&) = default;
  ListBase& operator=(const ListBase&) = default;

  const ListPolicy& policy() const { return policy_; }

  virtual bool HoldsPlaceholder(NodeId entry) const = 0;
  virtual void FlushRebuildData() = 0;

  // Whether a change at `key` is to be reported at all.
  bool Reports(int64_t key) const {
    return diff_enabled_ && key > 0 && policy_.reports != ListPolicy::Reports::kSilent;
  }

  // What a new entry at `key` reports. Asked before the entry exists.
  virtual DocChangeDiffRef DescribeInsert(int64_t key) const;

  // What a deletion reports. Asked before anything is erased.
  DocChangeDiffRef DescribeDelete(int64_t start, int64_t length) const;

  static ModifyResult Report(DocChangeDiffRef diff);

 private:
  ListPolicy policy_;
  bool diff_enabled_ = false;
  bool rebuild_mode_ = false;
};

}  // namespace brevane::docs::core::doc::propertylist
