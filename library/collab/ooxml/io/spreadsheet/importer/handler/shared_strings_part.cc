#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/rio/hooks/observer_hooks.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr std::string_view kXmlSpace = "xml:space";

// Whether `item`, a child of `root`, is an item of the table in the root's own namespace.
bool IsItem(const TreeNode& root, const TreeNode& item) {
  const auto [prefix, local_name] = SplitNamespace(item.name);
  return local_name == "si" && prefix == root.prefix() && item.namespaces == root.namespaces;
}

// The text of an item that holds one plain text and nothing else, as the mapping reads it; null
// for any other item, which the mapping reads instead.
const std::string* PlainText(const TreeNode& item) {
  if (!item.attributes.empty() || item.children.size() != 1) return nullptr;
  const TreeNode& text = *item.children.front();
  const auto [prefix, local_name] = SplitNamespace(text.name);
  if (local_name != "t" || prefix != item.prefix() || text.namespaces != item.namespaces ||
      !text.children.empty()) {
    return nullptr;
  }
  for (const auto& [name, value] : text.attributes) {
    if (name != kXmlSpace) return nullptr;
  }
  return &text.text;
}

}  // namespace

CTSstHandler::CTSstHandler(std::shared_ptr<TreeNodeProcessor> processor)
    : processor_(std::move(processor)), hooks_(rio::HooksOf(model::CTRst::descriptor()->name())) {}

ErrorRef CTSstHandler::ProcessStartTag(const PartContextPtr& context, Extractor&,
                                       const StartEvent&) {
  import_context_ = std::make_shared<ImportContext>();
  import_context_->part_context = context;
  if (processor_) processor_->part_context = context;
  import_context_->tree_node_processor = processor_;
  rest_ = CopyElement(*node());
  // The items are there for the worksheets as they are read, also when the part breaks off.
  GetOrCreateWorkbookExtra(*context)->workbook_cache->shared_strings = message_;
  return {};
}

HandlerPtr CTSstHandler::SpecificSubHandler(const XmlnsValue&, std::string_view) {
  if (!child_) child_ = std::make_shared<Child>(*this);
  return child_;
}

ErrorRef CTSstHandler::Child::ProcessStartTag(const PartContextPtr&, Extractor& extractor,
                                              const StartEvent&) {
  table_.TakeChild(extractor.ExtractSub({}));
  return {};
}

void CTSstHandler::TakeChild(TreeNodePtr child) {
  // Once a child is left to the mapping of the root, so are the later ones, so that their order
  // is kept.
  if (!rest_->children.empty() || !IsItem(*rest_, *child)) {
    AppendChild(rest_, std::move(child));
    return;
  }
  if (TakePlainItem(child)) return;
  // The mapping of the whole part drops an item that does not map.
  if (!rio::Import(child, *message_->add_si(), import_context_)) {
    message_->mutable_si()->RemoveLast();
  }
}

bool CTSstHandler::TakePlainItem(TreeNodePtr& item) {
  const std::string* text = PlainText(*item);
  if (text == nullptr || hooks_.import_before.load(std::memory_order_acquire) != nullptr) {
    return false;
  }
  model::CTRst& plain = *message_->add_si();
  plain.mutable_t()->set_value(*text);
  // The hook that the mapping runs after an item it mapped, which reads the text's escapes.
  if (const rio::ObserveImportFunc after = hooks_.import_after.load(std::memory_order_acquire)) {
    ResultType result = ResultType::kSuccess;
    after(import_context_, result, item, plain);
    if (result != ResultType::kSuccess) {
      message_->mutable_si()->RemoveLast();
      return false;
    }
  }
  return true;
}

ErrorRef CTSstHandler::ProcessEndTag(const PartContextPtr&, Extractor&, const EndEvent&) {
  // The root's attributes and whatever is not an item before the last item, mapped as the whole
  // part is, after the items read so far.
  model::CTSst rest;
  (void)rio::Import(rest_, rest, import_context_);
  rest_.reset();
  for (model::CTRst& item : *rest.mutable_si()) *message_->add_si() = std::move(item);
  rest.clear_si();
  rest.mutable_si()->Swap(message_->mutable_si());
  *message_ = std::move(rest);
  return {};
}

}  // namespace brevane::docs::ooxml::importer::sheet
