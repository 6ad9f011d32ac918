#include "collab/ooxml/io/html/document/html_node_doc_context.h"

namespace brevane::docs::ooxml::importer::doc {

HtmlNodeDocContext::HtmlNodeDocContext() : id_resolver(std::make_shared<GlobalIDResolver>()) {}

HtmlNodeDocContext::~HtmlNodeDocContext() = default;

std::vector<std::pair<std::string_view, std::unique_ptr<google::protobuf::Message>>>
HtmlNodeDocContext::DocumentParts() const {
  return {};
}

}  // namespace brevane::docs::ooxml::importer::doc
