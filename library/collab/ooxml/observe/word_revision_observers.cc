// Dates and authors of revisions and comments, text box ids, and the subtrees that the word element
// handlers import in place of the mapping.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/wrappers.pb.h>

#include "bedrock/logging/log.h"
#include "collab/core/base/timeutil/time_util.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/base/revision_collector.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml {

inline constexpr std::string_view kContentId = "contentId";

namespace observe {
namespace {

constexpr Logger kLogger{"Observers"};
// The reason recorded with content that the element handlers could not take.
constexpr std::string_view kLeftOut = "[left out]";

using google::protobuf::Message;
using google::protobuf::StringValue;

// The text field `name` of a message whose type is known only at run time; null when it has none
// or it is not set.
StringValue* FindText(Message& message, std::string_view name) {
  const google::protobuf::FieldDescriptor* field =
      message.GetDescriptor()->FindFieldByName(std::string(name));
  if (!field || field->is_repeated() || field->message_type() != StringValue::descriptor()) {
    return nullptr;
  }
  const google::protobuf::Reflection* reflection = message.GetReflection();
  if (!reflection->HasField(message, field)) return nullptr;
  return static_cast<StringValue*>(reflection->MutableMessage(&message, field));
}

// The names to write for the authors: the package's table, or those the job registered.
const StringMap<std::string>* AuthorNames(const exporter::PackageContext& package) {
  const auto authors = package.GetExtra<AuthorTableExtra>(ExtraType::kRevisionAuthors);
  if (authors && authors->value) return &*authors->value;
  const auto collector =
      FindCollector<exporter::doc::RevisionCollector>(package.collectors, CollectorType::kRevision);
  return collector ? &collector->authors() : nullptr;
}

// Writes the name that the job gives for the author of `revision`, where it gives one.
void RenameAuthor(const ExportContext& context, Message& revision) {
  StringValue* author = FindText(revision, "author");
  if (!author || author->value().empty() || !context.part_context) return;
  const StringMap<std::string>* authors = AuthorNames(*context.part_context->package_context());
  if (!authors) return;
  if (const auto found = authors->find(author->value()); found != authors->end()) {
    author->set_value(found->second);
  }
}

// The hooks of CTTrackChange also serve the revisions and comments that extend it.
bool ExportRevision(const std::shared_ptr<ExportContext>& context, bool&, Message& revision,
                    TreeNodePtr&) {
  if (StringValue* date = FindText(revision, "date")) {
    date->set_value(core::timeutil::StringToDate(date->value(), 0));
  }
  RenameAuthor(*context, revision);
  return false;
}

// The range marks of a move name its author as its changes do. Their dates travel as they were
// read.
bool ExportMoveRange(const std::shared_ptr<ExportContext>& context, bool&,
                     model::CTMoveBookmark& range, TreeNodePtr&) {
  RenameAuthor(*context, range);
  return false;
}

bool ImportRevision(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr&, Message& revision) {
  if (StringValue* date = FindText(revision, "date")) {
    date->set_value(core::timeutil::DateToTimestampStr(date->value(), 0));
  }
  return false;
}

// The handlers of the text box's content find its id on the v:textbox element.
bool ImportTextbox(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node,
                   model::CTTextbox& textbox) {
  if (!HasImportSource(*context)) return false;
  const auto& package = context->part_context->GetPackageContext();
  if (!package) return false;
  std::string id = package->global_id_resolver().GenerateIoUniqueId();
  if (node) node->attributes.Insert(kContentId, id);
  textbox.mutable_content_id()->set_value(std::move(id));
  return false;
}

// The content goes to the element handlers of the import, such as the word importer's, not into
// the message; where they have none for it, as a presentation's or a workbook's have none for the
// text of an equation, the message keeps it. Without handlers (a drawing's fallback, whose text
// boxes take the drawing's content) it is left out.
template <typename T>
bool HandOver(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node, T&) {
  if (!context->tree_node_processor || !node) return true;
  if (!context->tree_node_processor->Handles(*node)) return false;
  // A failure of the handlers, such as boxes nested too deeply, costs only this content.
  if (const ErrorRef error = (*context->tree_node_processor)(node)) {
    kLogger.W("{} left out: {}", node->name, error);
    context->AddErrorNode(node, kLeftOut);
  }
  return true;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTTrackChange",
     .import_after = rio::MakeObserveImportFunc<ImportRevision>(),
     .export_before = rio::MakeObserveExportFunc<ExportRevision>()},
    {.type = "CTMoveBookmark", .export_before = rio::MakeObserveExportFunc<ExportMoveRange>()},
    {.type = "CTTextbox", .import_before = rio::MakeObserveImportFunc<ImportTextbox>()},
    {.type = "CTTxbxContentWml",
     .import_before = rio::MakeObserveImportFunc<HandOver<model::CTTxbxContentWml>>()},
    {.type = "CTTextShdM",
     .import_before = rio::MakeObserveImportFunc<HandOver<model::CTTextShdM>>()},
};

}  // namespace

HookTable WordRevisionObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
