#include "collab/core/doc/structure/nesting_levels.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/structure/containers.h"
#include "collab/core/doc/structure/story_anchors.h"

namespace brevane::docs::core::doc {
namespace {

// How many structures of `list` hold the one at `inner` in its own story, itself counted.
// O(depth log n).
template <typename List>
int32_t DepthInStory(const List& list, Int64Range inner) {
  int32_t depth = 1;
  for (Int64Range outer = list.Range(inner.start);
       outer.IsValid() && outer.start < inner.start && inner.end <= outer.end;
       outer = list.Range(inner.start)) {
    inner = outer;
    ++depth;
  }
  return depth;
}

// The position of the drawing, picture or object that holds the text box whose story holds `at`,
// or -1 where no text box's story holds it or nothing holds that story.
int64_t TextBoxAnchorAround(const Document& document, int64_t at) {
  if (document.textbox_contents().empty()) return -1;
  const Int64Range story = document.FindSubstoryRangeByPos(at, model::STStoryType_textboxContent);
  if (!story.IsValid()) return -1;
  const model::CTTextBoxStoryPr* mark = document.textbox_contents().Find(story.end);
  return mark == nullptr ? -1 : FindTextBoxAnchor(document, mark->id().value());
}

// How many structures of `list` hold the one at `inner`, itself counted: the nesting level that
// the package gives it. The package reads a text box where its drawing stands, so that the
// structures around the drawing count for those in the text box too, as the import counts them.
// O(depth log n), and a look at the document's drawings, pictures and objects for each text box
// that holds the structure.
template <typename List>
int32_t Depth(const Document& document, const List& list, Int64Range inner) {
  int32_t depth = DepthInStory(list, inner);
  int64_t at = inner.start;
  for (int up = 0; up < kMaxDepth; ++up) {
    at = TextBoxAnchorAround(document, at);
    if (at < 0) break;
    const Int64Range holder = list.FindPairHolding(at);
    if (holder.IsValid() && holder.start < at && at < holder.end) {
      depth += DepthInStory(list, holder);
    }
  }
  return depth;
}

// The stretches of text in which a command may have left structures at another depth: each
// touched span; the stretch from the first to the last span that `holds` tells (one that holds a
// mark of the structures, or that marks of structures came into or went from), as a structure typed
// around others or a mark moved over them changes their depth; and the story of each text box
// whose drawing stands in one of those, which stands as deep as its drawing.
template <typename Holds>
std::vector<Int64Range> Reached(const Document& document, const TouchedSpans& touched,
                                Holds holds) {
  std::vector<Int64Range> stretches;
  Int64Range reach{document.length(), 0};
  for (const TouchedSpans::Span& span : touched.spans()) {
    stretches.push_back(span.range);
    if (holds(span)) {
      reach = {std::min(reach.start, span.range.start), std::max(reach.end, span.range.end)};
    }
  }
  if (reach.start < reach.end) stretches.push_back(reach);
  if (document.textbox_contents().empty()) return stretches;
  const size_t own = stretches.size();
  for (size_t index = 0; index < own; ++index) {
    if (stretches[index].start >= stretches[index].end) continue;
    ForEachTextBoxIdIn(document, stretches[index], [&](const std::string& id) {
      const int64_t begin = document.FindSubstoryBeginPos(model::STStoryType_textboxContent, id);
      const int64_t end = document.FindSubstoryEndPos(model::STStoryType_textboxContent, id);
      if (begin > 0 && end >= begin) stretches.push_back({begin - 1, end});
    });
  }
  return stretches;
}

// Whether `list` has an entry keyed in the span, on one of its characters.
template <typename List>
bool HoldsEntry(const List& list, const TouchedSpans::Span& span) {
  const auto entry = list.FindUpper(span.range.start);
  return entry && entry.position() <= span.range.end;
}

// Each structure that `pair_of` gives for an entry of `lists` keyed in one of `stretches` (the
// structure whose mark the entry is on), once, in order.
template <typename PairOf, typename... Lists>
std::vector<Int64Range> StructuresIn(const std::vector<Int64Range>& stretches, PairOf pair_of,
                                     const Lists&... lists) {
  std::vector<Int64Range> found;
  const auto look = [&](const auto& list, Int64Range stretch) {
    for (auto entry = list.FindUpper(stretch.start); entry && entry.position() <= stretch.end;
         ++entry) {
      const Int64Range pair = pair_of(entry.position() - 1);
      if (pair.IsValid()) found.push_back(pair);
    }
  };
  for (const Int64Range stretch : stretches) (look(lists, stretch), ...);
  std::ranges::sort(found, {}, &Int64Range::start);
  const auto [first, last] = std::ranges::unique(found, {}, &Int64Range::start);
  found.erase(first, last);
  return found;
}

// Gives each of `structures` of `list` the level of its depth where one of its marks (the keys
// that `keys` gives) holds another level, as `level_at` tells of a key (-1 where it holds the
// depth), saying so in `repairs` of the `what` at its range.
template <typename List, typename Keys, typename LevelAt, typename SetLevel>
void GiveDepths(Document& document, const List& list, const std::vector<Int64Range>& structures,
                std::string_view what, Keys keys, LevelAt level_at, SetLevel set_level,
                std::vector<std::string>& repairs) {
  for (const Int64Range structure : structures) {
    const std::vector<int64_t> marks = keys(structure);
    if (marks.empty()) continue;
    const int32_t depth = Depth(document, list, structure);
    int32_t came = -1;
    for (size_t index = 0; index < marks.size() && came < 0; ++index) {
      came = level_at(marks[index], depth);
    }
    if (came < 0) continue;
    for (const int64_t key : marks) set_level(key, depth);
    // No structure stands at level 0, which the marks of one sent without a level hold.
    const std::string came_with =
        came == 0 ? "without a nesting level" : Format("with the nesting level {}", came);
    repairs.push_back(
        Format("the {} at [{}, {}) came {}, and stands {} deep: it takes the level of where it "
               "stands",
               what, structure.start, structure.end, came_with, depth));
  }
}

// The level of `mark` where it is not `depth`, else -1.
template <typename Mark>
int32_t OtherLevel(const Mark* mark, int32_t depth) {
  if (mark == nullptr || mark->nesting_level().value() == depth) return -1;
  return mark->nesting_level().value();
}

// What tells the level of an entry of `list` where it is not the depth, and what sets the depth on
// it through `set`, a setter of Document: for the lists whose entries carry their own level.
template <typename List>
auto OtherLevelIn(const List& list) {
  return [&list](int64_t key, int32_t depth) { return OtherLevel(list.Find(key), depth); };
}

template <typename Value>
auto SetsLevel(Document& document, ModifyResult (Document::*set)(int64_t, const Value&)) {
  return [&document, set](int64_t key, int32_t depth) {
    Value patch;
    patch.mutable_nesting_level()->set_value(depth);
    std::ignore = (document.*set)(key, patch);
  };
}

// A patch of `Value` that sets the level `depth`, a placeholder where `stored` is one.
template <typename Value>
Value LevelPatch(const Value* stored, int32_t depth) {
  Value patch;
  patch.mutable_nesting_level()->set_value(depth);
  if (stored != nullptr && stored->is_placeholder()) patch.set_is_placeholder(true);
  return patch;
}

// The levels of the math entries keyed in (`equation`.start, `equation`.end], shifted by `by`
// where each is deeper than the equation's own `level`, or nothing where one is not: the
// equation's objects nest below it, and move with it.
std::optional<std::vector<std::pair<int64_t, int32_t>>> ShiftedLevels(const Document& document,
                                                                      Int64Range equation,
                                                                      int32_t level, int32_t by) {
  std::vector<std::pair<int64_t, int32_t>> shifted;
  for (auto entry = document.mathes().FindUpper(equation.start);
       entry && entry.position() <= equation.end; ++entry) {
    const int32_t held = entry.value().nesting_level().value();
    const bool own = entry.position() == equation.start + 1 || entry.position() == equation.end;
    if (own ? held != level : held <= level) return std::nullopt;
    shifted.emplace_back(entry.position(), held + by);
  }
  return shifted;
}

}  // namespace

int32_t EquationLevelAt(const Document& document, int64_t at) {
  const int64_t anchor = TextBoxAnchorAround(document, at);
  if (anchor < 0) return 1;
  const Int64Range around = document.FindMathRange(anchor);
  const model::CTOMathPr* begin =
      around.IsValid() ? document.mathes().Find(around.start + 1) : nullptr;
  return begin == nullptr ? 1 : begin->nesting_level().value() + 1;
}

void RepairControlLevels(Document& document, const TouchedSpans& touched,
                         std::vector<std::string>& repairs) {
  const auto& list = document.sdts();
  if (list.empty()) return;
  const auto holds = [&](const TouchedSpans::Span& span) {
    return span.structural || HoldsEntry(list, span);
  };
  const std::vector<Int64Range> controls = StructuresIn(
      Reached(document, touched, holds), [&](int64_t at) { return list.FindPairHolding(at); },
      list);
  GiveDepths(
      document, list, controls, "content control",
      [&](Int64Range control) -> std::vector<int64_t> {
        if (list.Find(control.start + 1) == nullptr || list.Find(control.end) == nullptr) return {};
        return {control.start + 1, control.end};
      },
      OtherLevelIn(list), SetsLevel(document, &Document::SetSdtProperty), repairs);
}

void RepairFieldLevels(Document& document, const TouchedSpans& touched,
                       std::vector<std::string>& repairs) {
  const auto& list = document.fields();
  if (list.empty() || !list.IsBalanced()) return;
  const auto holds = [&](const TouchedSpans::Span& span) { return HoldsEntry(list, span); };
  const std::vector<Int64Range> fields = StructuresIn(
      Reached(document, touched, holds), [&](int64_t at) { return list.FindPairHolding(at); },
      list);
  GiveDepths(
      document, list, fields, "field",
      [&](Int64Range field) {
        // The begin, the separators of this field (not of those in its code) and the end.
        std::vector<int64_t> keys;
        for (auto entry = list.FindUpper(field.start); entry && entry.position() <= field.end;
             ++entry) {
          const int64_t at = entry.position() - 1;
          if (at == field.start || at == field.end - 1 ||
              (document.CharAt(at) == PlaceHolder::kFieldSeparate &&
               list.FindPairHolding(at).start == field.start)) {
            keys.push_back(entry.position());
          }
        }
        return keys;
      },
      OtherLevelIn(list), SetsLevel(document, &Document::SetFieldProperty), repairs);
}

void RepairTableLevels(Document& document, const TouchedSpans& touched,
                       std::vector<std::string>& repairs) {
  const auto& tables = document.tables();
  if (tables.empty() || !tables.IsBalanced()) return;
  const auto& rows = document.table_rows();
  const auto& cells = document.table_cols();
  const auto holds = [&](const TouchedSpans::Span& span) {
    return HoldsEntry(tables, span) || HoldsEntry(rows, span) || HoldsEntry(cells, span);
  };
  const auto table_of = [&](int64_t at) { return document.FindTableRange(at); };
  const std::vector<Int64Range> found =
      StructuresIn(Reached(document, touched, holds), table_of, tables, rows, cells);
  GiveDepths(
      document, tables, found, "table",
      [&](Int64Range table) {
        // The table's own marks and breaks, not those of the tables in its cells.
        std::vector<int64_t> keys{table.start + 1, table.end};
        const auto own = [&](const auto& list) {
          for (auto entry = list.FindUpper(table.start + 1); entry && entry.position() < table.end;
               ++entry) {
            if (table_of(entry.position() - 1).start == table.start) {
              keys.push_back(entry.position());
            }
          }
        };
        own(rows);
        own(cells);
        std::ranges::sort(keys);
        const auto [first, last] = std::ranges::unique(keys);
        keys.erase(first, last);
        return keys;
      },
      [&](int64_t key, int32_t depth) {
        const model::CTTbl* table = tables.Find(key);
        int32_t other = table == nullptr ? -1 : OtherLevel(&table->tbl_pr(), depth);
        if (other < 0) other = OtherLevel(rows.Find(key), depth);
        return other < 0 ? OtherLevel(cells.Find(key), depth) : other;
      },
      [&](int64_t key, int32_t depth) {
        if (const model::CTTbl* table = tables.Find(key); table != nullptr) {
          model::CTTbl patch;
          patch.mutable_tbl_pr()->mutable_nesting_level()->set_value(depth);
          std::ignore = document.SetTableProperty(key, patch);
        }
        if (const model::CTTrPr* row = rows.Find(key); row != nullptr) {
          std::ignore = document.SetTableRowProperty(key, LevelPatch(row, depth));
        }
        if (const model::CTTcPr* cell = cells.Find(key); cell != nullptr) {
          std::ignore = document.SetTableColumnProperty(key, LevelPatch(cell, depth));
        }
      },
      repairs);
}

void RepairEquationLevels(Document& document, const TouchedSpans& touched,
                          std::vector<std::string>& repairs) {
  if (document.mathes().empty()) return;
  std::vector<Int64Range> equations;
  for (const TouchedSpans::Span& span : touched.spans()) {
    const int64_t first = std::max<int64_t>(span.range.start, 0);
    const int64_t last = std::min(span.range.end + 1, document.length());
    for (auto entry = document.mathes().FindUpper(first); entry && entry.position() <= last;
         ++entry) {
      const int64_t at = entry.position() - 1;
      if (document.CharAt(at) != PlaceHolder::kMathStart ||
          entry.value().type() != model::STOMathType_oMath) {
        continue;
      }
      const Int64Range equation = document.FindMathRange(at);
      if (equation.IsValid() && equation.start == at &&
          (equations.empty() || equations.back().start != at)) {
        equations.push_back(equation);
      }
    }
  }
  for (const Int64Range equation : equations) {
    const int32_t came = document.mathes().Find(equation.start + 1)->nesting_level().value();
    const int32_t depth = EquationLevelAt(document, equation.start);
    if (came == depth || came < 1) continue;
    const auto shifted = ShiftedLevels(document, equation, came, depth - came);
    if (!shifted) continue;
    for (const auto& [key, level] : *shifted) {
      model::CTOMathPr patch;
      patch.mutable_nesting_level()->set_value(level);
      std::ignore = document.SetMathProperty(key, patch);
    }
    repairs.push_back(Format(
        "the equation at [{}, {}) came with the nesting level {}, and stands {} deep: it takes the "
        "level of where it stands, and its math objects with it",
        equation.start, equation.end, came, depth));
  }
}

}  // namespace brevane::docs::core::doc
