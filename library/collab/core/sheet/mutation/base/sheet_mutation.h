// The bases of the sheet mutations. A mutation is built once, by a constructor from its data
// message or by a convenience constructor, and not changed afterwards, except that ReleaseData may
// move its content out. It is shared among the command, the executor and the appliers, and used by
// one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/mutation/pb/common_type.pb.h"

namespace brevane::docs::core::sheet {

class BaseSheetMutation : public core::Mutation {
 public:
  // The kind's number; it never depends on the content.
  virtual mutation::pb::Type type() const = 0;
  int32_t Type() const final { return type(); }

  // True when the content breaks the kind's rules. Looks at the mutation alone, never at a
  // workbook: what depends on the workbook is the appliers' check.
  virtual bool IsInvalid() const = 0;
};

// A kind whose stored form is `XData`. The data messages these write never carry `type` or
// `version`: the envelope names the kind, and every sheet mutation has version 0.
template <typename XData>
class SheetMutation : public BaseSheetMutation {
 public:
  using Data = XData;

  // The content as a new message, for writing a command out for good. It may move owned parts out
  // of the mutation, which is then neither applied, checked nor asked for data again.
  virtual std::unique_ptr<XData> ReleaseData() = 0;
  // The same message by copying; the mutation stays usable.
  virtual std::unique_ptr<XData> GenerateData() const = 0;
};

// A kind that changes one sheet, which the appliers look up by `sheet_id`.
template <typename XData>
class SheetModificationMutation : public SheetMutation<XData> {
 public:
  virtual std::string sheet_id() const = 0;
};

}  // namespace brevane::docs::core::sheet
