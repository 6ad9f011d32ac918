// Walks of XML fragments through the element handlers, without a package, and the plain mapping
// of a fragment to compare them with.
#pragma once

#include <google/protobuf/message.h>

#include <memory>
#include <string_view>

#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/scope.h"

namespace brevane::docs::ooxml::importer::doc::testing {

// The namespaces that the fragments may use: w, w14, w15 and r.
inline constexpr std::string_view kFragmentNamespaces =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )"
    R"(xmlns:w15="http://schemas.microsoft.com/office/word/2012/wordml" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// Walks `xml` inside a root element of its own through the handlers of `table`, as the part
// processor asks them, with revisions on. `observer` hears all that they write and submit; what
// it does not take reaches no one. The handlers share `mapped`, when given, as those of a factory
// do. Fails the test when the walk fails.
void WalkElements(const ElementTable& table, std::string_view xml,
                  committer::ScopeObserver& observer,
                  std::shared_ptr<MappedMessages> mapped = nullptr);

// Maps the first element of `xml` into `message` as the plain mapping does, without a part.
void MapElement(std::string_view xml, google::protobuf::Message& message);

}  // namespace brevane::docs::ooxml::importer::doc::testing
