/*
 * Turns the parts of a presentation package into model mutations or cached messages. The element
 * table at the end pairs root names with handler builders; a handler reads its part through
 * ReadPartTree at the start tag, and the mapped message reaches an End or Keep function at the end
 * tag. Theme, property, table style and view parts go to the committer at once, while ink, diagram
 * and chart parts wait in the presentation cache, the state that these functions share. A page's
 * shape tree must be cut out and walked before the rest of the page is mapped. Legacy VML drawings
 * skip the mapping and save their pictures during the start tag.
 */
#include "collab/ooxml/io/presentation/importer/part_handlers.h"

#include <string>
#include <string_view>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/slide/mutation/presentation_mutations.h"
#include "collab/core/slide/mutation/theme_mutations.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/presentation/importer/shape_tree.h"
#include "collab/ooxml/io/presentation/importer/shapes.h"
#include "collab/ooxml/io/presentation/importer/slide_import_command.h"
#include "collab/ooxml/io/presentation/importer/tree_names.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

using core::slide::SlideImportCommand;

// Takes the page's shape tree out of `root`, packs it and keeps its mutations under the page's id.
ErrorRef PackPageShapeTree(const TreeNodePtr& root,
                           const std::shared_ptr<ImportContext>& import_context,
                           const PartContextPtr& context) {
  // A part without a tree, p:cSld or p:spTree succeeds and saves nothing, whereas a shape tree
  // that preprocessing empties still saves an empty list under the page's id.
  if (!root) return {};
  const TreeNodePtr* common = FindChild(*root, kPresentationNs, "cSld");
  if (!common) return {};
  std::vector<TreeNodePtr>& children = (*common)->children;
  const TreeNodePtr* found = FindChild(**common, kPresentationNs, "spTree");
  if (!found) return {};
  // The copy keeps the node alive: `found` points into `children`, and the erase below invalidates
  // it.
  TreeNodePtr shape_tree = *found;
  // The index comes from pointer arithmetic, so FindChild must return the address of the vector's
  // own element: a shape tree that is the third child gives 2 and erases begin() + 2.
  children.erase(children.begin() + (found - children.data()));
  shape_tree = import_context->Preprocess(std::move(shape_tree));

  // The pictures of SVG extensions become image resources of the presentation.
  import_context->AddIdProcessor(
      IdProcessorType::kImportBlip, [context](const std::string& id) -> std::string {
        const std::string location = context->GetReferenceLocation(id);
        const auto cache = GetPresentationCache(context);
        return cache->CacheResId(location, ResourceType::ResourceType_image, *context);
      });
  const std::string page_id = context->PartGlobalID();
  core::MutationList mutations;
  if (shape_tree) {
    // An error leaves here before the save, so a page whose shapes cannot be held leaves no
    // partial list in the cache.
    ASSIGN_OR_RETURN(mutations, WalkShapeTree(context, import_context, page_id, shape_tree));
  }
  GetPresentationCache(context)->SaveShapeTreeMutations(page_id, std::move(mutations));
  return {};
}

// Wraps one mutation in a command of its own. The result is always empty, which lets an end tag
// return the call directly.
template <typename Mutation, typename... Args>
ErrorRef CommitOne(PresentationCommitter& committer, Args&&... args) {
  auto command = std::make_shared<SlideImportCommand>();
  command->AppendMutation(std::make_shared<Mutation>(std::forward<Args>(args)...));
  committer.Commit(std::move(command));
  return {};
}

}  // namespace

ErrorOr<TreeNodePtr> ReadPartTree(const PartContextPtr& context, Extractor& extractor,
                                  const std::shared_ptr<TreeNodeProcessor>& processor,
                                  bool shape_tree, std::shared_ptr<ImportContext>& import_context) {
  // A fresh context for the part goes back through the out parameter, because the handler later
  // maps the remaining tree with this same context, id processor included.
  import_context = std::make_shared<ImportContext>();
  import_context->part_context = context;
  if (processor) processor->part_context = context;
  import_context->tree_node_processor = processor;
  import_context->document_kind = DocumentKind::kPresentation;
  TreeNodePtr tree = extractor.ExtractSub({});
  // This runs before the tree is returned, so the caller's mapping no longer meets the shapes. On
  // failure the caller gets no tree and maps nothing.
  if (shape_tree) RETURN_IF_ERROR(PackPageShapeTree(tree, import_context, context));
  return tree;
}

// Takes the theme elements out of `theme` by move, so the caller must not count on them
// afterwards; the name is copied.
void CommitTheme(PresentationCache& cache, PresentationCommitter& committer, std::string id,
                 model::CTOfficeStyleSheet& theme) {
  // Must come before `id` is moved into the mutation data below.
  cache.AddTheme(id);
  core::slide::mutation_pb::AddThemeMutationData data;
  data.set_type(core::slide::mutation_pb::Type_add_theme);
  data.set_theme_id(std::move(id));
  data.set_theme_name(theme.name().value());
  *data.mutable_theme_elements() = std::move(*theme.mutable_theme_elements());
  static_cast<void>(CommitOne<core::slide::AddThemeMutation>(committer, std::move(data)));
}

ErrorRef EndTheme(const PartContextPtr& context,
                  const std::shared_ptr<model::CTOfficeStyleSheet>& theme,
                  PresentationCommitter& committer) {
  CommitTheme(*GetPresentationCache(context), committer, context->PartGlobalID(), *theme);
  return {};
}

ErrorRef EndPresentationProperties(const PartContextPtr&,
                                   const std::shared_ptr<model::CTPresentationProperties>& message,
                                   PresentationCommitter& committer) {
  // The mutation takes its messages by position: presentation properties first, table styles
  // second, view properties third. The callers here fill one place and pass null for the other
  // four.
  return CommitOne<core::slide::SetPresentationPropertiesMutation>(committer, message, nullptr,
                                                                   nullptr, nullptr, nullptr);
}

ErrorRef EndTableStyles(const PartContextPtr&,
                        const std::shared_ptr<model::CTTableStyleList>& message,
                        PresentationCommitter& committer) {
  return CommitOne<core::slide::SetPresentationPropertiesMutation>(committer, nullptr, message,
                                                                   nullptr, nullptr, nullptr);
}

ErrorRef EndViewProperties(const PartContextPtr&,
                           const std::shared_ptr<model::CTViewProperties>& message,
                           PresentationCommitter& committer) {
  // The outline view's slides are named by relationship ids of this part, which mean nothing in
  // the model.
  if (message->has_outline_view_pr()) message->mutable_outline_view_pr()->clear_sld_lst();
  return CommitOne<core::slide::SetPresentationPropertiesMutation>(committer, nullptr, nullptr,
                                                                   message, nullptr, nullptr);
}

// The template is defined in this source file, so the instantiations come from the handlers that
// the element table below names. A use from another source file with a new T would not link
// without an instantiation here.
template <typename T>
ErrorRef KeepReferencedPart(const PartContextPtr& context, const std::shared_ptr<T>& message,
                            PresentationCommitter&) {
  GetPresentationCache(context)->SaveReferencedPart<T>(context->PartGlobalID(), message);
  return {};
}

template <typename T>
ErrorRef KeepChartStylePart(const PartContextPtr& context, const std::shared_ptr<T>& message,
                            PresentationCommitter&) {
  const PartPtr& part = context->part();
  // The referrer is a weak link. If the chart is gone, or the part was reached without one, the
  // message is dropped without an error.
  const PartPtr chart = part ? part->referrer.lock() : nullptr;
  if (!chart) return {};
  // A chart's style, color style and theme override can all be saved under this one id; the calls
  // differ in T.
  GetPresentationCache(context)->SaveReferencedPart<T>(
      context->PartGlobalIDByLocation(chart->location), message);
  return {};
}

namespace {

// Names are compared by namespace id, so a document may bind these namespaces to other prefixes.
constexpr NamespaceId kVmlNs = NamespaceIdOfPrefix("v");
constexpr NamespaceId kVmlOfficeNs = NamespaceIdOfPrefix("o");
constexpr NamespaceId kRelationshipsNs = NamespaceIdOfPrefix("r");

// The value of the element's attribute of that namespace and local name, whatever its prefix;
// empty when it has none.
std::string_view AttributeOf(const TreeNode& node, NamespaceId ns, std::string_view local_name) {
  if (!node.namespaces) return {};
  for (const Attribute attribute : node.attributes) {
    const auto [prefix, local] = SplitNamespace(attribute.name);
    // An attribute without a prefix belongs to no namespace in XML, even under a default
    // namespace, so it cannot match. With x bound to the Office namespace, x:relid matches just as
    // o:relid does.
    if (local != local_name || prefix.empty()) continue;
    const NamespaceBinding* binding = node.namespaces->Find(prefix);
    if (binding && binding->id == ns) return attribute.value;
  }
  return {};
}

// The relationship of a VML shape's picture: o:relid as Office writes it, or r:id.
std::string_view PictureRelationship(const TreeNode& shape) {
  const TreeNodePtr* image = FindChild(shape, kVmlNs, "imagedata");
  if (!image || !*image) return {};
  const std::string_view relid = AttributeOf(**image, kVmlOfficeNs, "relid");
  return relid.empty() ? AttributeOf(**image, kRelationshipsNs, "id") : relid;
}

}  // namespace

ErrorRef VmlDrawingHandler::ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                                            const StartEvent&) {
  // The walk holds raw pointers into this tree and views of its attributes, so the tree must
  // outlive the loop.
  const TreeNodePtr tree = extractor.ExtractSub({});
  const auto extra = GetOrCreateSlideExtra(*context);
  if (!tree || !extra) return {};
  // Shapes may stand in groups; the walk keeps its own stack, however deep they nest.
  std::vector<const TreeNode*> pending = {tree.get()};
  while (!pending.empty()) {
    // The reference is to the tree node, not to the stack's slot, so it stays valid through the
    // pop and the pushes below.
    const TreeNode& node = *pending.back();
    pending.pop_back();
    // Children are pushed before the shape test, so elements that are not shapes are still
    // searched. The last child is visited first: siblings A and B are handled as B, then A, which
    // sets the order of saves when ids repeat.
    for (const TreeNodePtr& child : node.children) {
      if (child) pending.push_back(child.get());
    }
    if (!IsElement(node, kVmlNs, "shape")) continue;
    const std::string_view relationship = PictureRelationship(node);
    if (relationship.empty()) continue;
    const PartPtr picture = context->FindReferencePart(relationship);
    if (!picture || picture->external) continue;
    // Empty where the package cannot give the file: the object then tells of it by its part.
    std::string location = context->GetReferenceLocation(relationship);
    // The object names its shape by the id that Office gives both; o:spid where one is written.
    for (const std::string_view id :
         {node.attributes.Get("id"), AttributeOf(node, kVmlOfficeNs, "spid")}) {
      // A shape with id "a" and o:spid "b" gets two entries for the same picture, which is why
      // `location` is copied and not moved; an absent id adds none.
      if (!id.empty()) {
        extra->cache().SaveLegacyPicture(context->PartLocation(), id,
                                         {.location = location, .part = picture->location});
      }
    }
  }
  return {};
}

ErrorRef KeepChartSpace(const PartContextPtr& context,
                        const std::shared_ptr<model::CTChartSpace>& message,
                        PresentationCommitter& committer) {
  const PartPtr& part = context->part();
  const auto& package = context->GetPackageContext();
  // The mapping has made the link's relationship id the location of its target.
  const std::string& location = message->external_data().id().value();
  constexpr Logger kLog{"PresentationImporter"};
  constexpr std::string_view kLinkLeftOut =
      "the link to it is left out and the chart keeps the values that it shows";
  // An absent link also reads as an empty location, so the presence test is what tells a lost
  // workbook from a chart that never had one.
  if (message->has_external_data() && location.empty()) {
    // Its relationship is not the chart's, or leads to no part that the package holds.
    kLog.W("the chart {} takes its data from a workbook that the package does not hold; {}",
           context->PartLocation(), kLinkLeftOut);
    message->clear_external_data();
  } else if (part && package && message->has_external_data()) {
    // The relationship id is gone from the message by now, so the target is found by computing
    // each target's location again and comparing. The first match decides: a workbook inside the
    // package keeps its link, an external or missing one loses it. If nothing matches, the link
    // stays as it is.
    for (const PartPtr& target : part->targets) {
      if (!target || package->ResourceLocation(target->location, target->external) != location) {
        continue;
      }
      if (target->external || !InPackage(*context, target->location)) {
        kLog.W("the chart {} takes its data from the workbook {}, which is not in the package; {}",
               context->PartLocation(), target->location, kLinkLeftOut);
        message->clear_external_data();
      }
      // `location` refers into the external data that may just have been cleared, so the loop must
      // not compare with it again.
      break;
    }
  }
  return KeepReferencedPart(context, message, committer);
}

ErrorRef KeepThemeOverride(const PartContextPtr& context,
                           const std::shared_ptr<model::CTBaseStylesOverride>& message,
                           PresentationCommitter& committer) {
  const PartPtr& part = context->part();
  const PartPtr referrer = part ? part->referrer.lock() : nullptr;
  // The type of the referring relationship tells a chart's override from a page's. An expired
  // referrer counts as no chart and ends in the warning, which then names the package instead.
  if (referrer && referrer->type == reltype::kChart) {
    return KeepChartStylePart(context, message, committer);
  }
  constexpr Logger kLog{"PresentationImporter"};
  kLog.W("the theme override {} of {} is left out: only a chart's theme override is kept",
         context->PartLocation(), referrer ? std::string_view(referrer->location) : "the package");
  // Leaving the override out counts as success, so the import goes on.
  return {};
}

namespace {

using Table = BaseFactory<PresentationCommitter>::ElementTable;

// Gives the address of the builder for H. VmlDrawingHandler accepts the same two constructor
// arguments as SlideHandler, though it uses neither, so one builder template serves both.
template <typename H>
auto Build() {
  return &BuildHandler<H, PresentationCommitter>;
}

std::shared_ptr<const Table> PresentationElements() {
  // Built once, on the first call, and shared by the factories. The outer pointer is never
  // deleted, so the table stays usable while other static objects are destroyed at exit. A new
  // kind of part needs its root's namespace and local name here.
  static const auto* table = new std::shared_ptr<const Table>(std::make_shared<const Table>(Table{
      {xmlns::kSLideMain,
       {
           {"presentation", Build<CTPresentationHandler>()},
           {"presentationPr", Build<CTPresentationPropertiesHandler>()},
           {"sld", Build<CTSlideHandler>()},
           {"sldMaster", Build<CTSlideMasterHandler>()},
           {"sldLayout", Build<CTSlideLayoutHandler>()},
           {"viewPr", Build<CTViewProsHandler>()},
           {"notes", Build<CTNotesSlideHandler>()},
           {"notesMaster", Build<CTNotesMasterHandler>()},
       }},
      {xmlns::kA,
       {
           {"theme", Build<CTThemeHandler>()},
           {"themeOverride", Build<CTThemeOverrideHandler>()},
           {"tblStyleLst", Build<CTTableStylesHandler>()},
       }},
      {xmlns::kInkml, {{"ink", Build<CTInkInkMLHandler>()}}},
      {xmlns::kGlobal, {{"xml", Build<VmlDrawingHandler>()}}},
      {xmlns::kDgm,
       {
           {"colorsDef", Build<CTColorTransformHandler>()},
           {"dataModel", Build<CTDataModelHandler>()},
           {"styleDef", Build<CTStyleDefinitionHandler>()},
           {"layoutDef", Build<CTDiagramDefinitionHandler>()},
       }},
      {xmlns::kDsp, {{"drawing", Build<CTDrawingMsDspHandler>()}}},
      {xmlns::kC, {{"chartSpace", Build<CTChartSpaceHandler>()}}},
      {xmlns::kCs,
       {
           {"chartStyle", Build<CTChartStyleHandler>()},
           {"colorStyle", Build<CTColorStyleHandler>()},
       }},
  }));
  return *table;
}

}  // namespace

PresentationFactory::PresentationFactory(std::shared_ptr<PresentationCommitter> committer)
    : BaseFactory(PresentationElements(), std::move(committer)) {}

}  // namespace brevane::docs::ooxml::importer::slide
