// Effective properties from styles. Layers are laid over each other strongest first with one
// fill-in rule: a field that the target has is never changed, and one that it lacks takes a whole
// copy of the layer's field. Direct formatting comes before any style, derived styles before their
// bases. The `_i` clear tags never take part. A style chain ends where a style names no base, names
// itself, or names one already visited. Results are new messages; nothing is cached.
#pragma once

#include <google/protobuf/descriptor.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

namespace brevane::docs::core {

// The style that `style` is based on; null for none or one that names itself.
const model::CTStyleWml* GetBaseOnStyle(const model::CTStyleWml& style,
                                        const doc::Document& document);

// Calls visit(style) for `style` and its bases, derived first, each style once.
template <typename Visit>
void ForEachStyleInChain(const doc::Document& document, const model::CTStyleWml* style,
                         Visit&& visit);

// ---- Tables ----

// The table's properties completed from the style chain's table properties.
std::shared_ptr<model::CTTbl> ApplyTableStyle(const doc::Document& document,
                                              const model::CTStyleWml* style,
                                              const model::CTTbl& table);
// Completed from each style of the chain: its applicable conditional formats, the one with the
// greatest condition first, then its own row (cell) properties.
std::shared_ptr<model::CTTrPr> ApplyTableRowStyle(const doc::Document& document,
                                                  const model::CTStyleWml* style,
                                                  const model::CTTrPr& row,
                                                  const TableConditions& conditions);
std::shared_ptr<model::CTTcPr> ApplyTableCellStyle(const doc::Document& document,
                                                   const model::CTStyleWml* style,
                                                   const model::CTTcPr& cell,
                                                   const TableConditions& conditions);
// The paragraph properties of the applicable conditional formats of the chain; null for none.
std::shared_ptr<model::CTPPrGeneral> ResolveTableStyle(const doc::Document& document,
                                                       const model::CTStyleWml* style,
                                                       const TableConditions& conditions);
void MergeTrPr(const model::CTTrPr& source, model::CTTrPr& target);
void MergeTcPr(const model::CTTcPr& source, model::CTTcPr& target);
void MergeTblStylePrByType(const model::CTStyleWml& style, model::STTblStyleOverrideType condition,
                           model::CTTrPr& target);
void MergeTblStylePrByType(const model::CTStyleWml& style, model::STTblStyleOverrideType condition,
                           model::CTTcPr& target);

// ---- Paragraphs ----

// Fills the paragraph property fields that `target` lacks from `source`; `spacing` attribute by
// attribute, keeping the target's `line_rule`.
void MergePPr(const model::CTPPrGeneral& source, model::CTPPrGeneral& target);
void MergePPr(const model::CTPPrGeneral& source, model::CTPPr& target);
void MergeSpacing(const model::CTPPrGeneral& source, model::CTPPrGeneral& target);
void MergeSpacing(const model::CTPPrGeneral& source, model::CTPPr& target);

// The paragraph properties of the style chain; null when no style of it has any.
std::shared_ptr<model::CTPPrGeneral> ResolveParagraphStyle(const doc::Document& document,
                                                           const model::CTStyleWml* style);
// The numbering level's paragraph properties, and whether they were found through the paragraph
// style rather than the paragraph's own numbering.
std::pair<std::shared_ptr<model::CTPPrGeneral>, bool> ResolveNumberingStyle(
    const doc::Document& document, const model::CTPPr& paragraph);
std::shared_ptr<model::CTPPrGeneral> ResolveNumberingStyleFromDirectFormatting(
    const doc::Document& document, const model::CTPPr& paragraph);
std::shared_ptr<model::CTPPrGeneral> ResolveNumberingStyleFromPStyle(const doc::Document& document,
                                                                     const std::string& style_id);
// Direct formatting; then the numbering level and the paragraph style (the one that brought the
// numbering second); then the table style's conditional formats; then the document defaults.
std::shared_ptr<model::CTPPr> ApplyParagraphStyle(const doc::Document& document,
                                                  const model::CTDocDefaults* defaults,
                                                  const model::CTStyleWml* table_style,
                                                  const TableConditions& conditions,
                                                  const model::CTStyleWml* paragraph_style,
                                                  const model::CTPPr& direct);

// ---- Runs ----

// The run properties of the style chain, the first style merged winning; null for none.
std::shared_ptr<model::CTRPrWml> ResolveRprFromCharacterStyle(const doc::Document& document,
                                                              const model::CTStyleWml* style);
// Fill-in over the 28 ordinary and the 12 toggle properties.
void MergeCharacterStyleInSameLevel(const model::CTRPrWml& source, model::CTRPrWml& target);
// Fill-in over the 28 ordinary properties.
void MergeNoneToggleProperties(const model::CTRPrWml& source, model::CTRPrWml& target);
// The toggle rule for the twelve toggles: the direct level, then the defaults decide; otherwise
// the table, paragraph and character levels combine by exclusive-or. Each level may be null.
void MergeToggleProperties(const model::CTRPrWml* defaults, const model::CTRPrWml* direct,
                           const model::CTRPrWml* character, const model::CTRPrWml* paragraph,
                           const model::CTRPrWml* table, model::CTRPrWml& target);
// The toggle rule for the one toggle `field` of CTRPrWml.
void MergeToggleProperty(const model::CTRPrWml* defaults, const model::CTRPrWml* direct,
                         const model::CTRPrWml* character, const model::CTRPrWml* paragraph,
                         const model::CTRPrWml* table, model::CTRPrWml& target,
                         const google::protobuf::FieldDescriptor* field);
// Direct formatting, then the character style, the paragraph style's run properties, the table
// style's conditional formats and the document defaults, with the toggle rule for toggles and an
// explicit false removed from the toggles and from `cs`.
std::shared_ptr<model::CTRPrWml> ApplyCharacterStyle(const doc::Document& document,
                                                     const model::CTDocDefaults* defaults,
                                                     const model::CTStyleWml* table_style,
                                                     const TableConditions& conditions,
                                                     const model::CTStyleWml* paragraph_style,
                                                     const model::CTStyleWml* character_style,
                                                     const model::CTRPrWml* direct);

// ---- Inline definitions ----

template <typename Visit>
void ForEachStyleInChain(const doc::Document& document, const model::CTStyleWml* style,
                         Visit&& visit) {
  // A cycle through several styles ends at the first style met again.
  std::unordered_set<const model::CTStyleWml*> visited;
  while (style && visited.insert(style).second) {
    visit(*style);
    style = GetBaseOnStyle(*style, document);
  }
}

}  // namespace brevane::docs::core
