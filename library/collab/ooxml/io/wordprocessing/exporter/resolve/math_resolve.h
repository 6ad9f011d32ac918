// The resolvers of Office Math: equations, their element lists, math objects, arguments and runs.
#pragma once

#include <vector>

#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"

namespace brevane::docs::ooxml::exporter::doc {

using OMathElements = google::protobuf::RepeatedPtrField<model::EGOMathElements>;

// One equation (m:oMath). Markers stand where they lie among its elements and those of its
// arguments.
class OMathResolve : public DocNodeResolve<model::CTOMath> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext&, RelationshipSet&, model::CTOMath&) override {}
  void ResolveChildren(PartContext& part, const Nodes& children, RelationshipSet& relationships,
                       model::CTOMath& out) override;
  RangeMarkupProducer AddRangeMarkup(model::CTOMath& out) override;
};

// The math objects and math runs of an equation or argument.
class EGOMathElementsResolve : public DocNodeResolve<OMathElements> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext&, RelationshipSet&, OMathElements&) override {}
  void ResolveChildren(PartContext& part, const Nodes& children, RelationshipSet& relationships,
                       OMathElements& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    OMathElements& out) override;
  RangeMarkupProducer AddRangeMarkup(OMathElements& out) override;
};

// One argument of a math object: m:e, m:num, m:sub and so on.
class OMathArgResolve : public DocNodeResolve<model::CTOMathArg> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTOMathArg& out) override;
  void ResolveChildren(PartContext& part, const Nodes& children, RelationshipSet& relationships,
                       model::CTOMathArg& out) override;
};

// One of the nineteen math objects, with its properties and its arguments in schema order.
class MathFuncResolve : public DocNodeResolve<model::EGOMathElements> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::EGOMathElements& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::EGOMathElements& out) override;

 private:
  std::vector<model::CTOMathArg*> slots_;  // Inside the message being built.
  size_t next_slot_ = 0;
};

// A run inside an equation (m:r), with its word and its math run properties.
class MathRunResolve : public DocNodeResolve<model::CTRShdM> {
 public:
  using DocNodeResolve::DocNodeResolve;

 protected:
  void ConvertInner(PartContext& part, RelationshipSet& relationships,
                    model::CTRShdM& out) override;
  void ResolveChild(PartContext& part, const NodePtr& child, RelationshipSet& relationships,
                    model::CTRShdM& out) override;
};

// Adds `child` of a tracked change inside an equation (a math run or object, or a change nested
// in it) as an item of `items`; other children add nothing.
void AddMathChangeItem(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                       RelationshipSet& relationships,
                       google::protobuf::RepeatedPtrField<model::EGRunTrackChangeContent>& items);

}  // namespace brevane::docs::ooxml::exporter::doc
