#include "collab/ooxml/io/spreadsheet/importer/transform/hyperlinks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "collab/core/base/crypt/digest.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/ooxml/io/base/left_out.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_cell.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;
using core::sheet::GridRange;

constexpr Logger kLog{"OOXMLImport"};
constexpr std::string_view kMailPrefix = "mailto:";
constexpr std::string_view kPhonePrefix = "tel:";

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLocalChar(char c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool IsDomainChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '-'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Whether `text` is one cell or a block of two cells in A1 form, with or without "$", its letters
// in either case: the place of a location without a sheet's name.
bool IsCellBlock(std::string_view text) {
  const auto cell = [](std::string_view cell) {
    size_t at = cell.starts_with('$') ? 1 : 0;
    const size_t letters = at;
    while (at < cell.size() && IsAsciiLetter(cell[at])) ++at;
    if (at == letters) return false;
    if (at < cell.size() && cell[at] == '$') ++at;
    const size_t digits = at;
    while (at < cell.size() && IsDigit(cell[at])) ++at;
    return at > digits && at == cell.size();
  };
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return cell(text);
  return cell(text.substr(0, colon)) && cell(text.substr(colon + 1));
}

// The address of a "mailto:" target: a local part, "@", a domain whose last dot is followed by at
// least two letters and then by at least one more character, as the address pattern that the
// links of this format follow has it. The address runs to the end of the line.
std::optional<std::string_view> MailAddress(std::string_view target) {
  if (!target.starts_with(kMailPrefix)) return std::nullopt;
  const std::string_view rest = target.substr(kMailPrefix.size());
  size_t at = 0;
  while (at < rest.size() && IsLocalChar(rest[at])) ++at;
  if (at == 0 || at >= rest.size() || rest[at] != '@') return std::nullopt;
  const size_t domain = at + 1;
  size_t end = domain;
  while (end < rest.size() && IsDomainChar(rest[end])) ++end;
  // A dot with something before it in the domain, two letters after it and one more character.
  bool found = false;
  for (size_t dot = domain + 1; dot < end && !found; ++dot) {
    found = rest[dot] == '.' && dot + 3 < rest.size() && IsAsciiLetter(rest[dot + 1]) &&
            IsAsciiLetter(rest[dot + 2]) && !IsLineEnd(rest[dot + 3]);
  }
  if (!found) return std::nullopt;
  size_t line_end = 0;
  while (line_end < rest.size() && !IsLineEnd(rest[line_end])) ++line_end;
  return rest.substr(0, line_end);
}

// The linked workbook range of a link to a place in the workbook, made when the link's location
// is a range of a known sheet, a defined name or a range without a sheet's name, which lies on the
// link's own sheet; the link then names the range by its id. A location that names a known sheet
// alone makes a link to that sheet, which names it by its id. Sheets and defined names are named
// as formulas name them, letters without case.
void ImportLocationLink(core::MutationList& out, model::CTHyperlinkSml& link,
                        const WorkbookCache& workbook, const WorksheetCache& sheet) {
  if (!link.has_location()) return;
  const std::string& location = link.location().value();
  GridRange target;
  if (ErrorOr<GridRange> parsed = ConvertSheetRef(location); parsed.ok()) {
    const std::optional<std::string> sheet_id = workbook.FindSheetIdByName(parsed->sheet_id);
    if (!sheet_id) {
      kLog.W(
          "the hyperlink of cell {} on sheet \"{}\" is left out: it leads to sheet \"{}\", "
          "which the workbook does not have",
          link.ref().value(), sheet.sheet_info.name, parsed->sheet_id);
      return;
    }
    target = GridRange(*sheet_id, parsed->rect);
  } else if (const DefinedNameDescription* named = workbook.FindDefinedNameRanges(location);
             named != nullptr && !named->ranges.empty()) {
    target = named->ranges.front();
  } else if (const std::optional<std::string> sheet_id = workbook.FindSheetIdByName(location)) {
    // A location of a sheet's name alone leads to that sheet.
    link.set_type(model::STSheetHyperlinkType_worksheet);
    link.mutable_url()->set_value(*sheet_id);
    return;
  } else {
    // A place without a sheet's name lies on the link's own sheet.
    if (!IsCellBlock(location)) {
      kLog.W(
          "the hyperlink of cell {} on sheet \"{}\" is left out: it leads to \"{}\", "
          "which the workbook does not have",
          link.ref().value(), sheet.sheet_info.name, location);
      return;
    }
    // RefToGridRange warns of a block past the sheet's limits.
    ErrorOr<GridRange> own = RefToGridRange(sheet.sheet_info.id, ToUpperAscii(location));
    if (!own.ok()) return;
    target = std::move(*own);
  }
  const PartContextPtr context = sheet.part_context.lock();
  const std::shared_ptr<PackageContext> package = context ? context->GetPackageContext() : nullptr;
  if (!package) return;
  pb::AddWorkbookRangeMutationData data;
  data.set_type(pb::Type_add_workbook_range);
  data.mutable_id()->set_value(package->global_id_resolver().GenerateIoUniqueId());
  data.set_range_type(model::STWorkbookRangeType_linked);
  data.mutable_property()->mutable_linked_property();
  *data.mutable_grid_range_data() = core::sheet::ToGridRangeData(target);
  link.set_type(model::STSheetHyperlinkType_range);
  link.mutable_url()->set_value(data.id().value());
  out.push_back(std::make_shared<core::sheet::AddWorkbookRangeMutation>(
      std::make_unique<pb::AddWorkbookRangeMutationData>(std::move(data))));
}

// The target of the link's relationship as written; nothing when it leads nowhere.
std::optional<std::string> RelationshipTarget(const PartContext& part, std::string_view id) {
  const PartPtr target = part.FindReferencePart(id);
  if (!target) return std::nullopt;
  std::string text = target->target.empty() ? target->location : target->target;
  if (text.empty()) return std::nullopt;
  return text;
}

// The link id of the link at `index` among the sheet's links, in the form of a version-4 UUID in
// upper case. It is drawn from the sheet id, the position and what the link says, so that one file
// always gives the same ids; two links of a workbook differ in sheet or position, so their ids
// differ but for a collision of 122 bits of a digest.
std::string LinkId(std::string_view sheet_id, size_t index, const model::CTHyperlinkSml& link) {
  const std::string position = std::to_string(index);
  std::string name(sheet_id);
  for (const std::string_view part :
       {std::string_view(position), std::string_view(link.ref().value()),
        std::string_view(link.id().value()), std::string_view(link.location().value()),
        std::string_view(link.display().value()), std::string_view(link.tooltip().value())}) {
    name.push_back('\0');
    name.append(part);
  }
  core::crypt::Bytes digest =
      core::crypt::SHA1(std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
  digest[6] = 0x40 | (digest[6] & 0x0F);  // version 4
  digest[8] = 0x80 | (digest[8] & 0x3F);  // variant 10
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string uuid;
  uuid.reserve(36);
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) uuid.push_back('-');
    uuid.push_back(kHex[digest[i] >> 4]);
    uuid.push_back(kHex[digest[i] & 0x0F]);
  }
  return uuid;
}

}  // namespace

void FillUrlHyperlink(model::CTHyperlinkSml& link, std::string_view target) {
  if (const std::optional<std::string_view> address = MailAddress(target)) {
    link.mutable_url()->set_value(std::string(*address));
    link.set_type(model::STSheetHyperlinkType_email);
  } else if (target.starts_with(kPhonePrefix)) {
    link.mutable_url()->set_value(std::string(target.substr(kPhonePrefix.size())));
    link.set_type(model::STSheetHyperlinkType_phoneNumber);
  } else {
    link.mutable_url()->set_value(std::string(target));
    link.set_type(model::STSheetHyperlinkType_normal);
  }
}

ErrorOr<core::MutationList> BuildHyperlinkMutation(const PartContext& part,
                                                   const model::CTWorksheet& worksheet,
                                                   const WorkbookCache& workbook,
                                                   const WorksheetCache& sheet) {
  core::MutationList mutations;
  LeftOutPastEnd left_out(sheet, "hyperlinks");
  LeftOutCount unread;
  LeftOutCount unread_blocks;
  const auto& links = worksheet.hyperlinks().hyperlink();
  for (int index = 0; index < links.size(); ++index) {
    const model::CTHyperlinkSml& original = links[index];
    const std::string& ref = original.ref().value();
    const RefBlocks blocks = RefToBlocks(sheet.sheet_info.id, ref);
    if (blocks.blocks.empty()) {
      unread.Add(ref);
      continue;
    }
    for (const std::string_view piece : blocks.unread) unread_blocks.Add(piece);
    // Each block of the link within the sheet; the model keeps the link's ref, from which the
    // export writes it back over its blocks.
    std::vector<GridRange> ranges;
    for (const GridRange& block : blocks.blocks) {
      if (std::optional<GridRange> range = ClipToWorksheet(sheet, block)) {
        ranges.push_back(std::move(*range));
      }
    }
    if (ranges.size() < blocks.blocks.size()) left_out.Add(ref);
    if (ranges.empty()) continue;
    model::CTHyperlinkSml link = original;
    if (!blocks.unread.empty())
      link.mutable_ref()->set_value(
          BasicStrJoin(blocks.read.begin(), blocks.read.end(), {.separator = " "}));
    if (link.has_id()) {
      const std::optional<std::string> target = RelationshipTarget(part, link.id().value());
      if (!target) {
        kLog.W(
            "the hyperlink of cell {} on sheet \"{}\" is left out: its relationship \"{}\" "
            "leads nowhere",
            ref, sheet.sheet_info.name, link.id().value());
        continue;
      }
      const std::string_view place = std::string_view(*target).substr(target->front() == '#');
      if (target->front() == '#' && ConvertSheetRef(place).ok()) {
        link.mutable_location()->set_value(std::string(place));
        link.clear_id();
        ImportLocationLink(mutations, link, workbook, sheet);
      } else {
        FillUrlHyperlink(link, *target);
      }
    } else {
      ImportLocationLink(mutations, link, workbook, sheet);
    }
    link.mutable_link_id()->set_value(LinkId(sheet.sheet_info.id, index, original));
    core::sheet::CellDeltaBuilder builder = NewCellDeltaBuilder();
    builder.SetHyperlink(link);
    for (const GridRange& range : ranges) mutations.push_back(MakeSetCell(range, builder));
  }
  left_out.Warn();
  if (unread.count() > 0) {
    kLog.W("worksheet({}) {} hyperlinks are left out as their ref names no cells, the first \"{}\"",
           sheet.sheet_info.name, unread.count(), unread.first());
  }
  if (unread_blocks.count() > 0) {
    kLog.W(
        "worksheet({}) {} blocks of hyperlinks are left out as they name no cells, the first "
        "\"{}\"; their links keep their other blocks",
        sheet.sheet_info.name, unread_blocks.count(), unread_blocks.first());
  }
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::sheet
