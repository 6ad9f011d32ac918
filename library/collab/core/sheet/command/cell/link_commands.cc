/*
 * Builds commands and mutations that set or clear links in one cell, or turn the cell into a
 * picture. The builders that receive a workbook read the cell's present state from it and decide
 * which fields to change. A CellDeltaBuilder collects those fields, and CellMutation turns them
 * into a set-cell mutation for the caller to execute. BuildHyperLinkRelt and
 * BuildMultiHyperLinkSeparator make the rich-string runs, and ClearRunLink takes back what the
 * former wrote. A command with no mutations is the normal answer when there is nothing to change.
 */
#include "collab/core/sheet/command/cell/link_commands.h"

#include <memory>
#include <string>
#include <utility>

#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {
namespace {

// BuildHyperLinkRelt writes this as the run's rgb value. ClearRunLink does not compare against it
// and drops whichever colour the run has.
constexpr char kLinkColour[] = "FF175CEB";
constexpr int32_t kSeparatorSize = 10;
constexpr size_t kLinkedRangeIdLength = 10;

// Over stores of its own, never the workbook's.
CellDeltaBuilder NewCellBuilder() {
  // Each call makes new stores, so the deltas of two builders share no interned entries.
  return CellDeltaBuilder(std::make_shared<ValueStore>(), std::make_shared<XfStore>());
}

std::shared_ptr<SetCellMutation> CellMutation(const std::string& sheet_id, const Location& location,
                                              const CellDeltaBuilder& cell) {
  // The cell delta first: it interns what the two others then carry.
  std::unique_ptr<CellDelta> delta = cell.GenerateCellDelta();
  // Separate statements fix the order of the three calls; as arguments of one call they would be
  // evaluated in an unspecified order.
  std::unique_ptr<XfDelta> styles = cell.GenerateXfDelta();
  std::unique_ptr<ValueDelta> values = cell.GenerateValueDelta();
  return std::make_shared<SetCellMutation>(GridRange(sheet_id, location, location),
                                           std::move(delta), std::move(styles), std::move(values));
}

// Leaves the builder untouched for an empty author or a cell outside every private range. With a
// private range from (1, 1) to (2, 2), the author "ann" is set for cell (1, 1) but not for (0, 0).
void StampAuthor(const Workbook& workbook, const std::string& sheet_id, const Location& location,
                 const std::string& author, CellDeltaBuilder& cell) {
  if (author.empty()) return;
  if (workbook.workbook_range_manager().IsInPrivateRange(sheet_id, location.row, location.col)) {
    cell.SetAuthor(author);
  }
}

model::CTRst GetHyperlinkRichString(const std::string& text, const model::CTHyperlinkSml& link) {
  model::CTRst rich;
  *rich.add_r() = BuildHyperLinkRelt(text, link);
  return rich;
}

// Unset protobuf messages read as their defaults, so a link without an id gives "" here. The
// reference lives no longer than the link it came from.
const std::string& LinkId(const model::CTHyperlinkSml& link) { return link.link_id().value(); }

// The run keeps its text and look but for the link's colour and underline.
void ClearRunLink(model::CTRElt& run) {
  // Type and link go together: a run left with the hyperlink type but no link would contradict
  // what BuildHyperLinkRelt produces.
  run.set_type(model::STREltType_richText);
  run.clear_hyperlink();
  // Each properties element is reset, since a run may hold several. With none, the loop does
  // nothing and the run merely gains an empty r_pr.
  for (model::EGRPrElt& properties : *run.mutable_r_pr()->mutable_eg_r_pr_elt()) {
    properties.set_u(model::STUnderlineValues_PBDEFAULT);
    properties.clear_color();
  }
}

}  // namespace

model::CTRElt BuildHyperLinkRelt(const std::string& text, const model::CTHyperlinkSml& link) {
  model::CTRElt run;
  run.mutable_t()->set_value(text);
  run.set_type(model::STREltType_hyperlink);
  *run.mutable_hyperlink() = link;
  // Colour and underline share one properties element. Whatever link styling is added here also
  // has to be undone in ClearRunLink, or cleared links keep part of their look.
  model::EGRPrElt& properties = *run.mutable_r_pr()->add_eg_r_pr_elt();
  properties.mutable_color()->mutable_rgb()->set_value(kLinkColour);
  properties.set_u(model::STUnderlineValues_single);
  return run;
}

model::CTRElt BuildMultiHyperLinkSeparator(const std::string& text) {
  model::CTRElt run;
  run.mutable_t()->set_value(text);
  run.set_type(model::STREltType_richText);
  model::EGRPrElt& properties = *run.mutable_r_pr()->add_eg_r_pr_elt();
  // The off values are written out instead of being left unset, so the separator states its own
  // look next to a coloured, underlined link.
  properties.mutable_b()->set_value(false);
  properties.mutable_i()->set_value(false);
  properties.mutable_strike()->set_value(false);
  properties.set_u(model::STUnderlineValues_none);
  properties.mutable_sz()->set_value(kSeparatorSize);
  return run;
}

// Writes to `*param` for a link of kind range, so building twice from the same param creates a
// second range and replaces the id of the first in the url.
std::shared_ptr<SheetCommand> BuildSetLinkCommand(std::shared_ptr<const Workbook> workbook,
                                                  std::shared_ptr<SetLinkParam> param) {
  auto command = std::make_shared<SheetCommand>(command::pb::SetLink);
  SetLinkParam& link = *param;
  if (link.hyperlink.type() == model::STSheetHyperlinkType_range) {
    const std::string id = uniqueid::GenerateFixedLengthRandomId(kLinkedRangeIdLength);
    // The url has to be set before the link is copied into the cell builder or a run below; a copy
    // taken earlier would not point at the new range.
    link.hyperlink.mutable_url()->set_value(id);
    command->AddMutation<AddWorkbookRangeMutation>(id, link.range, model::CTLinkedRangePr());
  }
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(link.sheet_id);
  if (sheet == nullptr) return command;

  CellDeltaBuilder cell = NewCellBuilder();
  StampAuthor(*workbook, link.sheet_id, link.location, link.author, cell);
  const CellView view = sheet->GetCellView(link.location);
  // These three kinds of cell keep their value, because a rich string would replace the formula,
  // the extended content or the text under the cell's own link. `overwrite` has no say in this
  // branch.
  const bool extended = view.tx_data() != nullptr && view.tx_data()->ext_type != 0;
  const bool formula = view.has_value() && view.type() == model::STCellType_formula;
  const bool own_link = view.support_data() != nullptr && view.support_data()->hyperlink;
  if (extended || formula || own_link) {
    cell.SetHyperlink(link.hyperlink);
  } else if (!link.overwrite && view.has_value() && view.type() == model::STCellType_richString) {
    // Works on a local copy, so the workbook stays unchanged until the command runs. The runs
    // [first] with separator " " and text "second" become [first, " ", second], and the full list
    // is sent, not just the two new runs.
    model::CTRst rich = view.GetRichString();
    *rich.add_r() = BuildMultiHyperLinkSeparator(link.separator);
    *rich.add_r() = BuildHyperLinkRelt(link.text, link.hyperlink);
    cell.SetRichString(rich);
  } else {
    // Reached by empty cells, by plain values, which the link's text replaces, and by rich strings
    // when `overwrite` is set.
    cell.SetRichString(GetHyperlinkRichString(link.text, link.hyperlink));
  }
  command->mutations().push_back(CellMutation(link.sheet_id, link.location, cell));
  return command;
}

// Takes no workbook, so the sheet id and location go into the mutation unchecked, and no author is
// stamped.
std::shared_ptr<SheetCommand> BuildSetRunLinksCommand(const std::string& sheet_id,
                                                      const Location& location,
                                                      const model::CTRst& rich) {
  auto command = std::make_shared<SheetCommand>(command::pb::SetLink);
  CellDeltaBuilder cell = NewCellBuilder();
  cell.SetRichString(rich);
  command->mutations().push_back(CellMutation(sheet_id, location, cell));
  return command;
}

std::shared_ptr<SheetCommand> BuildClearLinkCommand(std::shared_ptr<const Workbook> workbook,
                                                    const std::string& sheet_id,
                                                    const Location& location,
                                                    const std::string& link_id) {
  auto command = std::make_shared<SheetCommand>(command::pb::ClearLink);
  const std::shared_ptr<Worksheet> sheet = workbook->sheet_manager().GetWorksheetById(sheet_id);
  if (sheet == nullptr) return command;
  const CellView view = sheet->GetCellView(location);
  // The cell's own link takes precedence: when its id differs, the command stays empty and the
  // runs are not searched.
  if (view.support_data() != nullptr && view.support_data()->hyperlink) {
    if (LinkId(*view.support_data()->hyperlink) != link_id) return command;
    CellDeltaBuilder cell = NewCellBuilder();
    cell.ClearHyperlink();
    command->mutations().push_back(CellMutation(sheet_id, location, cell));
    return command;
  }
  if (!view.has_value() || view.type() != model::STCellType_richString) return command;
  model::CTRst rich = view.GetRichString();
  bool cleared = false;
  // The loop goes on after a match because several runs may carry the same id. With the ids 1, 2
  // and 1 on three linked runs, clearing "1" changes the first and the third.
  for (model::CTRElt& run : *rich.mutable_r()) {
    if (LinkId(run.hyperlink()) != link_id) continue;
    ClearRunLink(run);
    cleared = true;
  }
  // Without this the command would rewrite the cell with the same rich string.
  if (!cleared) return command;
  CellDeltaBuilder cell = NewCellBuilder();
  cell.SetRichString(rich);
  command->mutations().push_back(CellMutation(sheet_id, location, cell));
  return command;
}

// An unknown sheet or an invalid location skips just the validation check; the mutation is built
// all the same, unlike in the link builders that look up the sheet.
std::shared_ptr<Mutation> BuildCellImageValueMutation(std::shared_ptr<const Workbook> workbook,
                                                      const std::string& sheet_id,
                                                      const Location& location,
                                                      const std::string& image_value,
                                                      const std::string& author) {
  CellDeltaBuilder cell = NewCellBuilder();
  cell.SetStringValue(" ");
  cell.SetExtendedType(model::STCellExtType_image);
  cell.SetExtendedValue(image_value);
  const std::shared_ptr<Worksheet> sheet = workbook->sheet_manager().GetWorksheetById(sheet_id);
  if (sheet != nullptr && !location.IsInvalid()) {
    const auto row = static_cast<int32_t>(location.row);
    const auto col = static_cast<int32_t>(location.col);
    // This is the extended value the cell holds now, not the picture being set. A cell with a rule
    // but no extended value yet therefore keeps its rule.
    const std::shared_ptr<const TxData> extended = sheet->GetTxDataOrNull(row, col);
    if (sheet->GetDataValidation(row, col) != nullptr && extended != nullptr &&
        !extended->ext_value.empty()) {
      cell.ClearDvRule();
    }
  }
  StampAuthor(*workbook, sheet_id, location, author, cell);
  return CellMutation(sheet_id, location, cell);
}

std::shared_ptr<SheetCommand> BuildAddCellImageCommand(std::shared_ptr<const Workbook> workbook,
                                                       const std::string& sheet_id,
                                                       const Location& location,
                                                       const std::string& image_value,
                                                       const std::string& author) {
  auto command = std::make_shared<SheetCommand>(command::pb::AddCellImage);
  command->mutations().push_back(
      BuildCellImageValueMutation(std::move(workbook), sheet_id, location, image_value, author));
  return command;
}

}  // namespace brevane::docs::core::sheet
