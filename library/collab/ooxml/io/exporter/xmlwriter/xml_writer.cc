#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brevane::docs::ooxml::exporter {
namespace {

// What is gathered before the sink gets it.
constexpr size_t kWriteSize = 64 << 10;

// The first byte of U+FFFE and U+FFFF.
constexpr char kNonCharacterLead = '\xEF';

constexpr std::array<bool, 256> kNeedsCare = [] {
  std::array<bool, 256> table{};
  for (size_t c = 0; c < 0x20; ++c) table[c] = true;
  for (const char c : {'"', '&', '\'', '<', '>', kNonCharacterLead}) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

// Parsers turn a literal carriage return into a line feed, and in an attribute all whitespace into
// spaces. Empty for a byte that is dropped.
std::string_view Replacement(char c, bool in_attribute) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      return "&#13;";
    case '\n':
      return in_attribute ? "&#10;" : "\n";
    case '\t':
      return in_attribute ? "&#9;" : "\t";
    default:
      return {};
  }
}

void Escape(std::string& out, std::string_view text, bool in_attribute) {
  size_t done = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!kNeedsCare[static_cast<unsigned char>(text[i])]) continue;
    size_t length = 1;
    if (text[i] == kNonCharacterLead) {
      length = 3;
      const std::string_view character = text.substr(i, length);
      if (character != "\xEF\xBF\xBE" && character != "\xEF\xBF\xBF") continue;
    }
    out.append(text.substr(done, i - done)).append(Replacement(text[i], in_attribute));
    done = i + length;
  }
  out.append(text.substr(done));
}

// The end of the first piece of `text` of at most `size` bytes that does not cut a UTF-8
// character, so that no piece begins inside one.
size_t CharacterEnd(std::string_view text, size_t size) {
  size_t end = size;
  while (end > size - 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

void DeclareNamespaces(std::string& out, const TreeNode& root) {
  for (const NamespaceBinding& binding : *root.namespaces) {
    const std::string name = binding.prefix.empty() ? "xmlns" : "xmlns:" + binding.prefix;
    if (!root.attributes.Contains(name)) WriteData(out, name, binding.uri);
  }
}

// Writes the start tag of `node`, or all of it when it has no content or is markup written before;
// answers whether that was all.
bool OpenElement(std::string& out, const TreeNode& node, bool root) {
  if (node.name.empty()) {
    out += node.text;
    return true;
  }
  out += '<';
  out += node.name;
  for (const Attribute attribute : node.attributes) WriteData(out, attribute.name, attribute.value);
  if (root && node.namespaces) DeclareNamespaces(out, node);
  if (node.children.empty() && node.text.empty()) {
    out += "/>";
    return true;
  }
  out += '>';
  return false;
}

// The text and the end tag of an element that OpenElement left open.
void CloseElement(std::string& out, const TreeNode& node) {
  XmlStringEscape(out, node.text);
  out.append("</").append(node.name) += '>';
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

void XmlStringEscape(std::string& out, std::string_view text) { Escape(out, text, false); }

void WriteData(std::string& out, std::string_view name, std::string_view value) {
  out.append(" ").append(name).append("=\"");
  Escape(out, value, true);
  out += '"';
}

ErrorRef XmlWriter::Write(const TreeNode& root) {
  ErrorRef error = WriteImpl(root, true);
  return CloseAfter(error ? std::move(error) : Drain(), sink_);
}

void AppendMarkup(std::string& out, const TreeNode& element) {
  if (OpenElement(out, element, false)) return;
  for (const TreeNodePtr& child : element.children) AppendMarkup(out, *child);
  CloseElement(out, element);
}

bool IsReferenceAttribute(std::string_view name) {
  return name.starts_with("r:") || name == "o:relid";
}

// With a stack of its own, since a part may nest deeper than the call stack reaches.
bool HoldsReferences(const TreeNode& element) {
  std::vector<const TreeNode*> pending = {&element};
  while (!pending.empty()) {
    const TreeNode& node = *pending.back();
    pending.pop_back();
    for (const auto [name, value] : node.attributes) {
      if (IsReferenceAttribute(name)) return true;
    }
    for (const TreeNodePtr& child : node.children) pending.push_back(child.get());
  }
  return false;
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
