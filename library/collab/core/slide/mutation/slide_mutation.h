// A presentation changes only by slide mutations. Each kind is a class over its payload message,
// which is also its stored form: the class holds the payload as it was given (its `type` and
// `version` cleared) and reads its fields from it.
//
//   page_mutations.h          add, remove, move a page; set its properties
//   presentation_mutations.h  presentation properties, slide and notes size, sections
//   shape_mutations.h         add, remove, move, transform, group, ungroup shapes; their properties
//   table_mutations.h         rows, columns, merges, widths, heights and cell properties of tables
//   text_mutations.h          text and its properties in shapes and table cells
//   chart_mutations.h         chart spaces and sub-charts
//   theme_mutations.h         themes and the resource map
//   animation_mutations.h     animation nodes
//   mutation_kinds.h          the table of kinds, and the envelope of a stored command
//
// Constructors check nothing; `IsInvalid()` judges a mutation by its own fields alone, and the
// appliers judge it against the presentation.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/slide/mutation/pb/type.pb.h"

namespace brevane::docs::core::slide {

namespace mutation_pb = mutation::pb;

// The code of a mutation that is refused; the message says which and why.
inline constexpr ErrorConst kSlideMutationInvalid{13002, "mutation arguments invalid."};

class BaseSlideMutation : public Mutation, public std::enable_shared_from_this<BaseSlideMutation> {
 public:
  virtual mutation_pb::Type type() const = 0;
  int32_t Type() const final { return type(); }

  // Null when the mutation's own fields are consistent; else code 13002 and the reason, as a rule
  // the text of info().
  [[nodiscard]] virtual ErrorRef IsInvalid() const = 0;

  // One line naming the kind and its fields, for errors and logs.
  virtual std::string info() const = 0;

  // A new payload of the kind, as the envelope of a stored command carries it.
  virtual std::unique_ptr<google::protobuf::Message> GenerateMessage() const = 0;

 protected:
  // The refusal with the text of info(), after what is wrong where it is given.
  ErrorRef Refuse() const { return kSlideMutationInvalid(info()); }
  ErrorRef Refuse(std::string_view wrong) const {
    return kSlideMutationInvalid("{}, {}", wrong, info());
  }
  ErrorRef RefuseUnless(bool valid) const { return valid ? nullptr : Refuse(); }
  ErrorRef RefuseUnless(bool valid, std::string_view wrong) const {
    return valid ? nullptr : Refuse(wrong);
  }
};

// The kinds that address the presentation as a whole; `Data` is the payload message.
template <typename Data>
class SlideMutation : public BaseSlideMutation {
 public:
  using DataType = Data;

  // The payload as held: what the mutation was built from, without `type` and `version`.
  const Data& data() const { return data_; }

  // A new payload: the one held, with what the kind adds on writing.
  std::unique_ptr<Data> GenerateData() const {
    auto data = std::make_unique<Data>(data_);
    FinishData(*data);
    return data;
  }
  std::unique_ptr<google::protobuf::Message> GenerateMessage() const final {
    return GenerateData();
  }
  // What GenerateData gives, without the copy: the payload is moved out, and the mutation is left
  // with an empty one, fit only to be destroyed.
  std::unique_ptr<Data> TakeData() {
    FinishData(data_);
    return std::make_unique<Data>(std::move(data_));
  }

 protected:
  SlideMutation() = default;
  explicit SlideMutation(Data data) : data_(std::move(data)) {
    data_.clear_type();
    data_.clear_version();
  }

  // Adjusts a copy of the payload for writing.
  virtual void FinishData(Data& /*data*/) const {}

  // Adjusts the payload just taken; a kind that has something to do hides this.
  void Normalise() {}

  Data data_;
};

// The kinds that address one page.
template <typename Data>
class PageModificationMutation : public SlideMutation<Data> {
 public:
  const std::string& page_id() const { return this->data_.page_id(); }

 protected:
  using SlideMutation<Data>::SlideMutation;
};

// The kinds that address one shape of a page.
template <typename Data>
class ShapeModificationMutation : public PageModificationMutation<Data> {
 public:
  const std::string& shape_id() const { return this->data_.shape_id(); }

 protected:
  using PageModificationMutation<Data>::PageModificationMutation;
};

// The constructors from a payload that every kind has: from an owned payload (null reads as an
// empty one) and from a reference.
#define BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(Class, Base)  \
  explicit Class(std::unique_ptr<DataType> data)                  \
      : Class(data != nullptr ? std::move(*data) : DataType()) {} \
  explicit Class(const DataType& data) : Class(DataType(data)) {} \
  explicit Class(DataType&& data) : Base(std::move(data)) { this->Normalise(); }

// Moves or copies the message that `source` holds into `target`; nothing when `source` is null.
template <typename Message>
void TakeMessage(std::shared_ptr<Message> source, Message* target) {
  if (source == nullptr) return;
  if (source.use_count() == 1) {
    *target = std::move(*source);
  } else {
    target->CopyFrom(*source);
  }
}

// The text of `message` as protobuf's JSON printer gives it by default; empty if it fails.
std::string MessageJson(const google::protobuf::Message& message);

// A wrapped integer as a number, -1 when it is absent.
template <typename Wrapper>
int32_t ValueOrMinusOne(bool present, const Wrapper& wrapper) {
  return present ? wrapper.value() : -1;
}

}  // namespace brevane::docs::core::slide
