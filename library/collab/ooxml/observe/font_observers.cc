/*
 * Reduces a list of font names to one name while a message is exported. FontObservers hands out
 * rows that tie message types to hooks, and each hook passes the fonts present in its message
 * through Recommend to GetRecommendedFont. That splits the list, then tries the package's
 * metadata, the table and the first name in turn. The hooks edit the message in place, so the list
 * is gone from it afterwards.
 */
#include <vector>

#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/observe/fonts.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml {
namespace {

// ASCII only, like the separators: no byte of a multi-byte UTF-8 character equals one of these, so
// cutting and trimming cannot split a Chinese name.
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// The names of the list, trimmed, without empty ones.
std::vector<std::string_view> SplitFonts(std::string_view fonts) {
  std::vector<std::string_view> names;
  size_t start = 0;
  while (start < fonts.size()) {
    // A quote ends a piece just as a comma does: `"A B", C` is cut into an empty piece, `A B`,
    // another empty piece and ` C`, which leaves `A B` and `C`.
    size_t end = fonts.find_first_of(",\"", start);
    if (end == std::string_view::npos) end = fonts.size();
    std::string_view name = fonts.substr(start, end - start);
    const size_t first = name.find_first_not_of(kBlanks);
    if (first != std::string_view::npos) {
      name = name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
      names.push_back(name);
    }
    start = end + 1;
  }
  return names;
}

}  // namespace

std::span<const RecommendedFont> GetRecommendedFontsTable() {
  // Never destroyed, so the returned span stays valid until the process ends.
  static const auto* const table = new std::vector<RecommendedFont>{
      {"微软雅黑 Light", {"Microsoft YaHei Light", "Microsoft YaHei UI Light"}},
      {"微软雅黑", {"Microsoft YaHei UI", "微软雅黑", "Microsoft YaHei"}},
      {"Microsoft JhengHei Light", {"Microsoft JhengHei Light", "Microsoft JhengHei UI Light"}},
      {"Microsoft JhengHei", {"Microsoft JhengHei", "Microsoft JhengHei UI"}},
      {"黑体", {"Heiti SC", "SimHei", "黑体"}},
      {"华文仿宋", {"华文仿宋", "STFangsong", "FangSong"}},
      {"华文宋体", {"华文宋体", "STSong"}},
      {"宋体", {"新宋体", "NSimSun", "SimSum", "Songti SC", "宋体"}},
      {"仿宋", {"仿宋", "FangSong"}},
      {"楷体_GB2312", {"楷体_GB2312"}},
      {"DFKai-SB", {"台湾标楷体", "标楷体", "DFKai-SB"}},
      {"华文楷体", {"华文楷体", "STKaiti"}},
      {"楷体", {"楷体", "KaiTi"}},
      {"PMingLiU-ExtB", {"PMingLiU-ExtB", "PMingLiU", "新细明体"}},
      {"Hiragino Sans GB", {"Hiragino Sans GB", "冬青黑简体中文"}},
      {"PingFang SC", {"PingFang SC", "苹方"}},
  };
  return *table;
}

std::string GetRecommendedFont(const std::shared_ptr<exporter::PartContext>& part,
                               const std::string& fonts) {
  const std::vector<std::string_view> names = SplitFonts(fonts);
  if (names.empty()) return fonts;
  // The table is not consulted here: "Microsoft YaHei" alone keeps its name.
  if (names.size() == 1) return std::string(names.front());
  if (const auto& meta = part ? part->package_context()->meta : nullptr) {
    for (const std::string_view name : names) {
      if (meta->HasMeta(name)) return std::string(name);
    }
  }
  // Rows are the outer loop, so the order of the table decides, not that of the list: "PingFang
  // SC, Microsoft YaHei" gives 微软雅黑, whose row stands before that of PingFang SC.
  for (const RecommendedFont& row : GetRecommendedFontsTable()) {
    for (const std::string_view name : names) {
      if (row.stands_for.contains(name)) return std::string(row.name);
    }
  }
  return std::string(names.front());
}

namespace observe {
namespace {

using ExportPtr = std::shared_ptr<ExportContext>;

// Leaves a null font, which is absent, alone.
void Recommend(const ExportContext& context, google::protobuf::StringValue* font) {
  if (font) font->set_value(GetRecommendedFont(context.part_context, font->value()));
}

bool ExportWordFonts(const ExportPtr& context, bool&, model::CTFontsWml& fonts, TreeNodePtr&) {
  // Each has_ check comes first because mutable_ would create an absent font and so make it
  // present in the message.
  Recommend(*context, fonts.has_east_asia() ? fonts.mutable_east_asia() : nullptr);
  Recommend(*context, fonts.has_cs() ? fonts.mutable_cs() : nullptr);
  Recommend(*context, fonts.has_h_ansi() ? fonts.mutable_h_ansi() : nullptr);
  Recommend(*context, fonts.has_ascii() ? fonts.mutable_ascii() : nullptr);
  return false;
}

bool ExportSheetFont(const ExportPtr& context, bool&, model::CTFontSml& font, TreeNodePtr&) {
  Recommend(*context, font.has_name() ? font.mutable_name() : nullptr);
  // Runs after Recommend, which yields an empty name only for an empty value.
  if (font.has_name() && font.name().value().empty()) font.clear_name();
  return false;
}

bool ExportRichText(const ExportPtr& context, bool&, model::CTRst& text, TreeNodePtr&) {
  for (model::CTRElt& run : *text.mutable_r()) {
    if (!run.has_r_pr()) continue;
    for (model::EGRPrElt& properties : *run.mutable_r_pr()->mutable_eg_r_pr_elt()) {
      Recommend(*context, properties.has_r_font() ? properties.mutable_r_font() : nullptr);
      // An explicit size of 0 is removed, whether or not the run names a font.
      if (properties.has_sz() && properties.sz().value() == 0) properties.clear_sz();
    }
  }
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTFontsWml", .export_before = rio::MakeObserveExportFunc<ExportWordFonts>()},
    {.type = "CTFontSml", .export_before = rio::MakeObserveExportFunc<ExportSheetFont>()},
    {.type = "CTRst", .export_before = rio::MakeObserveExportFunc<ExportRichText>()},
};

}  // namespace

HookTable FontObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
