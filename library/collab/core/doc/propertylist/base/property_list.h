#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "collab/core/base/propertylist/property_list.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/base/tree/position_tree.h"
#include "collab/core/doc/propertylist/base/list_base.h"

namespace brevane::docs::model {
class CTPPr;
class CTRPrWml;
class CTTbl;
class CTTcPr;
class CTTrPr;
}  // namespace brevane::docs::model

namespace brevane::docs::core::doc::propertylist {

// protoutil::Merge, and for the property messages that change most often the same merge written
// for their type (property_merge.cc).
template <typename T>
ErrorRef MergePatch(T* target, const T& patch) {
  return protoutil::Merge(target, patch);
}
ErrorRef MergePatch(model::CTRPrWml* target, const model::CTRPrWml& patch);
ErrorRef MergePatch(model::CTPPr* target, const model::CTPPr& patch);
ErrorRef MergePatch(model::CTTbl* target, const model::CTTbl& patch);
ErrorRef MergePatch(model::CTTrPr* target, const model::CTTrPr& patch);
ErrorRef MergePatch(model::CTTcPr* target, const model::CTTcPr& patch);

// protoutil::DropCompanions, and for the same messages the same settled by their own fields first:
// a value that holds no companion, as most do, needs no walk by reflection.
template <typename T>
void DropValueCompanions(T* value) {
  protoutil::DropCompanions(value);
}
void DropValueCompanions(model::CTRPrWml* value);
void DropValueCompanions(model::CTPPr* value);
void DropValueCompanions(model::CTTbl* value);
void DropValueCompanions(model::CTTrPr* value);
void DropValueCompanions(model::CTTcPr* value);

// Attaches values of type T, as a rule mirror messages, to characters of a document's text.
// ListBase explains keys, indexes and spans. Every operation is O(log n) for each entry that it
// touches.
//
//   for (const auto& [key, value] : list) ...
//   if (const T* value = list.Find(index + 1)) ...
//
// A copy shares its storage with its source, and neither sees the later changes of the other.
// References to a value are valid until its entry is changed or removed. It stands on the base
// layer's list of the same name, whose own edits it replaces with those that report and follow the
// kind's policy.
template <typename T>
class PropertyList : public ListBase, protected core::propertylist::PropertyList<T> {
  using Tree = core::propertylist::PropertyList<T>;

 public:
  using Value = T;
  using Iterator = PositionIterator<T>;

  explicit PropertyList(ListPolicy policy = {}) : ListBase(policy) {}

  using ListBase::Range;
  using Tree::At;
  using Tree::begin;
  using Tree::empty;
  using Tree::end;
  using Tree::Find;
  using Tree::FindCeiling;
  using Tree::FindExact;
  using Tree::FindFloor;
  using Tree::FindLower;
  using Tree::FindUpper;
  using Tree::GetAll;
  using Tree::last;
  using Tree::size;
  using Tree::Walk;
  using Tree::WalkTaking;

  // Merges the patch `change` into the value at `key`, as the kind's policy allows, or stores it as
  // it is where there is none. Fails only when the merge does, and then changes nothing. A patch
  // that is moved in is stored without a copy.
  ModifyResult Modify(int64_t key, const T& change) { return ModifyWith(key, change); }
  ModifyResult Modify(int64_t key, T&& change) { return ModifyWith(key, std::move(change)); }

  DocChangeDiffRef Extend(int64_t index, int64_t length) override {
    InsertSpace(index + 1, length);
    return nullptr;
  }

  DocChangeDiffRef Delete(int64_t start, int64_t length) override {
    DocChangeDiffRef diff = DescribeDelete(start, length);
    EraseSpace(start + 1, length);
    return diff;
  }

  // Whether `value` only fills the slot of a character that belongs to another list.
  bool IsPlaceholder(const T& value) const override {
    if constexpr (kHasPlaceholderFlag) {
      return policy().placeholders != ListPolicy::Placeholders::kIgnored && value.is_placeholder();
    }
    return false;
  }

  // The edits of PositionTree. They go past the policy and rebuild mode, and report nothing.
  Iterator Insert(int64_t key, T value) {
    const Iterator entry = FindExact(key);
    if (!entry) return Add(key, std::move(value));
    SetData(entry, std::move(value));
    return entry;
  }
  void SetData(Iterator entry, T value) {
    BeforeReplace(entry, value);
    Tree::SetData(entry, std::move(value));
  }
  Iterator Remove(Iterator entry) {
    BeforeRemove(entry);
    return Tree::Remove(entry);
  }
  // Moves `entry` by `distance`, which must keep it between its neighbours: the entries keep their
  // order, so nothing that the list has worked out of them changes.
  void MoveEntry(Iterator entry, int64_t distance) { Tree::Move(entry, distance); }
  using Tree::InsertSpace;
  void EraseSpace(int64_t first_key, int64_t length) {
    for (Iterator it = FindCeiling(first_key); it && it.position() < first_key + length; ++it) {
      BeforeRemove(it);
    }
    Tree::EraseSpace(first_key, length);
  }

  void BeginTransaction() final { Tree::BeginTransaction(); }
  void CommitTransaction() final { Tree::CommitTransaction(); }
  const PositionTreeCore& entries() const final { return Tree::core(); }

 protected:
  // For the kinds that keep an index of their entries.
  virtual void AfterInsert(Iterator /*entry*/) {}
  virtual void BeforeReplace(Iterator /*entry*/, const T& /*replacement*/) {}
  virtual void BeforeRemove(Iterator /*entry*/) {}

  // Insert() for a key that is known to be free. The value is copied or moved once.
  Iterator Add(int64_t key, const T& value) {
    const Iterator entry = Tree::Insert(key, value);
    AfterInsert(entry);
    return entry;
  }
  Iterator Add(int64_t key, T&& value) {
    const Iterator entry = Tree::Insert(key, std::move(value));
    AfterInsert(entry);
    return entry;
  }
  // Add() of a key between two neighbouring entries with their keys, either none past an end.
  template <typename Value>
  Iterator AddBetween(PositionTreeCore::Around around, int64_t key, Value&& value) {
    const Iterator entry = Tree::InsertBetween(around, key, std::forward<Value>(value));
    AfterInsert(entry);
    return entry;
  }

  template <typename Value>
  ModifyResult Park(int64_t key, Value&& value) {
    rebuild_data_.try_emplace(key, std::forward<Value>(value));
    return Report(nullptr);
  }

  bool StaysPlaceholder(const T& stored, const T& change) const {
    if constexpr (kHasPlaceholderFlag) return IsPlaceholder(stored) && !change.is_placeholder_i();
    return false;
  }

  // A placeholder value stays one unless `change` clears the flag. A failure changes nothing.
  ErrorRef MergeInto(Iterator entry, const T& change) {
    T merged = entry.value();
    RETURN_IF_ERROR(MergePatch(&merged, change));
    if constexpr (kHasPlaceholderFlag) {
      if (StaysPlaceholder(entry.value(), change)) merged.set_is_placeholder(true);
    }
    SetData(entry, std::move(merged));
    return {};
  }

  bool HoldsPlaceholder(NodeId entry) const final { return IsPlaceholder(At(entry).value()); }

  void FlushRebuildData() override {
    for (auto& [key, value] : std::exchange(rebuild_data_, {})) Insert(key, std::move(value));
  }

 private:
  // One search finds the entry at `key`, or the neighbours that a new one goes between.
  template <typename Change>
  ModifyResult ModifyWith(int64_t key, Change&& change) {
    if (rebuild_mode()) return Park(key, std::forward<Change>(change));
    const PositionTreeCore::Around around = entries().FindAround(key);
    if (around.floor.id == kNilNode || around.floor.position != key) {
      DocChangeDiffRef diff = Reports(key) ? DescribeInsert(key) : nullptr;
      // The first value of its place: a tag there clears nothing, and the value holds none.
      T value(std::forward<Change>(change));
      DropValueCompanions(&value);
      AddBetween(around, key, std::move(value));
      return Report(std::move(diff));
    }
    const Iterator entry = Tree::At(around.floor.id);
    if (policy().placeholders == ListPolicy::Placeholders::kFrozen &&
        StaysPlaceholder(entry.value(), change)) {
      return Report(nullptr);
    }
    RETURN_IF_ERROR(MergeInto(entry, change));
    return Report(Reports(key) ? MakeModifyChangeDiff(key - 1) : nullptr);
  }

  static constexpr bool kHasPlaceholderFlag = requires(const T& value) { value.is_placeholder(); };

  std::map<int64_t, T> rebuild_data_;
};

}  // namespace brevane::docs::core::doc::propertylist
