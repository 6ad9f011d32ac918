// Writes element trees as compact UTF-8 XML, with no whitespace between tags.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::exporter {

inline constexpr std::string_view kXmlDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

// The control characters that XML cannot hold.
constexpr bool IsInvalidXmlChar(char c) {
  return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Appends `text` as character data that a parser reads back unchanged, less what XML cannot hold:
// control characters, U+FFFE and U+FFFF.
void XmlStringEscape(std::string& out, std::string_view text);
// Appends ` name="value"`, of which the same holds.
void WriteData(std::string& out, std::string_view name, std::string_view value);

// Appends `element` and its descendants as XmlWriter writes them below the root.
void AppendMarkup(std::string& out, const TreeNode& element);

// Whether an attribute so named refers to a relationship of its part ("r:id", "o:relid"): the
// package writer leaves out those whose targets it did not write.
bool IsReferenceAttribute(std::string_view name);
// Whether `element` or an element inside it has such an attribute. Markup written before the
// targets are known must hold none.
bool HoldsReferences(const TreeNode& element);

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
