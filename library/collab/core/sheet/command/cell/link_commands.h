// Ready-made commands that change one cell's hyperlinks or put a picture into it. Each builder
// reads the workbook, never changes it, and answers a new command that the caller executes with
// the workbook command executor. Every set-cell mutation made here covers the one cell and carries
// deltas over stores of its own, so its value delta holds only the value it sets.
//
// A cell holds a hyperlink in one of two places: its own link (in its support data), covering
// the whole cell, or runs of a rich-string value that carry a link, each named by its link id.
#pragma once

#include <memory>
#include <string>

#include "collab/core/base/command/command.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

class Workbook;

struct SetLinkParam {
  std::string sheet_id;
  Location location;
  model::CTHyperlinkSml hyperlink;
  std::string text;  // The text of the link's run.
  // True: the cell's value becomes the one linked run even when it is a rich string already.
  bool overwrite = false;
  // Put before a linked run that is appended to a rich string.
  std::string separator = " ";
  // The target of a link of kind range.
  GridRange range{"", Location{-1, -1}, Location{-1, -1}};
  // Stamped on the cell when it lies in a private workbook range.
  std::string author;
};

// A run of `text` carrying a copy of `link`, coloured and underlined as links are.
model::CTRElt BuildHyperLinkRelt(const std::string& text, const model::CTHyperlinkSml& link);
// A plain run of `text` that ends the look of the link before it.
model::CTRElt BuildMultiHyperLinkSeparator(const std::string& text);

// A command of type SetLink. A cell with an extended type, a formula or a link of its own gets the
// link as its own link, its value untouched; otherwise its value becomes the one linked run, or,
// without `overwrite` and for a rich string, keeps its runs followed by the separator and the
// linked run. A link of kind range first gets a linked workbook range under a new 10-digit id,
// which is written into `param->hyperlink.url`. A sheet id that names no worksheet gives a command
// without the set-cell mutation.
std::shared_ptr<SheetCommand> BuildSetLinkCommand(std::shared_ptr<const Workbook> workbook,
                                                  std::shared_ptr<SetLinkParam> param);

// A command of type SetLink that gives the cell the rich string `rich`: how a caller changes the
// links of some runs while the cell keeps its other runs and its texts.
std::shared_ptr<SheetCommand> BuildSetRunLinksCommand(const std::string& sheet_id,
                                                      const Location& location,
                                                      const model::CTRst& rich);

// A command of type ClearLink that removes the link named `link_id` (an absent link id reads as
// the empty text): the cell's own link when it has one and the id matches; otherwise the links of
// every run of its rich string whose link has that id, those runs keeping their text but losing
// the link's colour and underline. Without a match, or on a sheet that names no worksheet, the
// command holds no mutation.
std::shared_ptr<SheetCommand> BuildClearLinkCommand(std::shared_ptr<const Workbook> workbook,
                                                    const std::string& sheet_id,
                                                    const Location& location,
                                                    const std::string& link_id);

// The set-cell mutation that makes the cell a picture: the value " " with the extended type image
// and `image_value` as extended value. A cell with a validation rule and a non-empty extended
// value also loses the rule.
std::shared_ptr<Mutation> BuildCellImageValueMutation(std::shared_ptr<const Workbook> workbook,
                                                      const std::string& sheet_id,
                                                      const Location& location,
                                                      const std::string& image_value,
                                                      const std::string& author);
// A command of type AddCellImage holding that mutation.
std::shared_ptr<SheetCommand> BuildAddCellImageCommand(std::shared_ptr<const Workbook> workbook,
                                                       const std::string& sheet_id,
                                                       const Location& location,
                                                       const std::string& image_value,
                                                       const std::string& author);

}  // namespace brevane::docs::core::sheet
