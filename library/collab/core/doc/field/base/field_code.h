#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/base/field_type.h"

namespace brevane::docs::core::doc::field {

// One field, read according to its kind. Nothing here fails: a malformed instruction gives a field
// that is not valid, and a text that is not well-formed Unicode counts as empty. A field owns its
// texts, and may be read from several threads while nobody changes it.
class FieldCode {
 public:
  virtual ~FieldCode() = default;

  virtual FieldType Type() const = 0;

  // The instruction as the kind writes it back, in UTF-8.
  virtual std::string Code() const = 0;

  // The text that the reader sees, in UTF-8.
  virtual std::string Result() const;

  virtual bool IsFeatureView() const { return false; }

  // Whether the instruction was well formed for its kind.
  virtual bool IsValid() const { return true; }

  // The whole field from Code() and Result(), always with a separator.
  std::u16string FullText() const;

  // The whole field with its private parts masked.
  virtual std::u16string ConfusedFullText() const = 0;

  // Whether the decoded field had a separator of its own.
  bool has_separate() const { return has_separate_; }
  void set_has_separate(bool has_separate) { has_separate_ = has_separate; }

 protected:
  explicit FieldCode(std::u16string_view result) : result_(result) {}

  // The result as it stood in the field.
  const std::u16string& result_text() const { return result_; }

 private:
  std::u16string result_;
  bool has_separate_ = false;
};

}  // namespace brevane::docs::core::doc::field
