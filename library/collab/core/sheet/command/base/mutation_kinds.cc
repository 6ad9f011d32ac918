/*
 * Turns stored mutation envelopes into mutation objects and back. Both directions switch on the
 * kind, with one case generated per row of BREVANE_SHEET_MUTATION_KINDS, so a new row extends
 * reader and writer together. Payloads change hands by pointer: the reader releases the field into
 * the new object, and the writer gives the envelope ownership of the data it obtains.
 */
#include "collab/core/sheet/command/base/mutation_kinds.h"

#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"

namespace brevane::docs::core::sheet {

ErrorOr<std::shared_ptr<BaseSheetMutation>> ReadMutationEnvelope(
    mutation::pb::MutationData&& data) {
  switch (data.type()) {
// A missing field breaks out of the switch to the "carries no data" error, while a kind without a
// row ends in the default case.
#define BREVANE_READ_KIND(field, Class, sheets, kept) \
  case mutation::pb::Type_##field:                    \
    if (!data.has_##field()) break;                   \
    return std::shared_ptr<BaseSheetMutation>(        \
        std::make_shared<Class>(std::unique_ptr<Class::Data>(data.release_##field())));
    BREVANE_SHEET_MUTATION_KINDS(BREVANE_READ_KIND)
#undef BREVANE_READ_KIND
    default:
      return MutInvalidArgumentError("sheet mutation kind {} is not known",
                                     static_cast<int>(data.type()));
  }
  return MutInvalidArgumentError("sheet mutation of kind {} carries no data",
                                 static_cast<int>(data.type()));
}

mutation::pb::MutationData WriteMutationEnvelope(BaseSheetMutation& mutation, bool release) {
  mutation::pb::MutationData data;
  data.set_type(mutation.type());
  // The cast in each case is unchecked, so a mutation's type() must name the row of its own class.
  switch (mutation.type()) {
#define BREVANE_WRITE_KIND(field, Class, sheets, kept)                     \
  case mutation::pb::Type_##field: {                                       \
    auto& change = static_cast<Class&>(mutation);                          \
    data.set_allocated_##field(release ? change.ReleaseData().release()    \
                                       : change.GenerateData().release()); \
    return data;                                                           \
  }
    BREVANE_SHEET_MUTATION_KINDS(BREVANE_WRITE_KIND)
#undef BREVANE_WRITE_KIND
    default:
      break;
  }
  // Every mutation object is of a kind of the table: the reader makes no other.
  BREVANE_ABORT("CHECK_NOT_FALSE", "a sheet mutation of a kind without a row");
}

}  // namespace brevane::docs::core::sheet
