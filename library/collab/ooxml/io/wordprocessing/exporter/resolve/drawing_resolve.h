// The resolvers of DrawingML drawings, VML pictures and embedded objects, with the text of their
// text boxes.
#pragma once

#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"

namespace brevane::docs::ooxml::exporter::doc {

class DrawingResolve : public DocNodeResolve<model::CTDrawingWml> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTDrawingWml& out) override;
};

class PictureResolve : public DocNodeResolve<model::CTPictureWml> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTPictureWml& out) override;
};

class ObjectResolve : public DocNodeResolve<model::CTObject> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTObject& out) override;
};

// Whether a drawing, repaired by HandleInvalidData (drawing_forms.h), lacks what a reader needs,
// as FindDrawingFlaw finds it, logging what it lacks; such a drawing is left out of its run.
bool IsInvalid(const model::CTDrawingWml& drawing);

// Points an OLE object at the part made for its file, and records the relationship.
void HandleOleObject(model::CTOLEObject& ole, PartContext& part, RelationshipSet& relationships);

}  // namespace brevane::docs::ooxml::exporter::doc
