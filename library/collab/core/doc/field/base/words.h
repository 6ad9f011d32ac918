// The words of a field instruction: runs of anything but U+0020. There is no quoting, so a value
// that may hold a space is percent-encoded by the kind that writes it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::core::doc::field {

using Words = std::span<const std::u16string_view>;

// All words of `text`, as views into it.
std::vector<std::u16string_view> StrSplitSkipEmpty(std::u16string_view text);

// The first word of `text` and, if there is more, the rest without the spaces around it.
std::vector<std::u16string_view> StrSplitAtMostTwoSkipEmpty(std::u16string_view text);

// `text`, or nothing when it holds an unpaired surrogate: fields treat such a text as empty.
std::u16string_view WellFormedOrEmpty(std::u16string_view text);

// Assembles an instruction from pieces, with one space between them.
class Builder {
 public:
  // A piece that is empty or malformed writes nothing, not even a space.
  Builder& Append(std::u16string_view piece);

  Builder& AppendSwitch(std::u16string_view name, std::u16string_view argument) {
    return Append(name).Append(argument);
  }

  // Adds spaces up to `length` code units; never cuts.
  Builder& FillLengthTo(size_t length);

  const std::u16string& U16String() const { return text_; }
  std::string U8String() const;
  size_t size() const { return text_.size(); }

 private:
  std::u16string text_;
};

}  // namespace brevane::docs::core::doc::field
