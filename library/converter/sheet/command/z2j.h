#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::command {

// z2j (command 13): the compressed revision in the text file at `src_path` (Base64 of zlib data,
// as a streamed chunk's `workbook` and `relatedSheet` hold it) printed as compact JSON to
// `dst_path`. 1005 when the source cannot be read, 1003 "not a compressed revision" for text that
// is not one, also when it would inflate past the limit; nothing is written then.
class Zlib2JsonConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

// The bytes that zlib data inflates to; 1003 for a stream that is damaged, cut short, followed by
// more bytes, or larger than `limit` (saying so).
ErrorOr<std::string> Inflate(std::string_view compressed, uint64_t limit);

}  // namespace brevane::docs::converter::sheet::command
