#include "collab/ooxml/io/spreadsheet/importer/transform/conditional_formats.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/recognizer/number.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/formula_parse_data_source.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_cell.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A rule's priority as the model counts it, from 0. The least 32-bit number stays the least: one
// before it would overflow.
int32_t ModelPriority(int32_t priority) {
  return priority == std::numeric_limits<int32_t>::min() ? priority : priority - 1;
}

constexpr Logger kLog{"BuildCFMutation"};

// The extension of a 2006 rule that names its twin in the worksheet's 2009 extension.
constexpr std::string_view kTwinUri = "{B025F937-C7B1-47D3-B67F-A62EFF666E3E}";

template <typename Target, typename Source>
void ConvertCfvos(const Source& source, Target& target) {
  for (const model::CTCfvo& cfvo : source.cfvo()) *target.add_cfvo() = Cfvo06ToCfvoMsSml09(cfvo);
}

#define BREVANE_COPY_IF(from, to, field) \
  if ((from).has_##field()) *(to).mutable_##field() = (from).field()

model::CTCfRuleMsSml09 ConvertRule(const model::CTCfRule& rule, const XfManager& styles) {
  model::CTCfRuleMsSml09 converted;
  if (rule.has_color_scale()) {
    model::CTColorScaleMsSml09& scale = *converted.mutable_color_scale();
    *scale.mutable_color() = rule.color_scale().color();
    ConvertCfvos(rule.color_scale(), scale);
  }
  if (rule.has_data_bar()) {
    const model::CTDataBar& bar = rule.data_bar();
    model::CTDataBarMsSml09& target = *converted.mutable_data_bar();
    ConvertCfvos(bar, target);
    if (bar.has_color()) *target.mutable_fill_color() = bar.color();
    BREVANE_COPY_IF(bar, target, min_length);
    BREVANE_COPY_IF(bar, target, max_length);
    BREVANE_COPY_IF(bar, target, show_value);
  }
  if (rule.has_icon_set()) {
    const model::CTIconSet& icons = rule.icon_set();
    model::CTIconSetMsSml09& target = *converted.mutable_icon_set();
    ConvertCfvos(icons, target);
    target.set_icon_set(static_cast<model::STIconSetTypeMsSml09>(icons.icon_set()));
    BREVANE_COPY_IF(icons, target, show_value);
    BREVANE_COPY_IF(icons, target, percent);
    // Reversed icons of a file without the 2009 twin stay reversed.
    BREVANE_COPY_IF(icons, target, reverse);
  }
  *converted.mutable_f() = rule.formula();
  if (rule.has_dxf_id()) *converted.mutable_dxf() = styles.GetDxf(rule.dxf_id().value());
  converted.set_type(rule.type());
  converted.set_operator_keyword(rule.operator_keyword());
  converted.set_time_period(rule.time_period());
  if (rule.has_priority())
    converted.mutable_priority()->set_value(ModelPriority(rule.priority().value()));
  BREVANE_COPY_IF(rule, converted, ext_lst);
  BREVANE_COPY_IF(rule, converted, stop_if_true);
  BREVANE_COPY_IF(rule, converted, above_average);
  BREVANE_COPY_IF(rule, converted, percent);
  BREVANE_COPY_IF(rule, converted, bottom);
  BREVANE_COPY_IF(rule, converted, text);
  BREVANE_COPY_IF(rule, converted, rank);
  BREVANE_COPY_IF(rule, converted, std_dev);
  BREVANE_COPY_IF(rule, converted, equal_average);
  return converted;
}

#undef BREVANE_COPY_IF

// The id of the 2009 twin that the rule's one extension names, or empty.
std::string_view TwinId(const model::CTCfRule& rule) {
  const auto& extensions = rule.ext_lst().eg_extension_list_sml().ext();
  if (extensions.size() != 1) return {};
  const model::CTExtensionSml& extension = extensions[0];
  if (!EqualsIgnoreCase(extension.uri().value(), kTwinUri)) return {};
  return extension.id().value();
}

// Whether the rule had a twin to merge.
bool MergeTwin(const model::CTCfRule& rule, const WorksheetCache& sheet,
               model::CTCfRuleMsSml09& converted) {
  const std::string_view id = TwinId(rule);
  if (id.empty()) return false;
  const std::shared_ptr<const model::CTCfRuleMsSml09> twin = sheet.QueryExtCfRule(std::string(id));
  if (twin == nullptr) {
    kLog.W("invalid ext id:[{}] in cf_rule!", id);
    return false;
  }
  model::CTCfRuleMsSml09 ordered = *twin;
  ordered.mutable_priority()->set_value(rule.has_priority() ? ModelPriority(rule.priority().value())
                                                            : -1);
  // A failed merge leaves the 2006 form, which is whole by itself.
  (void)core::protoutil::Merge(&converted, ordered, {.replace_lists = true});
  return true;
}

model::STCustomConditionalFormattingType ValueKindOf(const model::CTCfRuleMsSml09& rule) {
  if (rule.type() == model::STCfType_timePeriod)
    return model::STCustomConditionalFormattingType_date;
  for (const google::protobuf::StringValue& formula : rule.f()) {
    if (!IsAllNumber(formula.value())) return model::STCustomConditionalFormattingType_text;
  }
  return model::STCustomConditionalFormattingType_number;
}

// A rule of no kind has nothing to show. One whose calculation model does not stand for it keeps
// its own formulas, which the file is written back with, rather than be lost.
bool IsImportable(const model::CTCfRuleMsSml09& rule) {
  return rule.type() != model::STCfType_PBDEFAULT;
}

}  // namespace

model::CTCfvoMsSml09 Cfvo06ToCfvoMsSml09(const model::CTCfvo& cfvo) {
  model::CTCfvoMsSml09 converted;
  if (cfvo.has_gte()) *converted.mutable_gte() = cfvo.gte();
  if (cfvo.has_ext_lst()) *converted.mutable_ext_lst() = cfvo.ext_lst();
  if (cfvo.has_val()) *converted.mutable_f() = cfvo.val();
  converted.set_type(static_cast<model::STCfvoTypeMsSml09>(cfvo.type()));
  return converted;
}

bool IsAllNumber(std::string_view text) {
  const std::string number(text);
  return core::sheet::RecognizeScientificToNum(number).recognized ||
         core::sheet::RecognizeNumericToNum(number, false).recognized;
}

ErrorOr<core::MutationList> BuildConditionalFormattingMutation(const model::CTWorksheet& worksheet,
                                                               const WorkbookCache& workbook,
                                                               const WorksheetCache& sheet,
                                                               GlobalIDResolver& ids) {
  core::MutationList mutations;
  const std::string& sheet_id = sheet.sheet_info.id;
  // The rules by their file priority (0 when absent), in the order they were met.
  struct Filed {
    core::sheet::ConditionalFormatting format;
    std::shared_ptr<model::CTCfRuleMsSml09> rule;
  };
  std::map<int64_t, std::vector<Filed>> by_priority;
  FormulaParseDataSource source(workbook);
  // The rules keep the file's `sqref`: the sheet may end before its ranges do, and the export
  // gives the ranges that reach the sheet's end back to the file's.
  // `past_end` tells whether the sqref named ranges and all of them lay past the sheet's end.
  // The blocks of sqrefs that name no cells, told of once for the sheet.
  LeftOutPastEnd unread(sheet, "conditional formats", LeftOutReason::kNamingNoCells);
  const auto ranges_of = [&](std::string_view sqref, bool& past_end, bool counts) {
    std::vector<core::sheet::GridRange> ranges;
    const RefBlocks blocks = RefToBlocks(sheet_id, sqref);
    if (counts) {
      for (const std::string_view piece : blocks.unread) unread.Add(piece);
    }
    const std::vector<core::sheet::GridRange>& parsed = blocks.blocks;
    for (const core::sheet::GridRange& range : parsed) {
      // Whole rows or columns stay whole, so that rows and columns typed past the used ones are
      // formatted too; the rows of whole rows, and the columns of whole columns, end with the
      // sheet's, as every range of a sheet does.
      core::sheet::Rect within = sheet.worksheet_range.rect;
      if (range.rect.end.row == core::sheet::kOpenBound) within.end.row = core::sheet::kOpenBound;
      if (range.rect.end.col == core::sheet::kOpenBound) within.end.col = core::sheet::kOpenBound;
      const core::sheet::Rect kept = core::sheet::Intersect(range.rect, within);
      if (!kept.IsInvalid()) ranges.emplace_back(sheet_id, kept);
    }
    past_end = ranges.empty() && !parsed.empty();
    return ranges;
  };
  // `file_priority` is the priority that the file gives, from 1.
  const auto add = [&](const std::vector<core::sheet::GridRange>& ranges,
                       std::shared_ptr<model::CTCfRuleMsSml09> converted,
                       std::optional<int32_t> file_priority) {
    converted->set_zuds_type(ValueKindOf(*converted));
    *converted->add_formula_model() =
        core::sheet::formula::GenerateCfFormulaModelForCalculate(*converted, ranges, &source);
    converted->clear_ext_lst();
    if (!IsImportable(*converted)) return;
    Filed& filed = by_priority[file_priority.value_or(0)].emplace_back(
        Filed{.format = {.id = ids.GenerateIoUniqueId(), .ranges = ranges, .rule = converted},
              .rule = std::move(converted)});
    // In the order that a sheet keeps them, so that a streamed model carries the ranges as the
    // whole one does; the formula model above reads them in the file's order, as the rule's
    // sqref keeps it.
    filed.format.SortRanges();
  };
  const auto priority_of = [](const auto& rule) {
    return rule.has_priority() ? std::optional<int32_t>(rule.priority().value()) : std::nullopt;
  };
  std::set<std::string, std::less<>> twins;
  // Each rule over ranges wholly past the sheet's end is a conditional format left out.
  LeftOutPastEnd left_out(sheet, "conditional formats");
  bool past_end = false;
  // The twins of the rules told of, so that their extension halves are not told of again.
  std::set<std::string, std::less<>> told;
  for (const model::CTConditionalFormatting& formatting : worksheet.conditional_formatting()) {
    const std::vector<core::sheet::GridRange> ranges =
        ranges_of(formatting.sqref().value(), past_end, true);
    if (ranges.empty()) {
      if (past_end) {
        for (const model::CTCfRule& rule : formatting.cf_rule()) {
          if (const std::string_view twin = TwinId(rule); !twin.empty()) told.emplace(twin);
          left_out.Add(formatting.sqref().value());
        }
      }
      continue;
    }
    for (const model::CTCfRule& rule : formatting.cf_rule()) {
      if (const std::string_view twin = TwinId(rule); !twin.empty()) twins.emplace(twin);
      auto converted =
          std::make_shared<model::CTCfRuleMsSml09>(ConvertRule(rule, workbook.style_manager));
      // A data bar of the 2006 form alone is drawn as Office 2007 drew it, without an axis: its
      // lowest value gets the shortest bar. The 2009 form, which the model keeps and the export
      // writes beside the 2006 one, draws an axis unless it says otherwise.
      if (!MergeTwin(rule, sheet, *converted) && converted->has_data_bar()) {
        converted->mutable_data_bar()->set_axis_position(model::STDataBarAxisPosition_none);
      }
      converted->mutable_sqref()->set_value(formatting.sqref().value());
      add(ranges, std::move(converted), priority_of(rule));
    }
  }
  // The rules of the 2009 extension without a twin among those above: icon sets and forms that
  // only the extension can hold (stars, triangles, boxes, icons chosen one by one).
  for (const model::CTExtensionSml& extension : worksheet.ext_lst().eg_extension_list_sml().ext()) {
    for (const model::CTConditionalFormattingMsSml09& formatting :
         extension.conditional_formattings().conditional_formatting()) {
      // A rule with a twin above was counted with it.
      const bool counts = std::ranges::any_of(formatting.cf_rule(), [&](const auto& rule) {
        return !twins.contains(rule.id().value());
      });
      const std::vector<core::sheet::GridRange> ranges =
          ranges_of(formatting.sqref().character_data().value(), past_end, counts);
      for (const model::CTCfRuleMsSml09& rule : formatting.cf_rule()) {
        if (twins.contains(rule.id().value())) continue;
        if (ranges.empty()) {
          if (past_end && !told.contains(rule.id().value()))
            left_out.Add(formatting.sqref().character_data().value());
          continue;
        }
        auto converted = std::make_shared<model::CTCfRuleMsSml09>(rule);
        if (rule.has_priority())
          converted->mutable_priority()->set_value(ModelPriority(rule.priority().value()));
        converted->mutable_sqref()->set_value(formatting.sqref().character_data().value());
        add(ranges, std::move(converted), priority_of(rule));
      }
    }
  }
  // Priorities from 0 in the order of the file's priorities, and of the document among rules that
  // share one. Each rule takes a priority of its own: the sheet's list puts an added rule at its
  // priority, in front of one that has it already, so rules sharing one came back reversed.
  int32_t priority = 0;
  for (auto& [file_priority, formats] : by_priority) {
    for (const Filed& filed : formats) {
      filed.rule->mutable_priority()->set_value(priority++);
      mutations.push_back(
          std::make_shared<core::sheet::AddConditionalFormattingMutation>(sheet_id, filed.format));
    }
  }
  left_out.Warn();
  unread.Warn();
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::sheet
