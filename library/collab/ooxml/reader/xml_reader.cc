/*
 * Turns a string, buffer, file or open source into a tree: the other readers convert their input
 * step by step and end in ReadXmlFromSource, which builds the tree from the event stream.
 */
#include "collab/ooxml/reader/xml_reader.h"

#include <utility>

#include "bedrock/nio/device/scoped.h"
#include "bedrock/nio/local/local_file_system.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/tree_builder.h"

namespace brevane::docs::ooxml {

ErrorOr<TreeNodePtr> ReadXmlFromSource(nio::Source source, std::string_view part) {
  importer::EventStream stream(std::move(source), part);
  TreeNodePtr root = importer::TreeBuilder().ReadRoot(stream);
  // Asked only after ReadRoot, which reads past the root's end, so junk there gives an error
  // instead of the finished tree.
  RETURN_IF_ERROR(stream.error());
  return root;
}

ErrorOr<TreeNodePtr> ReadXmlFromBuffer(const nio::Buffer& buffer) {
  return ReadXmlFromSource(buffer.AsSource());
}

ErrorOr<TreeNodePtr> ReadXmlFromString(std::string_view xml) {
  return ReadXmlFromBuffer(nio::Buffer::Wrap(xml.data(), std::ssize(xml)));
}

ErrorOr<TreeNodePtr> ReadXmlFromFile(const nio::FileSystem& file_system, std::string_view path) {
  ASSIGN_OR_RETURN(nio::Source source, nio::Scoped(file_system.OpenRead(nio::Path(path))));
  return ReadXmlFromSource(std::move(source), path);
}

ErrorOr<TreeNodePtr> ReadXmlFromFile(std::string_view path) {
  return ReadXmlFromFile(nio::GetLocalFileSystem(), path);
}

}  // namespace brevane::docs::ooxml
