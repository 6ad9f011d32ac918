/*
 * Runs XML fragments through the word import by two routes, so that a test can compare them. Both
 * wrap the fragment in a root element that declares the namespaces and hand the bytes to an
 * XmlTreeWalker. One route picks a handler for each element as the walk meets it and reports
 * through a committer to the caller's observer; the other extracts the tree and maps the root's
 * first child straight into a message.
 */
#include "collab/ooxml/io/wordprocessing/importer/testing/element_walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/walker/xml_tree_walker.h"
#include "collab/ooxml/xmlns/xmlns_resolver.h"

namespace brevane::docs::ooxml::importer::doc::testing {
namespace {

std::string Fragment(std::string_view xml) {
  return std::string("<w:fragment ")
      .append(kFragmentNamespaces)
      .append(">")
      .append(xml)
      .append("</w:fragment>");
}

}  // namespace

void WalkElements(const ElementTable& table, std::string_view xml,
                  committer::ScopeObserver& observer, std::shared_ptr<MappedMessages> mapped) {
  // The committer does not own the observer, which outlives the walk.
  std::shared_ptr<committer::ScopeObserver> shared(&observer, [](committer::ScopeObserver*) {});
  auto committer = std::make_shared<DocumentCommitter>(
      std::make_shared<committer::SingleRootScopeObservers>(std::move(shared)));
  const FactoryState factory{
      .table = &table, .committer = committer, .revisions = true, .mapped = std::move(mapped)};
  const std::string document = Fragment(xml);
  XmlTreeWalker walker(
      nio::Buffer::Wrap(document.data(), static_cast<int64_t>(document.size())).AsSource());
  walker.RegisterContext(std::make_shared<PartContext>(nullptr, nullptr));
  const xmlns::WordXmlnsResolver resolver;
  // The lambda holds the walker, the resolver, the table and the factory state by reference, which
  // works because Walk runs before any of them leaves scope.
  walker.RegisterHandlerFactory([&](const StartEvent& event) -> HandlerPtr {
    const auto [prefix, local_name] = SplitNamespace(event.name());
    const XmlnsValue xmlns = resolver.Resolve(prefix, event.namespace_map());
    // The parent handler is asked first, so a handler it names for a child wins over the table's
    // row for the same element. With neither, the result is null.
    if (Handler* parent = walker.ChoosingHandler()) {
      if (HandlerPtr handler = parent->SpecificSubHandler(xmlns, local_name)) return handler;
    }
    const ElementEntry* row = table.Find(xmlns.full_ns, local_name);
    return row ? BuildRow(*row, factory) : nullptr;
  });
  EXPECT_TRUE(walker.Walk().ok());
}

void MapElement(std::string_view xml, google::protobuf::Message& message) {
  const std::string document = Fragment(xml);
  XmlTreeWalker walker(
      nio::Buffer::Wrap(document.data(), static_cast<int64_t>(document.size())).AsSource());
  const ErrorOr<TreeNodePtr> root = walker.ExtractRoot();
  // The check for children must come before front(). ASSERT_TRUE returns from the function, so on
  // failure nothing is mapped.
  ASSERT_TRUE(root.ok() && *root && !(*root)->children.empty());
  EXPECT_TRUE(
      rio::ImportMessage((*root)->children.front(), message, std::make_shared<ImportContext>()));
}

}  // namespace brevane::docs::ooxml::importer::doc::testing
