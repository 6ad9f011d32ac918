#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collab/core/doc/propertylist/base/list_modes.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// The character properties of the text, with one entry at the end of each run. The runs follow each
// other from 0 without gaps; text behind the last entry has none.
//
// Edits join the equal neighbours that they touch. A placeholder run, whose properties have
// `is_placeholder` set, stands on one structural character and never joins another.
class Run final : public PropertyList<model::CTRPrWml> {
 public:
  Run() : PropertyList({.placeholders = ListPolicy::Placeholders::kKept}) {}

  // While this is off, equal neighbours stay apart. Switching it on joins nothing by itself.
  bool merge_enabled() const { return merge_enabled_; }
  void set_merge_enabled(bool enabled) { merge_enabled_ = enabled; }

  // Sets the properties of [start, start + length). Placeholder runs keep their flag in both modes,
  // unless a patch clears it. From the end of the last run on, the mode plays no part: the
  // properties become a run of the span, as a value (their clear flags and list operations
  // dropped), and the text between that end and `start` a run of none. An empty span there changes
  // nothing, but that on an empty list it makes an empty run at 0.
  //
  // Reports every run that the change could have altered. Fails for a negative number, and when a
  // merge does; the runs before that one then keep their new properties.
  ModifyResult Modify(int64_t start, int64_t length, const model::CTRPrWml& properties,
                      ModifyRunMode mode);
  // The same; a run that the change makes takes the properties themselves.
  ModifyResult Modify(int64_t start, int64_t length, model::CTRPrWml&& properties,
                      ModifyRunMode mode);
  // Modify(); a run that the change makes adopts `properties`, which is not null.
  ModifyResult ModifyAdopting(int64_t start, int64_t length,
                              std::unique_ptr<model::CTRPrWml> properties, ModifyRunMode mode);

  // The new text joins the run that it lands in or behind. It never joins a placeholder run, but
  // then takes the following run if it can, or else a new one without properties. Text behind the
  // end of the last run joins none. Reports a kInsert.
  DocChangeDiffRef Extend(int64_t index, int64_t length) override;

  // Reports a kDelete of GetImpactedRange(), even when that is just the deleted text.
  DocChangeDiffRef Delete(int64_t start, int64_t length) override;

  // Makes a run end at `position` if that lies inside one. No character's properties change.
  void SplitAt(int64_t position);

  // The whole runs that a change of [start, end) can alter: those it touches, and the neighbours
  // that they might join.
  Int64Range GetImpactedRange(int64_t start, int64_t end) const;

  // The runs from the boundary at or before `start` to the boundary at or after `end`.
  std::vector<Int64Range> GetRanges(int64_t start, int64_t end) const;

  void GetAllUserIds(std::set<std::string>& user_ids) const override;

 private:
  // `last_run` is the last run, or none.
  template <typename Properties>
  ModifyResult ModifyWith(int64_t start, int64_t length, Properties&& properties,
                          ModifyRunMode mode);
  template <typename Properties>
  void Append(int64_t start, int64_t end, Properties&& properties,
              PositionTreeCore::Located last_run);
  // `around` holds the runs at or before start and behind it; there is one behind it.
  ErrorRef ModifyRange(int64_t start, int64_t end, const model::CTRPrWml& patch,
                       PositionTreeCore::Around around);
  void CoverRange(int64_t start, int64_t end, const model::CTRPrWml& properties);

  bool CanJoin(const model::CTRPrWml& left, const model::CTRPrWml& right) const;

  // These remove the left entry of the two, and accept the end.
  void LeftMergeIfNeed(Iterator run);
  void RightMergeIfNeed(Iterator run) { LeftMergeIfNeed(run.Successor()); }

  bool merge_enabled_ = true;
};

}  // namespace brevane::docs::core::doc::propertylist
