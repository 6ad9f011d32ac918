// The kinds that add, change and remove the tables of a workbook and its table styles. A table's id
// travels as its definition's own `id`.
#pragma once

#include <memory>
#include <string>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/table_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/table_style_mutation_data.pb.h"
#include "collab/core/sheet/object/table_manager.h"

namespace brevane::docs::core::sheet {

// A table always has a range and a definition, empty when missing; the ids of removals and styles
// are always written.
BREVANE_WRITTEN_FORM(mutation::pb::AddTableMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UpdateTableMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveTableMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::AddTableStyleMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::UpdateTableStyleMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveTableStyleMutationData);

// Adds a table, or replaces the table of the same id. Refused when the definition names no id; the
// range is the applier's to judge.
template <typename XData, mutation::pb::Type kKind>
class TableMutation final : public MessageMutation<XData, SheetMutation<XData>>,
                            public std::enable_shared_from_this<TableMutation<XData, kKind>> {
  using Base = MessageMutation<XData, SheetMutation<XData>>;

 public:
  using Base::Base;
  // The table's id is written as its definition's.
  explicit TableMutation(const Table& table);

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override { return id().empty(); }

  const std::string& id() const { return this->data_.table_data().table().id().value(); }
  const std::string& range_sheet_id() const { return this->data_.table_data().range().sheet_id(); }
  // A new record with its own copy of the definition.
  Table table() const;
};

using AddTableMutation =
    TableMutation<mutation::pb::AddTableMutationData, mutation::pb::Type_add_table>;
using UpdateTableMutation =
    TableMutation<mutation::pb::UpdateTableMutationData, mutation::pb::Type_update_table>;

class RemoveTableMutation final
    : public MessageMutation<mutation::pb::RemoveTableMutationData,
                             SheetMutation<mutation::pb::RemoveTableMutationData>>,
      public std::enable_shared_from_this<RemoveTableMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit RemoveTableMutation(const std::string& table_id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_table; }
  bool IsInvalid() const override { return table_id().empty(); }

  const std::string& table_id() const { return data_.table_id().value(); }
};

// Adds or replaces a table style. Refused without an id or a style; writing it out for good moves
// the style out.
template <typename XData, mutation::pb::Type kKind>
class TableStyleMutation final
    : public MessageMutation<XData, SheetMutation<XData>>,
      public std::enable_shared_from_this<TableStyleMutation<XData, kKind>> {
  using Base = MessageMutation<XData, SheetMutation<XData>>;

 public:
  using Base::Base;
  TableStyleMutation(const std::string& id, const model::CTTableStyleSml& style) {
    this->data_.mutable_id()->set_value(id);
    *this->data_.mutable_tablestyle() = style;
  }

  mutation::pb::Type type() const override { return kKind; }
  bool IsInvalid() const override { return id().empty() || style() == nullptr; }

  const std::string& id() const { return this->data_.id().value(); }
  // Null when not held.
  const model::CTTableStyleSml* style() const {
    return this->data_.has_tablestyle() ? &this->data_.tablestyle() : nullptr;
  }
};

using AddTableStyleMutation =
    TableStyleMutation<mutation::pb::AddTableStyleMutationData, mutation::pb::Type_add_table_style>;
using UpdateTableStyleMutation = TableStyleMutation<mutation::pb::UpdateTableStyleMutationData,
                                                    mutation::pb::Type_update_table_style>;

class RemoveTableStyleMutation final
    : public MessageMutation<mutation::pb::RemoveTableStyleMutationData,
                             SheetMutation<mutation::pb::RemoveTableStyleMutationData>>,
      public std::enable_shared_from_this<RemoveTableStyleMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit RemoveTableStyleMutation(const std::string& id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_table_style; }
  bool IsInvalid() const override { return id().empty(); }

  const std::string& id() const { return data_.id().value(); }
};

}  // namespace brevane::docs::core::sheet
