#include "collab/core/doc/document/sdt_adjustment.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

using propertylist::Sdt;

model::STSdtType TypeOf(const model::EGSdtPr& mark) { return mark.type().val(); }

// The run properties of the character whose key is `key`, or none.
model::CTRPrWml RunPropertiesAt(const Document& document, int64_t key) {
  const auto run = document.runs().FindCeiling(key);
  return run ? run.value() : model::CTRPrWml();
}

// Copies the value of `list` at `from` to `to`, where there is one.
template <typename List>
void CopyEntry(Document& document, const List& list, int64_t from, int64_t to,
               ModifyResult (Document::*set)(int64_t, const typename List::Value&)) {
  if (const auto* value = list.Find(from)) std::ignore = (document.*set)(to, *value);
}

// Moves the mark with the key `old_key` to the index `target`, which must not lie between the
// two, with its properties: those of the control, those of `copy`, and its run's.
template <typename Copy>
void MoveEndMark(Document& document, const model::EGSdtPr& mark, int64_t old_key, int64_t target,
                 Copy copy) {
  const bool forward = target >= old_key;
  const model::CTRPrWml run = RunPropertiesAt(document, old_key);
  const char16_t unit = document.CharAt(old_key - 1);
  std::ignore = document.InsertText(std::u16string_view(&unit, 1), target);
  const int64_t current_key = forward ? old_key : old_key + 1;
  std::ignore = document.SetSdtProperty(target + 1, mark);
  copy(current_key, target + 1);
  std::ignore = document.SetRunProperty(target, 1, run, ModifyRunMode::kMerge);
  std::ignore = document.DeleteText(current_key - 1, 1);
}

void SetPlaceholderProperties(Document& document, int64_t key, model::STSdtType type) {
  using propertylist::DefaultPlaceholderPpr;
  using propertylist::DefaultPlaceholderTableCol;
  using propertylist::DefaultPlaceholderTableRow;
  switch (type) {
    case model::STSdtType_row:
      std::ignore = document.SetTableRowProperty(key, DefaultPlaceholderTableRow());
      [[fallthrough]];
    case model::STSdtType_cell:
      std::ignore = document.SetTableColumnProperty(key, DefaultPlaceholderTableCol());
      [[fallthrough]];
    case model::STSdtType_block:
      std::ignore = document.SetParagraphProperty(key, DefaultPlaceholderPpr());
      break;
    default:
      break;
  }
}

// Where the end mark of the block control with the key `key` goes back to: behind the character
// that follows it, and behind each table that it is then inside of and that does not hold the
// control's start. -1 to leave it.
int64_t BlockEndTarget(const Document& document, int64_t key, Int64Range own_table) {
  if (document.CharAt(key) != PlaceHolder::kParagraphReturn) return -1;
  int64_t target = key + 1;
  const propertylist::Table& tables = document.tables();
  for (auto entry = tables.FindUpper(key + 1); entry; ++entry) {
    const model::CTTbl& table = entry.value();
    if (table.is_placeholder() || table.tbl_pr().is_begin().value()) continue;
    const Int64Range closed = tables.Range(entry.position() - 1);
    if (!closed.IsValid() || closed.start >= key || closed == own_table) break;
    target = closed.end;
  }
  return target;
}

// The index behind the first break of `list` after the key `key` that belongs to `own_table`.
template <typename List>
int64_t BreakEndTarget(const Document& document, const List& list, int64_t key,
                       Int64Range own_table) {
  if (!own_table.IsValid()) return -1;
  for (auto entry = list.FindUpper(key); entry; ++entry) {
    if (entry.value().is_placeholder()) continue;
    if (document.tables().Range(entry.position()) == own_table) return entry.position();
  }
  return -1;
}

// Gives the marks with the keys `keys`, in ascending order, the placeholder properties of their
// level, then calls move(key, target, type, mark) for each end mark of a block, cell or row
// control that goes back behind its paragraph mark or break, from the last: `target` is the index
// in front of which the end mark is to be put, behind its key.
template <typename Move>
void PlaceEndMarks(Document& document, std::span<const int64_t> keys, Move move) {
  const Sdt& sdts = document.sdts();
  for (const int64_t key : keys) {
    if (const model::EGSdtPr* mark = sdts.Find(key)) {
      SetPlaceholderProperties(document, key, TypeOf(*mark));
    }
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const int64_t key = *it;
    const model::EGSdtPr* found = sdts.Find(key);
    if (found == nullptr) continue;
    const model::EGSdtPr mark = *found;
    const model::STSdtType type = TypeOf(mark);
    const bool moves =
        !Sdt::IsBegin(mark) && (type == model::STSdtType_block || type == model::STSdtType_cell ||
                                type == model::STSdtType_row);
    if (!moves) continue;
    const Int64Range own_table = document.tables().Range(sdts.Range(key - 1).start);
    const int64_t target = type == model::STSdtType_block ? BlockEndTarget(document, key, own_table)
                           : type == model::STSdtType_cell
                               ? BreakEndTarget(document, document.table_cols(), key, own_table)
                               : BreakEndTarget(document, document.table_rows(), key, own_table);
    if (target >= 0) move(key, target, type, mark);
  }
}

// ---- The placement on the document itself ----

// Lists of ranges, whose keys are the ends of ranges rather than characters.
template <typename List>
constexpr bool kHoldsRanges = requires(List& list) { list.DeleteBehindStart(0, 0); };

// Whether the end mark of a control of `type` takes its entry in the list `kind` along when the
// export moves it: the export gives the moved mark those entries, and drops the others.
bool Carries(ListKind kind, model::STSdtType type) {
  switch (kind) {
    case ListKind::kSdts:
    case ListKind::kParagraphs:
      return true;
    case ListKind::kTableCols:
      return type == model::STSdtType_cell || type == model::STSdtType_row;
    case ListKind::kTableRows:
      return type == model::STSdtType_row;
    default:
      return false;
  }
}

// Moves the entry of `list` on the character at `from` to the index `to`, and the entries of the
// characters between one place towards `from`, as the text moves when that character is taken out
// and put in at `to`. Unless `carried`, the entry goes into `aside` instead, and `to` has none.
// Keeps the list's matches where no entry lies between. Whether any entry moved.
template <typename List>
bool MoveEntryOfUnit(List& list, int64_t from, int64_t to, bool carried,
                     std::optional<typename List::Value>& aside) {
  const int64_t key = from + 1;
  const int64_t new_key = to + 1;
  const bool forward = to > from;
  // One descent finds the first entry on the way, behind `key` or from `new_key` on, and so the
  // entry at `key` unless one lies between.
  const PositionTreeCore::Around around = list.entries().FindAround(forward ? key : new_key - 1);
  const PositionTreeCore::Located next = around.upper;
  const bool crosses =
      next.id != kNilNode && (forward ? next.position <= new_key : next.position < key);
  const PositionTreeCore::Located own = forward ? around.floor : around.upper;
  const auto entry = crosses                                     ? list.FindExact(key)
                     : own.id != kNilNode && own.position == key ? list.At(own.id)
                                                                 : list.end();
  if (!crosses) {
    if (entry && carried) {
      list.MoveEntry(entry, new_key - key);
    } else if (entry) {
      aside = entry.value();
      list.Remove(entry);
    }
    return static_cast<bool>(entry);
  }
  std::optional<typename List::Value> value;
  if (entry) {
    value = entry.value();
    list.Remove(entry);
  }
  list.EraseSpace(key, 1);
  list.InsertSpace(new_key, 1);
  if (value && carried) {
    list.Insert(new_key, std::move(*value));
  } else if (value) {
    aside = std::move(value);
  }
  return true;
}

// A key of a control's mark with its entries in the lists that the placeholder properties of its
// level change, from before they did.
struct PlaceholderEntries {
  int64_t key = 0;
  model::STSdtType type{};
  std::optional<model::CTPPr> paragraph;
  std::optional<model::CTTcPr> cell;
  std::optional<model::CTTrPr> row;
};

template <typename List>
std::optional<typename List::Value> EntryAt(const List& list, int64_t key) {
  const typename List::Value* value = list.Find(key);
  return value ? std::optional<typename List::Value>(*value) : std::nullopt;
}

template <typename List>
void PutBack(List& list, int64_t key, const std::optional<typename List::Value>& value) {
  if (value) {
    list.Insert(key, *value);
  } else if (const auto entry = list.FindExact(key)) {
    list.Remove(entry);
  }
}

// An entry of the moved character in a list that does not carry it.
struct AsideEntry {
  ListKind kind{};
  std::any value;  // The list's Value.
};

// One end mark moved, with the character that stood where it went and its entries in the lists
// that do not carry it: few, as an end mark has entries in few lists.
struct MovedMark {
  int64_t from = 0;
  int64_t to = 0;
  model::STSdtType type{};
  char16_t unit = 0;
  std::vector<AsideEntry> aside;
};

// The export's placement made on the document itself, and taken back.
class Placement {
 public:
  explicit Placement(Document& document) : document_(document) {}

  void Place(std::span<const int64_t> keys) {
    for (const int64_t key : keys) {
      if (const model::EGSdtPr* mark = document_.sdts().Find(key)) {
        placeholders_.push_back({key, TypeOf(*mark), EntryAt(document_.paragraphs(), key),
                                 EntryAt(document_.table_cols(), key),
                                 EntryAt(document_.table_rows(), key)});
      }
    }
    PlaceEndMarks(
        document_, keys,
        [this](int64_t key, int64_t target, model::STSdtType type, const model::EGSdtPr& /*mark*/) {
          MovedMark& moved = moved_.emplace_back();
          moved.from = key - 1;
          moved.to = target - 1;
          moved.type = type;
          cut_short_ = true;
          Move(moved, false);
          cut_short_ = false;
        });
  }

  // The last move first, then the placeholder properties. Nothing, after a move that an
  // allocation failure cut short: the text and the lists no longer agree on where the moves are.
  void TakeBack() {
    if (cut_short_) return;
    for (; !moved_.empty(); moved_.pop_back()) Move(moved_.back(), true);
    bool table_entries = false;
    for (; !placeholders_.empty(); placeholders_.pop_back()) {
      const PlaceholderEntries& held = placeholders_.back();
      switch (held.type) {
        case model::STSdtType_row:
          PutBack(document_.table_rows(), held.key, held.row);
          [[fallthrough]];
        case model::STSdtType_cell:
          PutBack(document_.table_cols(), held.key, held.cell);
          table_entries = true;
          [[fallthrough]];
        case model::STSdtType_block:
          PutBack(document_.paragraphs(), held.key, held.paragraph);
          break;
        default:
          break;
      }
    }
    if (table_entries) document_.ResetRangesCache();
  }

 private:
  // Moves the mark's character from `from` to `to`, or `back` from there.
  void Move(MovedMark& moved, bool back) {
    const int64_t from = back ? moved.to : moved.from;
    const int64_t to = back ? moved.from : moved.to;
    const char16_t taken = document_.MoveUnit(from, to, back ? moved.unit : PlaceHolder::kSdtEnd);
    if (!back) moved.unit = taken;
    bool table_entries = false;
#define BREVANE_ROW(kind, name, List) \
  table_entries |= MoveIn(ListKind::kind, document_.name(), moved, from, to, back);
    BREVANE_DOCUMENT_LISTS(BREVANE_ROW)
#undef BREVANE_ROW
    if (table_entries) document_.ResetRangesCache();
  }

  // Whether an entry of tables, rows or cells moved, which the document's table caches hold. The
  // runs and the ranges stay by index.
  template <typename List>
  static bool MoveIn(ListKind kind, List& list, MovedMark& mark, int64_t from, int64_t to,
                     bool back) {
    if constexpr (kHoldsRanges<List> || std::is_same_v<List, propertylist::Run>) {
      return false;
    } else {
      using Value = typename List::Value;
      std::optional<Value> aside;
      bool moved = MoveEntryOfUnit(list, from, to, Carries(kind, mark.type), aside);
      if (!back && aside) mark.aside.push_back({kind, std::move(*aside)});
      const auto held = std::ranges::find(mark.aside, kind, &AsideEntry::kind);
      if (back && held != mark.aside.end()) {
        list.Insert(to + 1, std::any_cast<Value&&>(std::move(held->value)));
        mark.aside.erase(held);
        moved = true;
      }
      return moved && (kind == ListKind::kTables || kind == ListKind::kTableRows ||
                       kind == ListKind::kTableCols);
    }
  }

  Document& document_;
  std::vector<PlaceholderEntries> placeholders_;
  std::vector<MovedMark> moved_;
  bool cut_short_ = false;
};

// Moves the start points at `at` of the ranges of every list behind the mark there, which text
// inserted at a range's start lands in.
void StartRangesBehind(Document& document, int64_t at) {
  document.ForEachList([at](ListKind, auto& list) {
    if constexpr (kHoldsRanges<std::remove_cvref_t<decltype(list)>>) list.StartBehind(at);
  });
}

}  // namespace

void AdjustSdtForImport(Document& document) {
  const Sdt& sdts = document.sdts();
  for (auto entry = sdts.begin(); entry;) {
    const model::EGSdtPr mark = entry.value();
    const int64_t key = entry.position();
    if (Sdt::IsBegin(mark) || TypeOf(mark) == model::STSdtType_run) {
      ++entry;
      continue;
    }
    auto paragraph = document.paragraphs().FindFloor(key - 1);
    while (paragraph && paragraph.value().is_placeholder()) --paragraph;
    // A control that holds no paragraph of its own keeps its end mark behind its start.
    const Int64Range control = sdts.Range(key - 1);
    const int64_t start = control.end == key ? control.start : -1;
    if (!paragraph || paragraph.position() - 1 <= start) {
      ++entry;
      continue;
    }
    const int64_t target = paragraph.position() - 1;
    MoveEndMark(document, mark, key, target, [](int64_t, int64_t) {});
    // A range that starts at the paragraph mark (the change of that mark) starts there still.
    StartRangesBehind(document, target);
    entry = sdts.FindUpper(target + 1);
  }
}

bool MoveSdtMark(Document& document, int64_t from, int64_t target) {
  const model::EGSdtPr* found = document.sdts().Find(from + 1);
  if (found == nullptr || target == from || target == from + 1) return false;
  const model::EGSdtPr mark = *found;
  MoveEndMark(document, mark, from + 1, target, [](int64_t, int64_t) {});
  // The package writes a range that starts where the mark went behind the mark.
  StartRangesBehind(document, target > from ? target - 1 : target);
  return true;
}

int64_t LastCellParagraphMark(const Document& document, int64_t at) {
  int64_t mark = at - 1;
  while (mark > 0 && (document.CharAt(mark) == PlaceHolder::kTableRowBreak ||
                      document.CharAt(mark) == PlaceHolder::kTableCellBreak)) {
    --mark;
  }
  return mark > 0 && document.CharAt(mark) == PlaceHolder::kParagraphReturn ? mark : -1;
}

void AdjustSdtForExport(Document& document, std::span<const int64_t> keys) {
  const auto copy_paragraph = [&document](int64_t from, int64_t to) {
    CopyEntry(document, document.paragraphs(), from, to, &Document::SetParagraphProperty);
  };
  const auto copy_cell = [&](int64_t from, int64_t to) {
    CopyEntry(document, document.table_cols(), from, to, &Document::SetTableColumnProperty);
    copy_paragraph(from, to);
  };
  const auto copy_row = [&](int64_t from, int64_t to) {
    CopyEntry(document, document.table_rows(), from, to, &Document::SetTableRowProperty);
    copy_cell(from, to);
  };
  const auto move = [&](int64_t key, int64_t target, model::STSdtType type,
                        const model::EGSdtPr& mark) {
    if (type == model::STSdtType_block) {
      MoveEndMark(document, mark, key, target, copy_paragraph);
    } else if (type == model::STSdtType_cell) {
      MoveEndMark(document, mark, key, target, copy_cell);
    } else {
      MoveEndMark(document, mark, key, target, copy_row);
    }
  };
  PlaceEndMarks(document, keys, move);
}

void ReadWithSdtPlacedForExport(Document& document, std::span<const int64_t> keys,
                                const std::function<void(Document&)>& read) {
  Placement placement(document);
  try {
    placement.Place(keys);
    read(document);
  } catch (...) {
    placement.TakeBack();
    throw;
  }
  placement.TakeBack();
}

void AdjustSdtForExport(Document& document) {
  std::vector<int64_t> keys;
  for (auto entry = document.sdts().begin(); entry; ++entry) keys.push_back(entry.position());
  AdjustSdtForExport(document, keys);
}

std::vector<int64_t> SdtMarksReaching(const Document& document, Int64Range window) {
  const Sdt& sdts = document.sdts();
  if (sdts.empty()) return {};
  const int64_t length = document.length();
  const int64_t start = std::clamp<int64_t>(window.start - 2, 0, length);
  const int64_t end = std::clamp<int64_t>(window.end + 2, start, length);
  // An end mark moves out of the tables that it lies in behind their start, so every mark of the
  // outermost table around the window's start may move into the window.
  int64_t from = start;
  for (Int64Range table = document.FindTableRange(start); table.IsValid();
       table = document.tables().FindPairAround(table.start)) {
    from = std::min(from, table.start);
  }
  std::vector<int64_t> keys;
  for (Int64Range control = document.FindSdtRange(start); control.IsValid();
       control = sdts.FindPairAround(control.start)) {
    keys.insert(keys.end(), {control.start + 1, control.end});
  }
  for (auto entry = sdts.FindUpper(from); entry && entry.position() <= end + 1; ++entry) {
    keys.push_back(entry.position());
  }
  std::ranges::sort(keys);
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace brevane::docs::core::doc
