#include "collab/ooxml/io/spreadsheet/exporter/rich_strings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

bool IsBlank(const std::string& text) {
  return std::ranges::all_of(text,
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// What of a run's look shows on white space: its underline and its strike-through.
struct BlankLook {
  model::STUnderlineValues underline = model::STUnderlineValues_none;
  bool struck = false;

  friend bool operator==(const BlankLook&, const BlankLook&) = default;
};

BlankLook LookOnBlank(const model::CTRElt& run) {
  BlankLook look;
  for (const model::EGRPrElt& properties : run.r_pr().eg_r_pr_elt()) {
    if (properties.u() != model::STUnderlineValues_PBDEFAULT) look.underline = properties.u();
    if (properties.has_strike()) look.struck = properties.strike().value();
  }
  return look;
}

// A blank run joins a neighbour only where it would look the same there; an empty one always.
bool JoinsBlank(const model::CTRElt& blank, const model::CTRElt& neighbour) {
  return neighbour.has_t() &&
         (blank.t().value().empty() || LookOnBlank(blank) == LookOnBlank(neighbour));
}

}  // namespace

std::string GetCharactorsOfRichString(const model::CTRst& rich) {
  std::string text = rich.has_t() ? rich.t().value() : std::string();
  for (const model::CTRElt& run : rich.r()) {
    if (run.has_t()) text += run.t().value();
  }
  return text;
}

void NormalizeRstString(model::CTRst& rich) {
  if (rich.has_t()) return;
  auto& runs = *rich.mutable_r();
  int at = 0;
  while (at < runs.size()) {
    model::CTRElt& run = runs[at];
    if (!run.has_t()) {
      runs.DeleteSubrange(at, 1);
      continue;
    }
    if (IsBlank(run.t().value())) {
      // The merged run stays under the cursor, so that blanks in a row join the first text after.
      if (at + 1 < runs.size() && JoinsBlank(run, runs[at + 1])) {
        std::string& next = *runs[at + 1].mutable_t()->mutable_value();
        next.insert(0, run.t().value());
        runs.DeleteSubrange(at, 1);
        continue;
      }
      if (at > 0 && JoinsBlank(run, runs[at - 1])) {
        runs[at - 1].mutable_t()->mutable_value()->append(run.t().value());
        runs.DeleteSubrange(at, 1);
        continue;
      }
    }
    ++at;
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
