/*
 * Turns plain descriptions of sheets, pivot caches, custom views and named ranges into the lists
 * of a CTWorkbook message. Blocks of cells become reference text through LongRef or AbsoluteRef,
 * and CombineNameAndRef then puts the sheet name in front. Custom views and named ranges append to
 * the same defined names. The set of written GUIDs and the CustomViewNames counter belong to the
 * caller and have to be the same objects for each sheet, since duplicates across sheets are
 * recognised only through them.
 */
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_part.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr std::string_view kTag = "exporter";
constexpr ErrorConst kAllHidden{15025, "all worksheets are hidden"};
constexpr int32_t kGridSheet = 1;
constexpr int32_t kCustomViewWidth = 1415;
constexpr int32_t kCustomViewHeight = 872;
constexpr size_t kBracedGuidLength = 38;

// The text that names a custom view in its defined names: a braced GUID without its braces and
// with "_" for "-"; any other GUID as it is.
std::string ViewKey(const std::string& guid) {
  if (guid.size() != kBracedGuidLength) return guid;
  std::string key = guid.substr(1, kBracedGuidLength - 2);
  std::ranges::replace(key, '-', '_');
  return key;
}

// Whole columns as "$B:$D" and whole rows as "$3:$5", the whole sheet as "$A:$XFD"; any other
// block absolutely.
std::string LongRef(const CellRect& rect) {
  // A negative start, or an end before its start, has no reference text, so the error reference
  // takes its place.
  if (rect.first_row < 0 || rect.first_column < 0 || rect.last_row < rect.first_row ||
      rect.last_column < rect.first_column) {
    return "#REF!";
  }
  const bool columns = rect.first_row == 0 && rect.last_row == kSheetEnd;
  if (!columns && !(rect.first_column == 0 && rect.last_column == kSheetEnd)) {
    return AbsoluteRef(rect);
  }
  // The writers take kSheetEnd as the format's last column or row.
  char* (*const write)(int64_t, char*) = columns ? WriteColumnRef : WriteRowRef;
  char text[2 * (kMaxRowRefSize + 1) + 1];
  char* end = text;
  *end++ = '$';
  end = write(columns ? rect.first_column : rect.first_row, end);
  *end++ = ':';
  *end++ = '$';
  end = write(columns ? rect.last_column : rect.last_row, end);
  return std::string(text, end);
}

// `written`, an absolute reference from LongRef, with the dollars of `stored` where `stored` is one
// block: in a defined name, a relative corner follows the cell that uses the name, so it must stay
// relative. Each corner takes the anchors of the stored corner at its place (a lone stored corner
// serves both).
std::string KeepAnchors(std::string_view stored, const std::string& written) {
  if (stored.find_first_of(",()") != std::string_view::npos) return written;
  // Cuts the sheet qualifier at the last exclamation mark. For Data!#REF! that leaves an empty
  // text, which yields no usable corner, and `written` is returned.
  if (const size_t bang = stored.rfind('!'); bang != std::string_view::npos) {
    stored.remove_prefix(bang + 1);
  }
  struct Anchors {
    bool column = false;
    bool row = false;
  };
  std::vector<Anchors> corners;
  for (const std::string_view corner : BasicStrSplit(stored, ":")) {
    const bool plain = !corner.empty() && std::ranges::all_of(corner, [](char c) {
      return c == '$' || std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
    if (!plain) return written;
    Anchors anchors;
    // A dollar before a digit anchors the row, any other the column: $G1 sets only column, G$1
    // only row, $G$1 both. A dollar with nothing after it is no reference.
    for (size_t i = 0; i < corner.size(); ++i) {
      if (corner[i] != '$') continue;
      if (i + 1 >= corner.size()) return written;
      (std::isdigit(static_cast<unsigned char>(corner[i + 1])) ? anchors.row : anchors.column) =
          true;
    }
    corners.push_back(anchors);
  }
  if (corners.empty() || corners.size() > 2) return written;
  std::string result;
  result.reserve(written.size());
  size_t corner = 0;
  // Copies `written` without the dollars whose side is relative in the stored corner. With
  // $G1:H$10 stored, $G$1:$H$10 loses the dollar before 1 and, after the colon, the one before H.
  // The sheet name must not be joined on yet, because a dollar in it would be read as an anchor.
  for (size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    // Stays on the last stored corner, so a single stored B2 makes both ends of a block relative.
    if (c == ':') corner = std::min<size_t>(corner + 1, corners.size() - 1);
    if (c == '$' && i + 1 < written.size()) {
      const bool row = std::isdigit(static_cast<unsigned char>(written[i + 1])) != 0;
      const Anchors& anchors = corners[corner];
      if (!(row ? anchors.row : anchors.column)) continue;
    }
    result.push_back(c);
  }
  return result;
}

void AddViewName(const std::string& text, const std::string& key, std::string_view suffix,
                 int32_t sheet_id, model::CTWorkbook& workbook) {
  if (text.empty() || key.empty()) return;
  model::CTDefinedName* name = workbook.mutable_defined_names()->add_defined_name();
  name->mutable_character_data()->set_value(text);
  name->mutable_name()->set_value(Format("Z_{}_.wvu.{}", key, suffix));
  // The scope of a name is a zero-based position in the sheet list, so sheet 1 is written as 0.
  // This holds only while sheet ids count the sheets from 1 in listed order.
  name->mutable_local_sheet_id()->set_value(sheet_id - 1);
  name->mutable_hidden()->set_value(true);
}

std::string HiddenLines(std::span<const std::pair<int64_t, int64_t>> runs, bool columns,
                        std::u16string_view sheet_name) {
  std::string text;
  // Each run spans the sheet in the other direction, which makes LongRef choose its short form:
  // columns {1, 2} and {5, 5} give $B:$C and $F:$F. No runs give an empty text, for which
  // AddViewName writes nothing.
  for (const auto& [first, last] : runs) {
    const CellRect rect =
        columns ? CellRect{0, first, kSheetEnd, last} : CellRect{first, 0, last, kSheetEnd};
    if (!text.empty()) text += ",";
    text += CombineNameAndRef(sheet_name, LongRef(rect));
  }
  return text;
}

}  // namespace

std::string AbsoluteRef(const CellRect& rect) {
  return RectToRef(rect.first_row, rect.first_column, rect.last_row, rect.last_column, true);
}

ErrorRef ExportWorkSheetInfo(std::span<const ListedSheet> sheets,
                             const std::function<SheetRelation(const std::string& id)>& relate,
                             const std::function<void(const ListedSheet&, int32_t)>& listed,
                             model::CTWorkbook& workbook) {
  if (sheets.empty()) return kSheetsInvalid();
  // Counts listed sheets only, so it matches positions in the written list: after a skipped sheet
  // of another kind, the second grid sheet still has index 1.
  int32_t index = 0;
  int32_t first_visible = 0;
  std::optional<int32_t> selected;
  for (const ListedSheet& sheet : sheets) {
    if (sheet.kind != kGridSheet) continue;
    model::CTSheet& entry = *workbook.mutable_sheets()->add_sheet();
    const SheetRelation relation = relate(sheet.id);
    entry.mutable_id()->set_value(relation.relationship_id);
    if (relation.sheet_id) entry.mutable_sheet_id()->set_value(*relation.sheet_id);
    if (listed) listed(sheet, relation.sheet_id.value_or(0));
    entry.mutable_name()->set_value(lexconv::ToU8String(sheet.name));
    if (sheet.hidden) {
      entry.set_state(sheet.very_hidden ? model::STSheetState_veryHidden
                                        : model::STSheetState_hidden);
      // Moves on only while all listed sheets so far are hidden. Hidden, hidden, visible leaves it
      // at 2 with index ending at 3.
      if (first_visible == index) ++first_visible;
    } else if (sheet.selected && !selected) {
      selected = index;
    }
    ++index;
  }
  // Also true when no sheet was a grid sheet, as both are then 0. Entries added above remain in
  // `workbook` after this error.
  if (first_visible >= index) return kAllHidden();
  model::CTBookViews& views = *workbook.mutable_book_views();
  if (views.workbook_view_size() == 0) views.add_workbook_view();
  views.mutable_workbook_view(0)->mutable_active_tab()->set_value(selected.value_or(first_visible));
  return {};
}

void ExportPivotCaches(std::span<const PivotCacheSource> caches,
                       const std::function<std::string(const std::string& id)>& relate,
                       model::CTWorkbook& workbook) {
  int32_t cache_id = 1;
  for (const PivotCacheSource& cache : caches) {
    model::CTPivotCache& entry = *workbook.mutable_pivot_caches()->add_pivot_cache();
    entry.mutable_id()->set_value(relate(cache.id));
    entry.mutable_cache_id()->set_value(cache_id);
    // The tables are changed in place, through pointers that must not be null. A table finds its
    // cache by this number, so both take it from the same counter.
    for (model::CTPivotTableDefinition* table : cache.tables) {
      table->mutable_cache_id()->set_value(cache_id);
    }
    ++cache_id;
  }
}

std::string CustomViewNames::Next(const std::string& name) {
  const auto [entry, added] = counts_.try_emplace(name, 0);
  if (added) return name;
  // The count belongs to the requested name and starts at 0, so three views called Plan become
  // Plan, Plan_1 and Plan_2.
  return Format("{}_{}", name, ++entry->second);
}

void ExportCustomWorkbookViews(std::span<const CustomViewSource> views,
                               std::u16string_view sheet_name, int32_t sheet_id,
                               StringSet& written_guids, CustomViewNames& names,
                               model::CTWorkbook& workbook) {
  for (const CustomViewSource& view : views) {
    const model::CTCustomSheetView& record = *view.record;
    const std::string& guid = record.guid().value();
    // Runs before a name is drawn from `names`, so a repeated GUID uses up no suffix.
    if (!written_guids.emplace(guid).second) continue;
    model::CTCustomWorkbookView& entry =
        *workbook.mutable_custom_workbook_views()->add_custom_workbook_view();
    entry.mutable_name()->set_value(names.Next(record.name().value()));
    entry.mutable_guid()->set_value(guid);
    entry.mutable_active_sheet_id()->set_value(sheet_id);
    entry.mutable_window_width()->set_value(kCustomViewWidth);
    entry.mutable_window_height()->set_value(kCustomViewHeight);
    entry.mutable_maximized()->set_value(true);
    const std::string key = ViewKey(guid);
    // The view itself is already in the list and its GUID is noted; only its defined names are
    // skipped.
    if (view.names_missing_range) {
      LogPrint(LogLevel::kError, kTag, "invalid filter id in customView:{}",
               record.filter_id().value());
      continue;
    }
    if (view.filter) {
      AddViewName(CombineNameAndRef(sheet_name, AbsoluteRef(*view.filter)), key, "FilterData",
                  sheet_id, workbook);
    }
    AddViewName(HiddenLines(view.hidden_columns, true, sheet_name), key, "Cols", sheet_id,
                workbook);
    AddViewName(HiddenLines(view.hidden_rows, false, sheet_name), key, "Rows", sheet_id, workbook);
  }
}

bool IsWrittenCustomViewName(std::string_view name, const StringSet& written_guids) {
  constexpr std::string_view kPrefix = "Z_";
  constexpr std::string_view kSuffix = "_.wvu.";
  if (!StartsWithIgnoreCase(name, kPrefix)) return false;
  const size_t end = name.find(kSuffix, kPrefix.size());
  if (end == std::string_view::npos) return false;
  const std::string key = ToUpperAscii(name.substr(kPrefix.size(), end - kPrefix.size()));
  // The set holds GUIDs as stored, so each is turned into its key for the comparison. Only GUIDs
  // already noted are found: the views have to be exported first.
  return std::ranges::any_of(
      written_guids, [&](const std::string& guid) { return ToUpperAscii(ViewKey(guid)) == key; });
}

void ExportDefineNames(
    std::span<const NamedRangeSource> names,
    const std::function<std::optional<std::u16string>(const std::string& sheet_id)>& sheet_name,
    model::CTWorkbook& workbook) {
  // The scope of a name is its sheet, or the workbook before every sheet.
  const auto key = [](const NamedRangeSource* name) {
    const model::CTDefinedName& record = *name->record;
    // -1 sorts the workbook scope before sheet 0. The tuple holds views into the records and ids,
    // which must stay unchanged during the call.
    const int64_t scope = record.has_local_sheet_id() ? record.local_sheet_id().value() : -1;
    return std::tuple(scope, std::string_view(record.name().value()), std::string_view(name->id));
  };
  std::vector<const NamedRangeSource*> sorted;
  // A name is required: without one, the workbook part does not open.
  for (const NamedRangeSource& name : names) {
    if (name.record != nullptr && !name.record->name().value().empty()) sorted.push_back(&name);
  }
  // The id comes last in the key, so among names equal in scope and name the one with the smallest
  // id is tried first, whatever the input order.
  std::ranges::sort(sorted, {}, key);
  const NamedRangeSource* previous = nullptr;
  for (const NamedRangeSource* name : sorted) {
    if (previous != nullptr && std::get<0>(key(previous)) == std::get<0>(key(name)) &&
        std::get<1>(key(previous)) == std::get<1>(key(name))) {
      continue;
    }
    model::CTDefinedName copy = *name->record;
    // A block replaces the stored text, of which only the anchors survive. Without a block, the
    // stored text, such as 0.2*2, goes out unchanged.
    if (name->rect) {
      const std::optional<std::u16string> sheet = sheet_name(name->sheet_id);
      if (!sheet) {
        LogPrint(LogLevel::kError, kTag, "invalid named range, sheet_id:{}", name->sheet_id);
        continue;
      }
      // Whole rows and columns as "$1:$2", the form that the file's own names use.
      copy.mutable_character_data()->set_value(CombineNameAndRef(
          *sheet, KeepAnchors(name->record->character_data().value(), LongRef(*name->rect))));
    } else if (copy.character_data().value().empty()) {
      LogPrint(LogLevel::kWarning, kTag, "named range without reference, id:{}", name->id);
      continue;
    }
    // Set only for a name that is written: if the first of several equal names is dropped for its
    // sheet or its missing text, the next one still gets its turn.
    previous = name;
    *workbook.mutable_defined_names()->add_defined_name() = std::move(copy);
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
