#pragma once

#include <cstdint>
#include <memory>

#include "collab/core/doc/mutation/doc_mutation.h"
#include "collab/core/doc/mutation/payload_kinds.h"

namespace brevane::docs::core::doc {
namespace propertylist {

// Which of a document's two lists of note references is meant.
enum class FtnEdnType : int32_t { kFootnote = 1, kEndnote = 2 };

}  // namespace propertylist

// Sets the run properties of a span, or one of the BREVANE_POINT_PROPERTIES, or a temporary mark.
// The properties are a patch (protoutil/merge.h); only runs and drawings heed the mode `insert`,
// with which they take the place of what is there.
class ModifyPropertyMutation final : public DocMutation {
 public:
  using ModifyMode = mutation::pb::ModifyMode;
  using ModifyType = mutation::pb::ModifyType;

  static constexpr MutationType kKind = MutationType::kModifyProperty;

  ModifyPropertyMutation(int64_t begin, int64_t end, model::CTRPrWml run,
                         ModifyMode mode = mutation::pb::merge);
  // The same, taking the message itself: nothing is moved or copied. `run` is not null.
  ModifyPropertyMutation(int64_t begin, int64_t end, std::unique_ptr<model::CTRPrWml> run,
                         ModifyMode mode = mutation::pb::merge);

  // `position` is the key of the entry: one past its character. The span is that character.
  // The same with a unique_ptr, not null, take the message itself: nothing is moved or copied.
#define BREVANE_ROW(kind, field, Message, ...)                                    \
  ModifyPropertyMutation(int64_t position, model::Message value,                  \
                         ModifyMode mode = mutation::pb::merge);                  \
  ModifyPropertyMutation(int64_t position, std::unique_ptr<model::Message> value, \
                         ModifyMode mode = mutation::pb::merge);
  BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW
  ModifyPropertyMutation(int64_t position, propertylist::FtnEdnType list, model::CTFtnEdnRef value,
                         ModifyMode mode = mutation::pb::merge);

  // Without a property, for `markTemp` and `unMarkTemp`. These take a length, not an end.
  ModifyPropertyMutation(int64_t start, int64_t length, ModifyType type);
  ModifyPropertyMutation(int64_t start, int64_t length, int64_t base_len, ModifyType type);

  explicit ModifyPropertyMutation(MutationData data);
  // With an empty record, for one to be read into it.
  ModifyPropertyMutation() : DocMutation(kKind) {}
  // The record, over another span.
  ModifyPropertyMutation(int64_t begin, int64_t end, MutationData data);

  using DocMutation::set_end_idx;
  using DocMutation::set_start_idx;

  ModifyType modify_type() const { return data().modify_type(); }
  ModifyMode modify_mode() const { return data().modify_mode(); }

  // run_property(), paragraph_property() and so on.
  BREVANE_PAYLOAD_ACCESSOR(run, run, CTRPrWml, run_property)
  BREVANE_POINT_PROPERTIES(BREVANE_PAYLOAD_ACCESSOR)

  // Leaves modify_type() as it is.
  void set_drawing_property(model::CTDrawingWml drawing);

  std::shared_ptr<DocMutation> Clone() const override;

 private:
  // These write all of the record but the property, and return the set that is to hold that.
  mutation::pb::PropertySet& Describe(int64_t begin, int64_t end, ModifyType type, ModifyMode mode);
  mutation::pb::PropertySet& DescribePoint(int64_t position, ModifyType type, ModifyMode mode);
};

}  // namespace brevane::docs::core::doc
