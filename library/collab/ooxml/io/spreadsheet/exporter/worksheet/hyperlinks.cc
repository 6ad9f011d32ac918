/*
 * Gathers the links of cells into rectangular blocks and writes one hyperlink element for each
 * block. SheetLinks::Add picks a cell's link and hands it to NoteCell, which grows a run along the
 * row; CloseRun turns a finished run into a block or lengthens the block above it. Write closes
 * the last runs and passes each block to ExportLink, which resolves the target by the link's type.
 * Map locations skip the gathering and are appended during Add, so they come before the gathered
 * links. Cells must arrive row by row and from left to right, or the runs break up.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/hyperlinks.h"

#include <optional>
#include <string>
#include <vector>

#include "bedrock/json/json.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/text/case_fold.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/exporter/visitor/uri_parser.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/stored_ranges.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr size_t kMapLocationParts = 5;
constexpr int32_t kLinkFormat = 1;

// A text of nothing but spaces becomes empty: the first search finds nothing, so the whole size is
// erased, and the second search's npos plus one wraps to 0.
std::string Trimmed(std::string text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  text.erase(0, std::min(text.find_first_not_of(kSpace), text.size()));
  text.erase(text.find_last_not_of(kSpace) + 1);
  return text;
}

// Whether `location` is the name `sheet`, quoted or not, its letters in any case as formulas name
// sheets.
bool NamesSheet(std::u16string_view location, std::u16string_view sheet) {
  if (EqualsFoldingCase(location, sheet)) return true;
  // The length test comes first, so that front() and back() are not called on an empty text.
  // Apostrophes inside the quotes are compared as they stand: for the sheet It's, of 4 characters,
  // 'it's' has the required 6 and matches.
  return location.size() == sheet.size() + 2 && location.front() == u'\'' &&
         location.back() == u'\'' && EqualsFoldingCase(location.substr(1, sheet.size()), sheet);
}

// Copies the whole link and then replaces its ref. The caller sets the location or id on the
// returned element, over whatever the copy brought along.
model::CTHyperlinkSml& Append(const model::CTHyperlinkSml& link, const std::string& ref,
                              model::CTWorksheet& worksheet) {
  model::CTHyperlinkSml& written = *worksheet.mutable_hyperlinks()->add_hyperlink();
  written = link;
  written.mutable_ref()->set_value(ref);
  return written;
}

// The external target of a link, or nothing for one that is not exported.
std::optional<std::string> ExternalTarget(const model::CTHyperlinkSml& link) {
  const std::string& url = link.url().value();
  const UriParser parsed(url);
  // Tested before the type, so a link with this scheme is left out even if it is marked as a phone
  // number or an email.
  if (parsed.scheme == UriParser::kDriveSchema) return std::nullopt;
  switch (link.type()) {
    case model::STSheetHyperlinkType_phoneNumber:
      // The number is neither parsed nor trimmed: " 123 " gives "tel: 123 ".
      return Format("tel:{}", url);
    case model::STSheetHyperlinkType_email:
      if (parsed.scheme.empty()) return Trimmed(Format("mailto:{}", parsed.authority));
      return Trimmed(parsed.GetAdjustUrl());
    default:
      // A link read from a file still carries its relationship id: its target goes back as the
      // file wrote it, since a relative file name such as "book.xlsx" reads as a host and would
      // otherwise gain "http://". Only an address typed in the editor is adjusted.
      if (link.has_id()) return url;
      return Trimmed(parsed.GetAdjustUrl());
  }
}

// Each case resolves its target before calling Append, so a link that leads nowhere adds no
// element. `relate` is called without a test and has to be set wherever external links can occur.
void ExportLink(const model::CTHyperlinkSml& link, const std::string& ref,
                const LinkTargets& targets, model::CTWorksheet& worksheet) {
  if (!link.has_url()) return;
  const std::string& url = link.url().value();
  switch (link.type()) {
    case model::STSheetHyperlinkType_range: {
      // Calling an empty std::function throws, so a missing resolver is treated like an id that is
      // not found.
      const auto range = targets.range ? targets.range(url) : std::nullopt;
      if (!range) return;
      const CellRect& rect = range->second;
      Append(link, ref, worksheet)
          .mutable_location()
          ->set_value(CombineNameAndRef(range->first, RectToRef(rect.first_row, rect.first_column,
                                                                rect.last_row, rect.last_column)));
      return;
    }
    case model::STSheetHyperlinkType_worksheet: {
      const auto sheet = targets.sheet ? targets.sheet(url) : std::nullopt;
      if (!sheet) return;
      // A file's location of the sheet's name alone goes back as it stood while it names the
      // sheet still.
      const std::string& location = link.location().value();
      Append(link, ref, worksheet)
          .mutable_location()
          ->set_value(NamesSheet(lexconv::ToU16String(location), *sheet)
                          ? location
                          : CombineNameAndRef(*sheet, "A1"));
      return;
    }
    default: {
      const std::optional<std::string> target = ExternalTarget(link);
      if (!target) return;
      // Runs once for each block, so a link over two separate blocks asks for two relationships.
      // The new id replaces one read from a file.
      Append(link, ref, worksheet).mutable_id()->set_value(targets.relate(*target));
    }
  }
}

// The marker of a map location: a JSON list of its address, two coordinates and two more texts.
void ExportMapLocation(std::string_view value, int64_t row, int64_t column,
                       const LinkTargets& targets, model::CTWorksheet& worksheet,
                       model::CTCell& cell) {
  if (targets.map_host.empty() || targets.map_key.empty()) return;
  const ErrorOr<json::Json> parsed = json::ParseJson(value);
  if (!parsed.ok()) return;
  // The conversion fails unless each element is a text: ["a", 1, "c", "d", "e"] is dropped just as
  // a list of four is.
  const ErrorOr<std::vector<std::string>> parts = parsed->As<std::vector<std::string>>();
  if (!parts.ok() || parts->size() != kMapLocationParts) return;
  const std::vector<std::string>& text = *parts;
  // The coordinates change places: a list starting "Somewhere", "1.5", "2.5" gives coord:2.5,1.5.
  // The first text serves as both title and address, and the last two are not used.
  const std::string target =
      Format("https://{}?type=0&marker=coord:{},{};title:{};addr:{}&key={}&referer=myapp",
             targets.map_host, text[2], text[1], text[0], text[0], targets.map_key);
  model::CTHyperlinkSml& written = *worksheet.mutable_hyperlinks()->add_hyperlink();
  written.mutable_ref()->set_value(CellToRef(row, column));
  written.mutable_id()->set_value(targets.relate(target));
  // Set only once the link is written, so a value refused above leaves the cell's format alone.
  cell.mutable_s()->set_value(kLinkFormat);
}

}  // namespace

void SheetLinks::Add(const CellLinks& links, int64_t row, int64_t column,
                     const LinkTargets& targets, model::CTWorksheet& worksheet,
                     model::CTCell& cell) {
  if (links.own != nullptr) {
    NoteCell(*links.own, row, column);
  } else if (links.rich != nullptr) {
    // Only the first linked run: a cell holds one link.
    for (const model::CTRElt& run : links.rich->r()) {
      if (!run.has_hyperlink()) continue;
      NoteCell(run.hyperlink(), row, column);
      break;
    }
  }
  // Independent of the choice above: a cell can have its own link noted and a map link appended
  // too.
  if (links.ext_type == model::STCellExtType_mapLocation) {
    ExportMapLocation(links.ext_value, row, column, targets, worksheet, cell);
  }
}

void SheetLinks::NoteCell(const model::CTHyperlinkSml& link, int64_t row, int64_t column) {
  // The key is the whole encoded link, its stored ref included, so two links to one target with
  // different refs stay apart. The size passed is the index that a new entry is about to take.
  const auto [found, added] = index_.try_emplace(link.SerializePartialAsString(), links_.size());
  if (added) links_.push_back({.link = link});
  Cells& cells = links_[found->second];
  Run& run = cells.run;
  // Cells 1 and 2 of a row make one run; cell 4 then closes it and starts another. A new entry's
  // run has row -1, which matches no real row.
  if (run.row == row && run.last_column + 1 == column) {
    run.last_column = column;
    return;
  }
  CloseRun(cells);
  run = {.row = row, .first_column = column, .last_column = column};
}

void SheetLinks::CloseRun(Cells& cells) {
  const Run& run = cells.run;
  // No run has begun yet, as when NoteCell meets a link for the first time.
  if (run.row < 0) return;
  // Looks up the latest block with exactly these columns. A run in the row right below lengthens
  // it; after a gap, as with rows 0 and 2, a new block starts and the entry is pointed at that
  // one.
  const auto [open, added] =
      cells.open.try_emplace(std::pair(run.first_column, run.last_column), cells.blocks.size());
  if (!added) {
    core::sheet::Rect& block = cells.blocks[open->second];
    if (block.end.row + 1 == run.row) {
      block.end.row = run.row;
      return;
    }
    open->second = cells.blocks.size();
  }
  cells.blocks.push_back({{run.row, run.first_column}, {run.row, run.last_column}});
}

void SheetLinks::Write(const LinkTargets& targets, core::sheet::Location sheet_end,
                       model::CTWorksheet& worksheet) {
  for (Cells& cells : links_) {
    // The last run of each link is still open, and its cells would be lost without this. The run
    // is not reset, so Write is to be called once, after the last Add.
    CloseRun(cells);
    for (const core::sheet::Rect& block : cells.blocks) {
      // A list of one, the form that SqrefReachingStoredEnds takes; only the text it returns is
      // used here.
      std::vector<core::sheet::Rect> written = {block};
      ExportLink(cells.link, SqrefReachingStoredEnds(cells.link.ref().value(), sheet_end, written),
                 targets, worksheet);
    }
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
