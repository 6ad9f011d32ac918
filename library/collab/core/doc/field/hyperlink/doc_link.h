// A link to a document of the suite.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"

namespace brevane::docs::core::doc::field {

class DocLinkFieldCode final : public HyperlinkFieldCode {
 public:
  DocLinkFieldCode(const HyperlinkWords& code, std::u16string_view result);
  DocLinkFieldCode(std::u16string_view code, std::u16string_view result)
      : DocLinkFieldCode(HyperlinkWords(code), result) {}

  DocLinkFieldCode(std::string_view file_url, std::string_view file_name, FileExtType ext,
                   FieldLayoutType layout);

  // The link, or else the file's address.
  std::string Link() const override;

  // The result, or else the file's name.
  std::string Text() const override;

  std::string file_url() const;
  std::string file_name() const;

  void SetFileUrl(std::u16string_view url);
  void SetFileId(std::u16string_view id);
};

}  // namespace brevane::docs::core::doc::field
