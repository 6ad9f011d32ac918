#include "collab/ooxml/io/spreadsheet/exporter/cells/rich_strings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

bool IsBlank(const std::string& text) {
  return std::ranges::all_of(text,
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// A blank run joins a neighbour only where nothing of it is lost: an empty one always, any other
// only a neighbour of the same run properties. White space shows its font and size in its width,
// and its underline and strike-through as lines, so a blank run of its own look (a line to fill in,
// a wider space after a label) keeps its run and its properties.
bool JoinsBlank(const model::CTRElt& blank, const model::CTRElt& neighbour) {
  return neighbour.has_t() &&
         (blank.t().value().empty() ||
          (blank.has_r_pr() == neighbour.has_r_pr() &&
           blank.r_pr().SerializeAsString() == neighbour.r_pr().SerializeAsString()));
}

}  // namespace

std::string GetCharactorsOfRichString(const model::CTRst& rich) {
  std::string text = rich.has_t() ? rich.t().value() : std::string();
  for (const model::CTRElt& run : rich.r()) {
    if (run.has_t()) text += run.t().value();
  }
  return text;
}

bool IsNormalRstString(const model::CTRst& rich) {
  return rich.has_t() || std::ranges::all_of(rich.r(), [](const model::CTRElt& run) {
           return run.has_t() && !IsBlank(run.t().value());
         });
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
