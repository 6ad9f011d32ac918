// The merges of PropertyList that are written per type.

#include "collab/core/doc/propertylist/property_merge.h"

#include <google/protobuf/wrappers.pb.h>

#include <algorithm>

#include "collab/core/base/protoutil/typed_merge.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using protoutil::MergeChild;
using protoutil::SameMessage;

// A wrapper's value is written whatever it is.
#define BREVANE_MERGE_WRAPPER(Type)                                                          \
  ErrorRef MergeChild(google::protobuf::Type* target, const google::protobuf::Type& patch) { \
    target->set_value(patch.value());                                                        \
    return {};                                                                               \
  }
BREVANE_MERGE_WRAPPER(BoolValue)
BREVANE_MERGE_WRAPPER(Int32Value)
BREVANE_MERGE_WRAPPER(DoubleValue)
BREVANE_MERGE_WRAPPER(StringValue)
#undef BREVANE_MERGE_WRAPPER

#define BREVANE_DECLARE_MERGE(Type)                                   \
  ErrorRef MergeChild(model::Type* target, const model::Type& patch); \
  bool SameMessage(const model::Type& a, const model::Type& b);
BREVANE_MERGED_TYPES(BREVANE_DECLARE_MERGE)
#undef BREVANE_DECLARE_MERGE

// The operations on lists that are left to reflection are found before any field is merged.
#define BREVANE_CHECK_LIST(name) BREVANE_LIST_OPERATION_CHECK(name)
#define BREVANE_CHECK_MESSAGE(name)
#define BREVANE_CHECK_MESSAGE_UNTAGGED(name)
#define BREVANE_CHECK_SCALAR(name)
#define BREVANE_CHECK_ENUM(name)
#define BREVANE_CHECK_FIELD(kind, name) BREVANE_CHECK_##kind(name)
#define BREVANE_MERGE_FIELD(kind, name) BREVANE_MERGE_##kind(name)
// A type whose values are a list's elements, which reflection merges, is listed for the check of
// its companions alone, and its merge is unused.
#define BREVANE_DEFINE_MERGE(Type)                                                      \
  [[maybe_unused]] ErrorRef MergeChild(model::Type* target, const model::Type& patch) { \
    BREVANE_FIELDS_##Type(BREVANE_CHECK_FIELD)                                          \
        BREVANE_FIELDS_##Type(BREVANE_MERGE_FIELD) return {};                           \
  }
BREVANE_MERGED_TYPES(BREVANE_DEFINE_MERGE)
#undef BREVANE_DEFINE_MERGE
#undef BREVANE_MERGE_FIELD
#undef BREVANE_CHECK_FIELD
#undef BREVANE_CHECK_ENUM
#undef BREVANE_CHECK_SCALAR
#undef BREVANE_CHECK_MESSAGE_UNTAGGED
#undef BREVANE_CHECK_MESSAGE
#undef BREVANE_CHECK_LIST

// Equal bytes: the fields that the lists name with their tags, and the unknown fields, which only
// bytes compare.
#define BREVANE_SAME_FIELD(kind, name) BREVANE_SAME_##kind(name)
#define BREVANE_DEFINE_SAME(Type)                                                 \
  [[maybe_unused]] bool SameMessage(const model::Type& a, const model::Type& b) { \
    if (protoutil::HasUnknownFields(a) || protoutil::HasUnknownFields(b))         \
      return protoutil::SameMessage(a, b);                                        \
    BREVANE_FIELDS_##Type(BREVANE_SAME_FIELD) return true;                        \
  }
BREVANE_MERGED_TYPES(BREVANE_DEFINE_SAME)
#undef BREVANE_DEFINE_SAME
#undef BREVANE_SAME_FIELD

// Whether a message holds a companion at any depth: a tag set, or the operation of a list. A type
// without a list of its own is taken to hold one, which the walk by reflection then settles.
template <typename M>
bool HoldsCompanions(const M& /*message*/) {
  return true;
}
#define BREVANE_HOLDS_WRAPPER(Type) \
  [[maybe_unused]] bool HoldsCompanions(const google::protobuf::Type& /*message*/) { return false; }
BREVANE_HOLDS_WRAPPER(BoolValue)
BREVANE_HOLDS_WRAPPER(Int32Value)
BREVANE_HOLDS_WRAPPER(DoubleValue)
BREVANE_HOLDS_WRAPPER(StringValue)
#undef BREVANE_HOLDS_WRAPPER
#define BREVANE_DECLARE_HOLDS(Type) \
  [[maybe_unused]] bool HoldsCompanions(const model::Type& message);
BREVANE_MERGED_TYPES(BREVANE_DECLARE_HOLDS)
#undef BREVANE_DECLARE_HOLDS

#define BREVANE_HOLDS_MESSAGE(name) \
  if (m.name##_i() || (m.has_##name() && HoldsCompanions(m.name()))) return true;
#define BREVANE_HOLDS_MESSAGE_UNTAGGED(name) \
  if (m.has_##name() && HoldsCompanions(m.name())) return true;
#define BREVANE_HOLDS_SCALAR(name) \
  if (m.name##_i()) return true;
#define BREVANE_HOLDS_ENUM(name) \
  if (m.name##_i()) return true;
#define BREVANE_HOLDS_LIST(name)                                                         \
  if (m.has_##name##_op() ||                                                             \
      std::ranges::any_of(m.name(), [](const auto& e) { return HoldsCompanions(e); })) { \
    return true;                                                                         \
  }
#define BREVANE_HOLDS_FIELD(kind, name) BREVANE_HOLDS_##kind(name)
#define BREVANE_DEFINE_HOLDS(Type)                              \
  [[maybe_unused]] bool HoldsCompanions(const model::Type& m) { \
    BREVANE_FIELDS_##Type(BREVANE_HOLDS_FIELD) return false;    \
  }
BREVANE_MERGED_TYPES(BREVANE_DEFINE_HOLDS)
#undef BREVANE_DEFINE_HOLDS
#undef BREVANE_HOLDS_FIELD
#undef BREVANE_HOLDS_LIST
#undef BREVANE_HOLDS_ENUM
#undef BREVANE_HOLDS_SCALAR
#undef BREVANE_HOLDS_MESSAGE_UNTAGGED
#undef BREVANE_HOLDS_MESSAGE

}  // namespace

// Property values hold no companion but in a patch: most go without a walk by reflection.
#define BREVANE_DEFINE_DROP(Type)                                  \
  void DropValueCompanions(model::Type* value) {                   \
    if (HoldsCompanions(*value)) protoutil::DropCompanions(value); \
  }
BREVANE_DEFINE_DROP(CTRPrWml)
BREVANE_DEFINE_DROP(CTPPr)
BREVANE_DEFINE_DROP(CTTbl)
BREVANE_DEFINE_DROP(CTTrPr)
BREVANE_DEFINE_DROP(CTTcPr)
#undef BREVANE_DEFINE_DROP

ErrorRef MergePatch(model::CTRPrWml* target, const model::CTRPrWml& patch) {
  return MergeChild(target, patch);
}

ErrorRef MergePatch(model::CTPPr* target, const model::CTPPr& patch) {
  return MergeChild(target, patch);
}

ErrorRef MergePatch(model::CTTbl* target, const model::CTTbl& patch) {
  return MergeChild(target, patch);
}

ErrorRef MergePatch(model::CTTrPr* target, const model::CTTrPr& patch) {
  return MergeChild(target, patch);
}

ErrorRef MergePatch(model::CTTcPr* target, const model::CTTcPr& patch) {
  return MergeChild(target, patch);
}

bool SameRunProperties(const model::CTRPrWml& a, const model::CTRPrWml& b) {
  return SameMessage(a, b);
}

}  // namespace brevane::docs::core::doc::propertylist
