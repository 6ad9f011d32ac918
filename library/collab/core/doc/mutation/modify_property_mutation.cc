/*
 * Builds the record of a change to properties over a span. A constructor that takes a property
 * message first has Describe write the kind, span, type and mode, then puts the message into the
 * property set that Describe returns. Point properties get there through DescribePoint, which
 * turns an entry's key into a span. The class adds no fields of its own to the record, so copying
 * the object is enough to clone it.
 */
#include "collab/core/doc/mutation/modify_property_mutation.h"

#include <memory>
#include <utility>

namespace brevane::docs::core::doc {

namespace pb = mutation::pb;

ModifyPropertyMutation::ModifyPropertyMutation(int64_t begin, int64_t end, model::CTRPrWml run,
                                               ModifyMode mode)
    : DocMutation(kKind) {
  *Describe(begin, end, pb::run, mode).mutable_run() = std::move(run);
}

ModifyPropertyMutation::ModifyPropertyMutation(int64_t begin, int64_t end,
                                               std::unique_ptr<model::CTRPrWml> run,
                                               ModifyMode mode)
    : DocMutation(kKind) {
  // The record owns the message from here on and deletes it, so the pointer has to be released;
  // with get() it would be freed twice.
  Describe(begin, end, pb::run, mode).set_allocated_run(run.release());
}

// The two constructors of a row are picked by message type alone, so a type can stand in one row
// only. Footnote and endnote references share CTFtnEdnRef, which is why their constructor below
// also takes the list.
#define BREVANE_ROW(kind, field, Message, ...)                                           \
  ModifyPropertyMutation::ModifyPropertyMutation(int64_t position, model::Message value, \
                                                 ModifyMode mode)                        \
      : DocMutation(kKind) {                                                             \
    *DescribePoint(position, pb::kind, mode).mutable_##field() = std::move(value);       \
  }                                                                                      \
  ModifyPropertyMutation::ModifyPropertyMutation(                                        \
      int64_t position, std::unique_ptr<model::Message> value, ModifyMode mode)          \
      : DocMutation(kKind) {                                                             \
    DescribePoint(position, pb::kind, mode).set_allocated_##field(value.release());      \
  }
BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW

ModifyPropertyMutation::ModifyPropertyMutation(int64_t position, propertylist::FtnEdnType list,
                                               model::CTFtnEdnRef value, ModifyMode mode)
    : DocMutation(kKind) {
  if (list == propertylist::FtnEdnType::kFootnote) {
    *DescribePoint(position, pb::footnoteRef, mode).mutable_footnoteref() = std::move(value);
  } else {
    *DescribePoint(position, pb::endnoteRef, mode).mutable_endnoteref() = std::move(value);
  }
}

ModifyPropertyMutation::ModifyPropertyMutation(int64_t start, int64_t length, ModifyType type)
    : DocMutation(kKind) {
  // A start of 5 and a length of 3 give the span [5, 8). No mode is written, so modify_mode()
  // returns the enum's default.
  SetKindAndSpan(start, start + length);
  data().set_modify_type(type);
}

ModifyPropertyMutation::ModifyPropertyMutation(int64_t start, int64_t length, int64_t base_len,
                                               ModifyType type)
    : ModifyPropertyMutation(start, length, type) {
  set_base_len(base_len);
}

ModifyPropertyMutation::ModifyPropertyMutation(MutationData data)
    : DocMutation(kKind, std::move(data)) {}

ModifyPropertyMutation::ModifyPropertyMutation(int64_t begin, int64_t end, MutationData data)
    : DocMutation(kKind, std::move(data)) {
  // Only the two ends are replaced. The type, mode, property and any base length that came with
  // `data` stay.
  set_start_idx(begin);
  set_end_idx(end);
}

void ModifyPropertyMutation::set_drawing_property(model::CTDrawingWml drawing) {
  *data().mutable_property()->mutable_drawing() = std::move(drawing);
}

std::shared_ptr<DocMutation> ModifyPropertyMutation::Clone() const {
  return std::make_shared<ModifyPropertyMutation>(*this);
}

pb::PropertySet& ModifyPropertyMutation::Describe(int64_t begin, int64_t end, ModifyType type,
                                                  ModifyMode mode) {
  SetKindAndSpan(begin, end);
  data().set_modify_type(type);
  data().set_modify_mode(mode);
  // The reference points into this mutation's own record, and asking for it already marks the
  // property as present.
  return *data().mutable_property();
}

pb::PropertySet& ModifyPropertyMutation::DescribePoint(int64_t position, ModifyType type,
                                                       ModifyMode mode) {
  // Key 10 gives [9, 10). Key 0 has no character before it and gives the empty span [0, 0), not a
  // start of -1.
  return Describe(position > 0 ? position - 1 : 0, position, type, mode);
}

}  // namespace brevane::docs::core::doc
