#pragma once

#include <cstdint>

namespace brevane::docs::ooxml {

// What kind of file an import reads, whatever the document kind it becomes.
enum class ImportFileType : int32_t {
  kUnknown = 0,
  kDocx = 1,
  kXlsx = 2,
  kPptx = 3,
  kHtml = 4,
  kTxt = 5,
  kLegacy03 = 6,  // .doc, .xls or .ppt
  kCsv = 7,
  kMarkdown = 8,
};

}  // namespace brevane::docs::ooxml
