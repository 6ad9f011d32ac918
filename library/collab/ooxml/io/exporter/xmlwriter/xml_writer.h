// Writes element trees as compact UTF-8 XML, with no whitespace between tags.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/ooxml/tree/markup.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::exporter {

inline constexpr std::string_view kXmlDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The markup helpers, which the mapping writes with too.
using ooxml::AppendMarkup;
using ooxml::HoldsReferences;
using ooxml::IsInvalidXmlChar;
using ooxml::IsReferenceAttribute;
using ooxml::WriteData;
using ooxml::XmlStringEscape;

// Names are written as they are, and an element's text after its children. Only the `namespaces` of
// the root are declared; a declaration further down is an attribute. A node without a name is
// markup written before, such as by AppendMarkup: its text is written as it stands.
class XmlWriter {
 public:
  explicit XmlWriter(nio::Sink sink) : sink_(std::move(sink)), pending_(kXmlDeclaration) {}

  // Writes the document and closes the sink, also after a failure. Call it once.
  ErrorRef Write(const TreeNode& root);

 private:
  ErrorRef WriteImpl(const TreeNode& node, bool root);
  ErrorRef Drain();

  nio::Sink sink_;
  std::string pending_;
};

// Each makes the entry of an archive for the part at `location`: from a tree, or from its bytes.
ErrorRef GeneratorPartContent(const nio::FileSystem& file_system, std::string_view location,
                              const TreeNode& root);
ErrorRef WritePartBytes(const nio::FileSystem& file_system, std::string_view location,
                        std::string_view bytes);

// The path in the archive of the part at `location`.
nio::Path EntryPath(std::string_view location);

}  // namespace brevane::docs::ooxml::exporter
