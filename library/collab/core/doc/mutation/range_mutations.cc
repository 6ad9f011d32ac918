/*
 * Builds the mutations that insert and delete ranges, and checks that the id and kind given on a
 * mutation agree with the ranges it carries. Macros repeat the same steps for each row of
 * BREVANE_RANGE_KINDS, so a new row reaches the constructors and all the checks. ShareId fills in
 * empty ids; IdFault and KindFault change nothing and answer with a message, or an empty string.
 */
#include "collab/core/doc/mutation/range_mutations.h"

#include "bedrock/text/format.h"

namespace brevane::docs::core::doc {

// The id must be copied before the range is moved into the properties. Mutation and range then
// hold the same id, so these constructors need no ShareId.
#define BREVANE_ROW(kind, field, Message, ...)                                \
  RangeMutation::RangeMutation(MutationType type, int64_t begin, int64_t end, \
                               model::Message range)                          \
      : DocMutation(type) {                                                   \
    SetKindAndSpan(begin, end);                                               \
    data().set_range_type(mutation::pb::kind);                                \
    data().mutable_id()->set_value(range.id().value());                       \
    *data().mutable_property()->mutable_##field() = std::move(range);         \
  }
BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW

void RangeMutation::ShareId() {
  mutation::pb::PropertySet& properties = *data().mutable_property();
  // The mutation's own id wins, then the first non-empty one in row order. With none on the
  // mutation, an empty one in its comment range and "b7" in its bookmark, all three end up with
  // "b7".
  std::string_view held = id();
#define BREVANE_ROW(kind, field, ...)                                            \
  if (held.empty() && properties.has_##field() && properties.field().has_id()) { \
    held = properties.field().id().value();                                      \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  if (held.empty()) return;
  // `held` only views a string inside the record that is about to be written, so the id is copied
  // out first.
  const std::string shared(held);
  if (id().empty()) data().mutable_id()->set_value(shared);
#define BREVANE_ROW(kind, field, ...)                                        \
  if (properties.has_##field() && properties.field().id().value().empty()) { \
    properties.mutable_##field()->mutable_id()->set_value(shared);           \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
}

std::string RangeMutation::IdFault() const {
  const mutation::pb::PropertySet& properties = data().property();
  std::string_view held = id();
// An absent field reads as protobuf's default message, so `given` can be bound before the has_
// test. The first id found becomes the measure for later rows: "c1" followed by "c2" is a fault.
#define BREVANE_ROW(kind, field, ...)                                                        \
  if (const std::string& given = properties.field().id().value();                            \
      properties.has_##field() && !given.empty()) {                                          \
    if (held.empty()) {                                                                      \
      held = given;                                                                          \
    } else if (given != held) {                                                              \
      return Format("its id \"{}\" is not the id \"{}\" of the range that it carries", held, \
                    given);                                                                  \
    }                                                                                        \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  return {};
}

std::string RangeMutation::KindFault() const {
  const mutation::pb::PropertySet& properties = data().property();
  const mutation::pb::RangeType named = range_type();
  if (named == mutation::pb::unknownRange) return {};
  std::string_view carried;
// A match in any row settles it, even after a row of another kind. Without one, the message names
// the first kind carried, in row order.
#define BREVANE_ROW(kind, field, ...)           \
  if (properties.has_##field()) {               \
    if (named == mutation::pb::kind) return {}; \
    if (carried.empty()) carried = #kind;       \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  if (carried.empty()) return {};
  return Format("its kind \"{}\" is not the kind \"{}\" of the range that it carries",
                mutation::pb::RangeType_Name(named), carried);
}

std::shared_ptr<DocMutation> InsertRangeMutation::Clone() const {
  return std::make_shared<InsertRangeMutation>(*this);
}

std::shared_ptr<DocMutation> DeleteRangeMutation::Clone() const {
  return std::make_shared<DeleteRangeMutation>(*this);
}

}  // namespace brevane::docs::core::doc
