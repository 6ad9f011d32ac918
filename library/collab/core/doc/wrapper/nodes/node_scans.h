// The place-holder scans that several node kinds share.
#pragma once

#include <cstdint>
#include <string_view>

#include "collab/core/doc/wrapper/nodes/doc_node.h"

namespace brevane::docs::core {

// How a section, a table cell or a sub-story cuts its text into blocks.
struct BlockScan {
  // Names the kind in the log lines; empty logs nothing.
  std::string_view owner;
  // Paragraph entries marked as place-holders are stepped over, and a paragraph must end inside
  // the owner.
  bool strict_paragraphs = true;
  // A table whose range cannot be found drops every block found, instead of ending the scan.
  bool drop_on_bad_table = false;
};

// The paragraphs, tables and block-level content-control starts of [from, to).
NodeList ScanBlocks(const DocumentRef& document, int64_t from, int64_t to, int64_t owner_end,
                    const BlockScan& scan);

// Whether the character at `pos` opens a content control of `level`.
bool IsSdtStartOfLevel(const doc::Document& document, int64_t pos, model::STSdtType level);

}  // namespace brevane::docs::core
