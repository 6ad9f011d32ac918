#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// convert_ooxml (command 6): a legacy word file or an encrypted package at `src_path` becomes a
// plain package at `dst_path`. Succeeds only when this job wrote `dst_path`; 1084 "convert ooxml
// file not exists" when the conversion produced nothing.
class ConvertOOXMLConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::command
