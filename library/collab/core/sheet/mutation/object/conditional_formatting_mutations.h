// The kinds that add, change and remove one conditional formatting of a sheet, and the conversions
// of a formatting to and from its stored form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/conditional_formatting_mutation_data.pb.h"
#include "collab/core/sheet/object/conditional_formatting.h"

namespace brevane::docs::core::sheet {

// Always with a rule: a copy of the stored one, or the empty rule when there is none.
ConditionalFormatting ToConditionalFormatting(const mutation::pb::ConditionalFormattingData& data);
// The id and the rule are always written.
mutation::pb::ConditionalFormattingData ToConditionalFormattingData(
    const ConditionalFormatting& cf);

// Adds a formatting, or replaces the one of the same id. Refused without a sheet, for an invalid
// formatting, and for one with a range on another sheet. The old ranges take no part in the check.
template <typename XData, mutation::pb::Type kKind>
class ConditionalFormattingMutation final
    : public SheetModificationMutation<XData>,
      public std::enable_shared_from_this<ConditionalFormattingMutation<XData, kKind>> {
 public:
  explicit ConditionalFormattingMutation(std::unique_ptr<XData> data);
  explicit ConditionalFormattingMutation(const XData& data);
  // The rule is shared with `cf`.
  ConditionalFormattingMutation(const std::string& sheet_id, const ConditionalFormatting& cf)
    requires(kKind == mutation::pb::Type_add_conditional_formatting)
      : sheet_id_(sheet_id), cf_(cf) {}
  ConditionalFormattingMutation(const std::string& sheet_id, const ConditionalFormatting& cf,
                                const std::vector<GridRange>& old_ranges)
    requires(kKind == mutation::pb::Type_update_conditional_formatting)
      : sheet_id_(sheet_id), cf_(cf), old_ranges_(old_ranges) {}

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return sheet_id_; }
  std::unique_ptr<XData> ReleaseData() override { return GenerateData(); }
  std::unique_ptr<XData> GenerateData() const override;

  const ConditionalFormatting& cf() const { return cf_; }
  // The formatting's ranges before the update; none for an add.
  const std::vector<GridRange>& old_ranges() const { return old_ranges_; }

 private:
  std::string sheet_id_;
  ConditionalFormatting cf_;
  std::vector<GridRange> old_ranges_;
};

using AddConditionalFormattingMutation =
    ConditionalFormattingMutation<mutation::pb::AddConditionalFormattingMutationData,
                                  mutation::pb::Type_add_conditional_formatting>;
using UpdateConditionalFormattingMutation =
    ConditionalFormattingMutation<mutation::pb::UpdateConditionalFormattingMutationData,
                                  mutation::pb::Type_update_conditional_formatting>;

// Both ids are always written, the priority only when there is one.
BREVANE_WRITTEN_FORM(mutation::pb::RemoveConditionalFormattingMutationData);

// Removes the formatting with an id. Refused without the sheet or the formatting id.
class RemoveConditionalFormattingMutation final
    : public MessageMutation<
          mutation::pb::RemoveConditionalFormattingMutationData,
          SheetModificationMutation<mutation::pb::RemoveConditionalFormattingMutationData>>,
      public std::enable_shared_from_this<RemoveConditionalFormattingMutation> {
 public:
  using MessageMutation::MessageMutation;
  // A priority of -1 stands for none.
  RemoveConditionalFormattingMutation(const std::string& sheet_id, const std::string& cf_id,
                                      const std::vector<GridRange>& old_ranges, int priority);

  mutation::pb::Type type() const override {
    return mutation::pb::Type_remove_conditional_formatting;
  }
  bool IsInvalid() const override { return sheet_id().empty() || cf_id().empty(); }
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  const std::string& cf_id() const { return data_.cf_id().value(); }
  std::vector<GridRange> old_ranges() const;
  // -1 when none is given.
  int32_t priority() const { return data_.has_priority() ? data_.priority().value() : -1; }
};

}  // namespace brevane::docs::core::sheet
