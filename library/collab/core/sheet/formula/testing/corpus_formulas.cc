/*
 * Walks a folder for .xlsx files, opens each as a zip archive and passes the formula texts of its
 * worksheet parts to a callback, along with the sheet names from the workbook part. The XML is
 * searched as plain text, not parsed, so the helpers match tags and attributes by their spelling.
 */
#include "collab/core/sheet/formula/testing/corpus_formulas.h"

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/text/format.h"
#include "collab/core/base/zip/zip_file_system.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Replaces entities in one pass and does not scan its own output again, so "&amp;lt;" becomes
// "&lt;" and not "<". Other references, such as numeric ones, are copied unchanged.
std::string Unescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i).starts_with(entity)) {
        out += c;
        // One less than the entity's length, because the loop's own increment takes the last step.
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

std::vector<std::string> CollectXmlIn(std::string_view xml, std::string_view tag,
                                      std::string_view attribute) {
  std::vector<std::string> found;
  const std::string open = "<" + std::string(tag);
  for (size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    const char after = xml[at + open.size()];
    // The opening text is only a prefix: a search for "sheet" also hits "<sheets>", where the next
    // character is 's', and such hits are passed over.
    if (after != ' ' && after != '>' && after != '/') continue;
    const size_t end = xml.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view start_tag = xml.substr(at, end - at);
    if (!attribute.empty()) {
      // The leading space keeps "name" from matching the end of a longer attribute such as
      // "codeName".
      const std::string key = " " + std::string(attribute) + "=\"";
      const size_t value = start_tag.find(key);
      if (value == std::string_view::npos) continue;
      const size_t from = value + key.size();
      found.push_back(Unescape(start_tag.substr(from, start_tag.find('"', from) - from)));
    } else if (!start_tag.ends_with('/')) {
      const size_t close = xml.find("</" + std::string(tag) + ">", end);
      if (close != std::string_view::npos) {
        found.push_back(Unescape(xml.substr(end + 1, close - end - 1)));
      }
    }
  }
  return found;
}

}  // namespace

std::vector<std::string> CollectXml(std::string_view xml, std::string_view tag,
                                    std::string_view attribute) {
  return CollectXmlIn(xml, tag, attribute);
}

size_t ForEachCorpusFormula(
    const std::string& folder,
    const std::function<void(const std::string& path, const std::vector<std::string>& sheets,
                             const std::string& formula)>& visit) {
  const nio::Path root(folder);
  const auto walk = [&](nio::VisitStage, const nio::VisitEntry& entry) -> nio::VisitAction {
    const std::string path = (root / entry.path.text()).text();
    if (!path.ends_with(".xlsx")) return nio::VisitAction::kContinue;
    const ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = path});
    // A file that cannot be opened or lacks a workbook part is passed over, so one bad file does
    // not end the walk.
    if (!archive.ok()) return nio::VisitAction::kContinue;
    const ErrorOr<std::string> workbook = archive->ReadFile(nio::Path("xl/workbook.xml"));
    if (!workbook.ok()) return nio::VisitAction::kContinue;
    const std::vector<std::string> sheets = CollectXml(*workbook, "sheet", "name");
    for (int part = 1; part <= 64; ++part) {
      const ErrorOr<std::string> sheet =
          archive->ReadFile(nio::Path(Format("xl/worksheets/sheet{}.xml", part)));
      // A missing number is not taken as the end: with sheet2.xml absent, sheet3.xml is still
      // read.
      if (!sheet.ok()) continue;
      for (const std::string& formula : CollectXml(*sheet, "f")) visit(path, sheets, formula);
    }
    return nio::VisitAction::kContinue;
  };
  return nio::GetLocalFileSystem().WalkDirectory(root, walk).GetOr(0);
}

}  // namespace brevane::docs::core::sheet::formula
