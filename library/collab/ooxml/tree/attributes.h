#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::ooxml {

struct Attribute {
  std::string_view name;  // Qualified, as written: "w:val".
  std::string_view value;

  friend bool operator==(const Attribute&, const Attribute&) = default;
};

// The attributes of one element, in the order in which they were read or set, which is the order in
// which they are written. Namespace declarations are not among them.
//
// All names and values lie in one string, so that a typical element needs one allocation or none.
// The views handed out last until the next change; a view may be an argument of that change.
class Attributes {
 public:
  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = Attribute;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(const char* position) : position_(position) {}

    Attribute operator*() const {
      const std::string_view name = TextAt(position_);
      return {name, TextAt(name.data() + name.size())};
    }
    Iterator& operator++() {
      const std::string_view value = (**this).value;
      position_ = value.data() + value.size();
      return *this;
    }
    Iterator operator++(int) {
      const Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(Iterator, Iterator) = default;

   private:
    friend class Attributes;
    const char* position_ = nullptr;
  };

  Attributes() = default;
  Attributes(std::initializer_list<Attribute> attributes);

  std::optional<std::string_view> Find(std::string_view name) const {
    for (const Attribute attribute : *this) {
      if (attribute.name == name) return attribute.value;
    }
    return std::nullopt;
  }
  // The value; empty when the attribute is absent.
  std::string_view Get(std::string_view name) const { return Find(name).value_or(""); }
  bool Contains(std::string_view name) const { return Find(name).has_value(); }

  // Replaces the value where it stands, or adds the attribute at the end.
  void Set(std::string_view name, std::string_view value);
  // Adds the attribute unless it is present; returns whether it did.
  bool Insert(std::string_view name, std::string_view value);
  // Adds an attribute that the caller knows to be absent, without searching.
  void Append(std::string_view name, std::string_view value);
  // Returns whether the attribute was present.
  bool Erase(std::string_view name);
  void clear() { packed_.clear(); }

  bool empty() const { return packed_.empty(); }
  size_t size() const;  // Counts them.
  Iterator begin() const { return Iterator(packed_.data()); }
  Iterator end() const { return Iterator(packed_.data() + packed_.size()); }

  // The same attributes in the same order.
  friend bool operator==(const Attributes&, const Attributes&) = default;

 private:
  // Each text is preceded by its length: one byte, or kLongText and then a size_t.
  static constexpr uint8_t kLongText = 0xFF;

  static std::string_view TextAt(const char* position) {
    size_t size = static_cast<uint8_t>(*position++);
    if (size == kLongText) [[unlikely]] {
      std::memcpy(&size, position, sizeof size);
      position += sizeof size;
    }
    return {position, size};
  }

  void AppendText(std::string_view text);
  bool Holds(std::string_view text) const;
  // Puts `packed` in place of the attribute `name`; false when there is none.
  bool Replace(std::string_view name, std::string_view packed);

  std::string packed_;
};

}  // namespace brevane::docs::ooxml
