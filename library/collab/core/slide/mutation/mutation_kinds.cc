/*
 * Turns a mutation object into the envelope that is stored and back, and reads the ids a mutation
 * addresses, all driven by the table of kinds. Reading picks the class by the envelope's type
 * number; writing and the id lookups go through VisitSlideMutation, which recovers the class from
 * `type()`. Each table row is expanded into a case or a compile-time branch, so a new row reaches
 * every function here without further edits. A kind's number, class and envelope field must
 * therefore agree.
 */
#include "collab/core/slide/mutation/mutation_kinds.h"

#include <concepts>
#include <string>
#include <type_traits>

namespace brevane::docs::core::slide {

ErrorOr<std::shared_ptr<BaseSlideMutation>> MutationFromData(mutation_pb::MutationData&& envelope) {
  switch (envelope.type()) {
#define BREVANE_SLIDE_MUTATION_READ(Class, field) \
  case Class::kKind:                              \
    if (!envelope.has_##field()) break;           \
    return std::shared_ptr<BaseSlideMutation>(    \
        std::make_shared<Class>(std::move(*envelope.mutable_##field())));
    // Each row becomes a case that moves the payload out only after finding its field present, so
    // a refused envelope keeps its content. An envelope of type add_animation that holds only a
    // remove_animation payload enters the add_animation case, finds no field and breaks out to the
    // error below the switch.
    BREVANE_SLIDE_MUTATION_KINDS(BREVANE_SLIDE_MUTATION_READ)
#undef BREVANE_SLIDE_MUTATION_READ
    default:
      return kSlideMutationInvalid("mutation type has no kind, type:{}", envelope.type());
  }
  return kSlideMutationInvalid("mutation data is absent, type:{}", envelope.type());
}

namespace {

// The envelope of `mutation`, with the payload that `payload` gives of it as its class.
template <typename Payload>
mutation_pb::MutationData Envelope(const BaseSlideMutation& mutation, Payload payload) {
  mutation_pb::MutationData envelope;
  envelope.set_type(mutation.type());
  // For a type outside the table the visit does nothing, and the envelope keeps its type but has
  // no payload; MutationFromData would refuse it.
  VisitSlideMutation(
      mutation,
      [&]<typename Class>(const Class& typed) {
#define BREVANE_SLIDE_MUTATION_WRITE(Other, field)            \
  if constexpr (std::same_as<Class, Other>) {                 \
    *envelope.mutable_##field() = std::move(*payload(typed)); \
  }
        // Expands to one branch per row, of which only the one for `Class` is compiled. The others
        // must be discarded, not just skipped at run time, because their fields have different
        // message types and the assignment would not compile.
        BREVANE_SLIDE_MUTATION_KINDS(BREVANE_SLIDE_MUTATION_WRITE)
#undef BREVANE_SLIDE_MUTATION_WRITE
        return 0;
      },
      0);
  return envelope;
}

}  // namespace

mutation_pb::MutationData MutationToData(const BaseSlideMutation& mutation) {
  return Envelope(mutation, [](const auto& typed) { return typed.GenerateData(); });
}

mutation_pb::MutationData TakeMutationData(BaseSlideMutation& mutation) {
  // The visit hands out the class of `mutation`, which the caller lets us change.
  return Envelope(mutation, [](const auto& typed) {
    // The cast is well defined because the caller passed a non-const mutation. `decltype(typed)`
    // is a const reference, so both parts are stripped before the plain reference is formed.
    return const_cast<std::remove_cvref_t<decltype(typed)>&>(typed).TakeData();
  });
}

namespace {

// The id that `get` reads of a mutation whose class derives from `Level`; null for the others.
template <template <typename> class Level, typename Get>
const std::string* AddressedId(const BaseSlideMutation& mutation, Get get) {
  return VisitSlideMutation(
      mutation,
      [&]<typename Class>(const Class& typed) -> const std::string* {
        // Tests the base class made from the mutation's own payload type, as each payload gives a
        // separate `Level` class. The branch is chosen at compile time, so `get` is not
        // instantiated for classes that lack the id.
        if constexpr (std::derived_from<Class, Level<typename Class::DataType>>) {
          return &get(typed);
        } else {
          // Null means that the kind has no such id; an id that is merely empty still gives a
          // pointer, to an empty string.
          return nullptr;
        }
      },
      static_cast<const std::string*>(nullptr));
}

}  // namespace

const std::string* AddressedPageId(const BaseSlideMutation& mutation) {
  // The lambda must state its reference return type: a deduced one would be a copy, whose address
  // AddressedId could not take. The pointer is good only while the mutation lives and keeps its
  // payload.
  return AddressedId<PageModificationMutation>(
      mutation, [](const auto& typed) -> const std::string& { return typed.page_id(); });
}

const std::string* AddressedShapeId(const BaseSlideMutation& mutation) {
  return AddressedId<ShapeModificationMutation>(
      mutation, [](const auto& typed) -> const std::string& { return typed.shape_id(); });
}

}  // namespace brevane::docs::core::slide
