// What a change does to a text, as operational transformation sees it. Positions count UTF-16 code
// units.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace brevane::docs::core::base::algorithm::ot {

// type() returns one of these, so code that holds an OtRange can tell which derived class to cast
// to.
enum class OtRangeType : int32_t { kEmpty = 0, kInsert = 1, kDelete = 2 };

class OtRange {
 public:
  // Virtual, so that deleting a derived range through an OtRange pointer also frees the text of an
  // insertion.
  virtual ~OtRange() = default;
  virtual OtRangeType type() const { return OtRangeType::kEmpty; }

 protected:
  // Protected, so that outside code cannot make a bare OtRange or assign through a base reference,
  // which would leave the text and positions behind.
  OtRange() = default;
  OtRange(const OtRange&) = default;
  OtRange& operator=(const OtRange&) = default;
};

// A change that has vanished.
class OtEmptyRange : public OtRange {};

class OtInsertRange : public OtRange {
 public:
  OtInsertRange(std::u16string text, int32_t index) : text_(std::move(text)), index_(index) {}

  OtRangeType type() const override { return OtRangeType::kInsert; }

  const std::u16string& text() const { return text_; }
  void set_text(std::u16string text) { text_ = std::move(text); }
  int32_t index() const { return index_; }
  void set_index(int32_t index) { index_ = index; }

 private:
  std::u16string text_;
  int32_t index_;
};

// Deletes [start_index, end_index).
class OtDeleteRange : public OtRange {
 public:
  // The bounds are stored as given, without a check of their order. Bounds 3 and 5 delete the two
  // units at 3 and 4.
  OtDeleteRange(int32_t start_index, int32_t end_index)
      : start_index_(start_index), end_index_(end_index) {}

  OtRangeType type() const override { return OtRangeType::kDelete; }

  int32_t start_index() const { return start_index_; }
  int32_t end_index() const { return end_index_; }

 private:
  int32_t start_index_;
  int32_t end_index_;
};

}  // namespace brevane::docs::core::base::algorithm::ot
