#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// query (command 3): rebuilds the document of the model file at `src_path` and answers, as the
// response's data, the URLs of its pictures and the ids of its linked attachments (references into
// the imported package are not attachments), once each with `res_filter_switch`. With `uid_path`,
// writes the ids of the document's users there, one a line in ascending order, and an empty file
// when it has none (1091 when the file cannot be written).
class WordQueryConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

// att (command 5): the ids that the document's ATTACHMENT fields name, in document order, as the
// response's attachment mappings.
class AttConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::command
