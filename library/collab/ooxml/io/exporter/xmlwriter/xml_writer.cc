#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"

#include <algorithm>
#include <vector>

namespace brevane::docs::ooxml::exporter {
namespace {

// What is gathered before the sink gets it.
constexpr size_t kWriteSize = 64 << 10;

// The end of the first piece of `text` of at most `size` bytes that does not cut a UTF-8
// character, so that no piece begins inside one.
size_t CharacterEnd(std::string_view text, size_t size) {
  size_t end = size;
  while (end > size - 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

ErrorRef WriteBytes(const nio::Sink& sink, std::string_view bytes) {
  nio::Buffer buffer;
  buffer.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  return nio::WriteAll(sink, buffer, buffer.Size()).error;
}

// The first failure of the two steps.
ErrorRef CloseAfter(ErrorRef written, const nio::Sink& sink) {
  ErrorRef closed = sink.Close().error;
  return written ? std::move(written) : std::move(closed);
}

ErrorOr<nio::Sink> OpenEntry(const nio::FileSystem& file_system, std::string_view location) {
  return file_system.OpenWrite(EntryPath(location), {.write_mode = nio::WriteMode::kTruncate});
}

}  // namespace

ErrorRef XmlWriter::Write(const TreeNode& root) {
  ErrorRef error = WriteImpl(root, true);
  return CloseAfter(error ? std::move(error) : Drain(), sink_);
}

ErrorRef XmlWriter::WriteImpl(const TreeNode& node, bool root) {
  if (pending_.size() >= kWriteSize) RETURN_IF_ERROR(Drain());
  if (node.name.empty()) {
    // Markup written before goes out as it stands, in pieces, never copied whole.
    RETURN_IF_ERROR(Drain());
    for (std::string_view markup = node.text; !markup.empty();) {
      const size_t end = std::min(markup.size(), kWriteSize);
      RETURN_IF_ERROR(WriteBytes(sink_, markup.substr(0, end)));
      markup.remove_prefix(end);
    }
    return {};
  }
  if (OpenElement(pending_, node, root)) return {};
  for (const TreeNodePtr& child : node.children) RETURN_IF_ERROR(WriteImpl(*child, false));
  // A long text goes out in pieces, so that it is never held twice over.
  std::string_view text = node.text;
  while (text.size() > kWriteSize) {
    const size_t end = CharacterEnd(text, kWriteSize);
    XmlStringEscape(pending_, text.substr(0, end));
    text.remove_prefix(end);
    RETURN_IF_ERROR(Drain());
  }
  XmlStringEscape(pending_, text);
  pending_.append("</").append(node.name) += '>';
  return {};
}

ErrorRef XmlWriter::Drain() {
  ErrorRef error = WriteBytes(sink_, pending_);
  pending_.clear();
  return error;
}

ErrorRef GeneratorPartContent(const nio::FileSystem& file_system, std::string_view location,
                              const TreeNode& root) {
  ASSIGN_OR_RETURN(const nio::Sink sink, OpenEntry(file_system, location));
  return XmlWriter(sink).Write(root);
}

ErrorRef WritePartBytes(const nio::FileSystem& file_system, std::string_view location,
                        std::string_view bytes) {
  ASSIGN_OR_RETURN(const nio::Sink sink, OpenEntry(file_system, location));
  return CloseAfter(WriteBytes(sink, bytes), sink);
}

nio::Path EntryPath(std::string_view location) {
  return nio::Path(location.substr(location.starts_with('/') ? 1 : 0));
}

}  // namespace brevane::docs::ooxml::exporter
