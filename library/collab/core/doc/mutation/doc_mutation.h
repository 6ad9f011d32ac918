// A word document changes only by mutations. Each owns a record, which is its stored form:
//
//   text_mutations.h            InsertTextMutation, DeleteTextMutation
//   modify_property_mutation.h  ModifyPropertyMutation
//   modify_setting_mutation.h   ModifySettingMutation
//   range_mutations.h           InsertRangeMutation, DeleteRangeMutation
//   update_data_mutation.h      UpdateDataMutation
//
// Constructors take their messages by value, so move into them what is no longer needed. They check
// nothing. Positions count UTF-16 code units; a record holds them in 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "collab/core/base/command/mutation.h"
#include "collab/core/doc/mutation/pb/mutation.pb.h"

namespace brevane::docs::core::doc {

// Up to kDeleteRange, these are the values of a record's `type`. The others cannot be stored.
enum class MutationType : int32_t {
  kEmpty = 0,
  kInsertText = 1,
  kDeleteText = 2,
  kModifyProperty = 3,
  kModifySetting = 4,
  kInsertRange = 5,
  kDeleteRange = 6,
  kMulti = 7,
  kUpdateData = 8,
};

class DocMutation : public Mutation {
 public:
  using MutationData = mutation::pb::MutationData;

  MutationType kind() const { return kind_; }
  int32_t Type() const final { return static_cast<int32_t>(kind_); }

  // A new mutation of the same class, with a record of its own.
  virtual std::shared_ptr<DocMutation> Clone() const = 0;

  // The text mutations do not notice a change to their text or positions made through this. The
  // first call after DeferRecord completes the record, so two threads may not make it at once.
  MutationData& data() {
    CompleteRecord();
    return data_;
  }
  const MutationData& data() const {
    CompleteRecord();
    return data_;
  }

  // The length of the text that the mutation was made against; 0 unless it was recorded.
  bool has_base_len() const { return data_.has_base_len(); }
  int32_t base_len() const { return data_.base_len().value(); }
  void set_base_len(int64_t length) { data_.mutable_base_len()->set_value(Narrow(length)); }

  // The span of the record; 0 for an end that it lacks.
  int32_t start_idx() const { return data_.begin_index().value(); }
  int32_t end_idx() const { return data_.end_index().value(); }

 protected:
  explicit DocMutation(MutationType kind) : kind_(kind) {}
  DocMutation(MutationType kind, MutationData&& data) : kind_(kind), data_(std::move(data)) {}

  // Saturates, so that a position too large for a record does not turn into a valid one.
  static int32_t Narrow(int64_t position);

  void set_start_idx(int64_t index) { data_.mutable_begin_index()->set_value(Narrow(index)); }
  void set_end_idx(int64_t index) { data_.mutable_end_index()->set_value(Narrow(index)); }

  // Writes the mutation's kind and the span [start, end) into the record.
  void SetKindAndSpan(int64_t start, int64_t end);

  // Leaves to WriteRecord what the record lacks until it is next read: for a part of it that is
  // costly to make and that most mutations are applied without (the UTF-8 of an inserted text).
  void DeferRecord() { deferred_ = true; }
  virtual void WriteRecord(MutationData& data) const {}

 private:
  void CompleteRecord() const {
    if (!deferred_) return;
    deferred_ = false;
    WriteRecord(data_);
  }

  MutationType kind_;
  mutable MutationData data_;
  mutable bool deferred_ = false;
};

// For the elements of a word command, all of which are word mutations.
inline DocMutation& AsDocMutation(Mutation& base) { return static_cast<DocMutation&>(base); }
inline const DocMutation& AsDocMutation(const Mutation& base) {
  return static_cast<const DocMutation&>(base);
}

// The word mutation `base` as its class T, or null when it is of another.
template <typename T>
T* MutationCast(Mutation& base) {
  return AsDocMutation(base).kind() == T::kKind ? static_cast<T*>(&base) : nullptr;
}
template <typename T>
const T* MutationCast(const Mutation& base) {
  return AsDocMutation(base).kind() == T::kKind ? static_cast<const T*>(&base) : nullptr;
}

// Stands for a mutation that transformation has reduced to nothing.
class EmptyMutation final : public DocMutation {
 public:
  static constexpr MutationType kKind = MutationType::kEmpty;

  EmptyMutation() : DocMutation(kKind) {}

  std::shared_ptr<DocMutation> Clone() const override;
};

// Stands for the several mutations that transformation has made of one, until it flattens them.
class MultiMutation final : public DocMutation {
 public:
  static constexpr MutationType kKind = MutationType::kMulti;

  // `content` is not null. It is shared with the caller and with every clone.
  explicit MultiMutation(std::shared_ptr<MutationList> content)
      : DocMutation(kKind), content_(std::move(content)) {}

  const std::shared_ptr<MutationList>& content() const { return content_; }
  size_t size() const { return content_->size(); }

  std::shared_ptr<DocMutation> Clone() const override;

 private:
  std::shared_ptr<MutationList> content_;
};

}  // namespace brevane::docs::core::doc
