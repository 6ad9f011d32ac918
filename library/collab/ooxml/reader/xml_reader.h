// Reads a whole XML document into a tree. For large parts see walker/xml_tree_walker.h.
//
// Unreadable or malformed input is an error (see EventStream::error). Input that merely ends
// between two tokens is not: without any element it gives a null tree, otherwise the tree up to
// there, whose root is not `closed`.
#pragma once

#include <string_view>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml {

// Leaves the source open. `part` names it in the warnings of its encoding (see EventStream).
ErrorOr<TreeNodePtr> ReadXmlFromSource(nio::Source source, std::string_view part = {});
// Consumes the buffer.
ErrorOr<TreeNodePtr> ReadXmlFromBuffer(const nio::Buffer& buffer);
ErrorOr<TreeNodePtr> ReadXmlFromString(std::string_view xml);
ErrorOr<TreeNodePtr> ReadXmlFromFile(const nio::FileSystem& file_system, std::string_view path);
// From the local file system.
ErrorOr<TreeNodePtr> ReadXmlFromFile(std::string_view path);

}  // namespace brevane::docs::ooxml
