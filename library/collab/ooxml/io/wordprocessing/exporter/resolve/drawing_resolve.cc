#include "collab/ooxml/io/wordprocessing/exporter/resolve/drawing_resolve.h"

#include <google/protobuf/descriptor.h>

#include <functional>
#include <optional>
#include <vector>

#include "collab/core/doc/propertylist/drawing/drawing_forms.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/drawing/text_boxes.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::doc::GetGraphicalObjectData;
using core::doc::HandleInvalidData;

// Writes the text-box story `id` into `content`; keeps what it held when there is none.
void FillTextBox(const std::shared_ptr<SubStoryNode>& story, const ResolveContextPtr& context,
                 PartContext& part, RelationshipSet& relationships,
                 model::CTTxbxContentWml& content) {
  const std::string id = story->SubStoryId();
  if (!context->EnterTextBox(id)) {
    kLogger.E("text box {} holds itself", id);
    return;
  }
  ErrorOr<BlockLevelElts> blocks =
      EGBlockLevelEltsResolve(story, context).Convert(part, relationships);
  context->LeaveTextBox(id);
  if (blocks.ok() && blocks.val) *content.mutable_eg_block_level_elts() = std::move(*blocks.val);
}

// Every VML text box of `message`, in its shapes of any kind and in their groups; not those in the
// content of a text box. A text box that stands in a picture or group of its own, outside any
// shape, is filled as well: the import keeps the story of every text box by its content id,
// wherever the box stands, and a search of the shapes alone would write that one empty.
void SearchVmlTextbox(google::protobuf::Message& message,
                      const std::function<void(model::CTTextbox&)>& visit) {
  if (auto* box = dynamic_cast<model::CTTextbox*>(&message)) return visit(*box);
  if (dynamic_cast<model::CTTxbxContentWml*>(&message)) return;
  const auto* reflection = message.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  for (const auto* field : fields) {
    if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE ||
        field->is_map()) {
      continue;
    }
    if (!field->is_repeated()) {
      SearchVmlTextbox(*reflection->MutableMessage(&message, field), visit);
      continue;
    }
    for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
      SearchVmlTextbox(*reflection->MutableRepeatedMessage(&message, field, i), visit);
    }
  }
}

// The text boxes of a drawing's fallback say what the drawing's own say, box by box in the order
// of the file; a box beyond them holds an empty paragraph, as a text box must hold one.
void FillFallbackTextBoxes(const std::vector<const model::CTTxbxContentWml*>& contents,
                           model::CTDrawingFallback& fallback) {
  size_t next = 0;
  SearchVmlTextbox(*fallback.mutable_pict(), [&](model::CTTextbox& box) {
    model::CTTxbxContentWml& content = *box.mutable_txbx_content();
    if (next < contents.size()) {
      content = *contents[next++];
    } else {
      content.add_eg_block_level_elts()
          ->add_eg_block_level_chunk_elts()
          ->add_eg_content_block_content()
          ->add_p();
    }
  });
}

// Fills every VML text box of a picture or an embedded object, in shapes of any kind, with the
// story that its content id names, as the import keeps it, and points its OLE objects at their
// parts.
template <typename Message>
void FillVmlTextBoxes(Message& out, const NodeSourcePtr& source, const ResolveContextPtr& context,
                      PartContext& part, RelationshipSet& relationships) {
  SearchVmlTextbox(out, [&](model::CTTextbox& box) {
    const auto story = ResolveSubStoryById(source, box.content_id().value());
    if (!story) {
      kLogger.E("the text box {} of a VML shape has no story", box.content_id().value());
      return;
    }
    FillTextBox(story, context, part, relationships, *box.mutable_txbx_content());
  });
  for (model::CTOLEObject& ole : *out.mutable_ole_object()) {
    HandleOleObject(ole, part, relationships);
  }
}

// A fallback that the drawing's checks would refuse is left out.
void CheckFallback(model::CTDrawingWml& drawing) {
  if (!drawing.has_fallback() || !drawing.fallback().has_drawing()) return;
  model::CTDrawingWml& fallback = *drawing.mutable_fallback()->mutable_drawing();
  HandleInvalidData(fallback);
  if (IsInvalid(fallback)) drawing.clear_fallback();
}

void AddDiagramRelationships(model::CTGraphicalObject& graphic, PartContext& part,
                             RelationshipSet& relationships) {
  model::CTGraphicalObjectData& data = *graphic.mutable_graphic_data();
  if (!data.has_rel_ids() || !data.dgm_ex().data().has_ext_lst()) return;
  for (auto& extension : *data.mutable_dgm_ex()->mutable_data()->mutable_ext_lst()->mutable_ext()) {
    for (auto& block : *extension.mutable_data_model_ext()) {
      const std::string source = block.rel_id().value();
      const std::string id = part.CreatePartRelationshipID(reltype::kDiagramDrawing, source);
      relationships.insert({std::string(reltype::kDiagramDrawing), id, source});
    }
  }
}

}  // namespace

bool IsInvalid(const model::CTDrawingWml& drawing) {
  const std::optional<core::doc::DrawingFlaw> flaw = core::doc::FindDrawingFlaw(drawing);
  if (flaw && !flaw->log.empty()) kLogger.E("DrawingResolve::IsInvalid: {}", flaw->log);
  return flaw.has_value();
}

void DrawingResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                  model::CTDrawingWml& out) {
  const model::CTDrawingWml* stored = document().drawings().Find(node()->end());
  if (!stored) {
    kLogger.E("DrawingResolve::ConvertInner: Get Drawing Fail!!");
    return;
  }
  out = *stored;
  HandleInvalidData(out);
  CheckFallback(out);
  std::vector<const model::CTTxbxContentWml*> contents;
  xsd::SearchTxBxInGraphic(
      *GetGraphicalObjectData(out), [&](model::CTWordprocessingShapeMsWps& shape) {
        if (!shape.has_txbx()) return;
        // A shape names its kind by its non-visual properties, which the schema requires; the
        // import keeps the text of one that lacks them, so it is written as the shape it is.
        if (!shape.has_c_nv_sp_pr() && !shape.has_c_nv_cn_pr()) shape.mutable_c_nv_sp_pr();
        model::CTTextboxInfoMsWps& box = *shape.mutable_txbx();
        const std::string& id = box.content_id().value();
        const core::Int64Range range{
            document().FindSubstoryBeginPos(model::STStoryType_textboxContent, id) - 1,
            document().FindSubstoryEndPos(model::STStoryType_textboxContent, id)};
        if (!range.IsValid() || range.start < 0) {
          kLogger.E("DrawingResolve::HandleWspTxBx: node not find");
          return;
        }
        FillTextBox(std::make_shared<TextBoxNode>(node()->source(), range.start, range.end),
                    resolve_context(), part, relationships, *box.mutable_txbx_content());
        contents.push_back(&box.txbx_content());
      });
  if (out.fallback().has_pict()) FillFallbackTextBoxes(contents, *out.mutable_fallback());
  if (out.has_anchor())
    AddDiagramRelationships(*out.mutable_anchor()->mutable_graphic(), part, relationships);
  if (out.has_inline_keyword()) {
    AddDiagramRelationships(*out.mutable_inline_keyword()->mutable_graphic(), part, relationships);
  }
}

void PictureResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                  model::CTPictureWml& out) {
  const model::CTPictureWml* stored = document().pictures().Find(node()->end());
  if (!stored) {
    kLogger.E("PictureResolve::ConvertInner: Invalid Picture!!");
    return;
  }
  out = *stored;
  FillVmlTextBoxes(out, node()->source(), resolve_context(), part, relationships);
}

void ObjectResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                 model::CTObject& out) {
  const model::CTObject* stored = document().embedded_objects().Find(node()->end());
  if (!stored) {
    kLogger.E("ObjectResolve::ConvertInner: Invalid Object!!");
    return;
  }
  out = *stored;
  FillVmlTextBoxes(out, node()->source(), resolve_context(), part, relationships);
}

void HandleOleObject(model::CTOLEObject& ole, PartContext& part, RelationshipSet& relationships) {
  if (!ole.has_id()) return;
  const std::string path = part.GetLocalResourceId(ole.id().value());
  const std::optional<PartInfo> info = part.GetPartInfoByPartType("", path);
  const std::string type =
      info && !info->part_type.empty() ? info->part_type : std::string(reltype::kPackage);
  std::string id = part.CreatePartRelationshipID(type, path);
  const auto& assets = part.package_context()->asset_manager;
  relationships.insert({type, id, path, assets && assets->IsExternalPathExist(path)});
  ole.mutable_id()->set_value(std::move(id));
}

}  // namespace brevane::docs::ooxml::exporter::doc
