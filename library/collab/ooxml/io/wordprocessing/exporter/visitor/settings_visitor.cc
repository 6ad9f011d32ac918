#include <google/protobuf/text_format.h>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// What a new document of the suite starts with. Part of the output format.
constexpr std::string_view kDefaultSettings = R"pb(
  zoom { percent { value: 100 } }
  borders_do_not_surround_header { val { value: true } }
  borders_do_not_surround_footer { val { value: true } }
  default_tab_stop { val { value: 420 } }
  drawing_grid_vertical_spacing { val { value: 156 } }
  display_horizontal_drawing_grid_every { val {} }
  display_vertical_drawing_grid_every { val { value: 2 } }
  character_spacing_control { val: STCharacterSpacing_compressPunctuation }
  compat {
    space_for_ul { val { value: true } }
    balance_single_byte_double_byte_width { val { value: true } }
    do_not_leave_backslash_alone { val { value: true } }
    ul_trail_space { val { value: true } }
    do_not_expand_shift_return { val { value: true } }
    adjust_line_height_in_table { val { value: true } }
    use_fe_layout { val { value: true } }
    compat_setting {
      key: "enableOpenTypeFeatures"
      value {
        name { value: "enableOpenTypeFeatures" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
    compat_setting {
      key: "compatibilityMode"
      value {
        name { value: "compatibilityMode" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "15" }
      }
    }
    compat_setting {
      key: "overrideTableStyleFontSizeAndJustification"
      value {
        name { value: "overrideTableStyleFontSizeAndJustification" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
    compat_setting {
      key: "differentiateMultirowTableHeaders"
      value {
        name { value: "differentiateMultirowTableHeaders" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
    compat_setting {
      key: "useWord2013TrackBottomHyphenation"
      value {
        name { value: "useWord2013TrackBottomHyphenation" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "0" }
      }
    }
    compat_setting {
      key: "doNotFlipMirrorIndents"
      value {
        name { value: "doNotFlipMirrorIndents" }
        uri { value: "http://schemas.microsoft.com/office/word" }
        val { value: "1" }
      }
    }
  }
  rsids {
    rsid_root { val { value: "00E023A0" } }
    rsid { val { value: "00680AC3" } }
    rsid { val { value: "007452DF" } }
    rsid { val { value: "00E023A0" } }
  }
  math_pr {
    math_font { val { value: "Cambria Math" } }
    brk_bin { val: STBreakBin_before }
    brk_bin_sub { val: STBreakBinSub_MINUS_MINUS }
    small_frac { val {} }
    disp_def {}
    l_margin { val {} }
    r_margin { val {} }
    def_jc { val: STJcShdM_centerGroup }
    wrap_indent { val { value: 1440 } }
    int_lim { val: STLimLoc_subSup }
    nary_lim { val: STLimLoc_undOvr }
  }
  theme_font_lang {
    val { value: "en-US" }
    east_asia { value: "zh-CN" }
  }
  clr_scheme_mapping {
    bg1: STWmlColorSchemeIndex_light1
    t1: STWmlColorSchemeIndex_dark1
    bg2: STWmlColorSchemeIndex_light2
    t2: STWmlColorSchemeIndex_dark2
    accent1: STWmlColorSchemeIndex_accent1
    accent2: STWmlColorSchemeIndex_accent2
    accent3: STWmlColorSchemeIndex_accent3
    accent4: STWmlColorSchemeIndex_accent4
    accent5: STWmlColorSchemeIndex_accent5
    accent6: STWmlColorSchemeIndex_accent6
    hyperlink: STWmlColorSchemeIndex_hyperlink
    followed_hyperlink: STWmlColorSchemeIndex_followedHyperlink
  }
  decimal_symbol { val { value: "." } }
  list_separator { val { value: "," } }
  doc_id { val { value: "44CB54FC" } }
  chart_tracking_ref_based { val { value: true } }
  doc_id_same { val { value: "{0549D595-5F3E-9A49-832F-E7DF37783478}" } }
)pb";

// A file that the settings link to becomes an external relationship of the settings part. Returns
// false for a link that names nothing, which the caller drops.
bool RelateLink(PartContext& part, RelationshipSet& relationships, std::string_view type,
                model::CTRelWml& link) {
  const std::string& old = link.id().value();
  const auto& assets = part.package_context()->asset_manager;
  std::string location = assets ? assets->GetExternalFileLocation(old) : std::string();
  // The import keeps the link itself; the resources know only what they were told of.
  if (location.empty()) location = old;
  std::string id =
      location.empty() ? std::string() : part.Relate(relationships, type, location, true);
  if (id.empty()) return false;
  link.mutable_id()->set_value(std::move(id));
  return true;
}

// The attached template and the files of a mail merge: its data source, whose first row may lie
// in a header source of its own, as the office data source object names it too.
void RelateLinks(PartContext& part, model::CTSettings& settings, RelationshipSet& relationships) {
  if (settings.has_attached_template() &&
      !RelateLink(part, relationships, reltype::kAttachedTemplate,
                  *settings.mutable_attached_template())) {
    settings.clear_attached_template();
  }
  if (!settings.has_mail_merge()) return;
  model::CTMailMerge& merge = *settings.mutable_mail_merge();
  const auto left_out = [](std::string_view what) {
    kLogger.W("the {} of the mail merge is left out: its link names no file", what);
  };
  if (merge.has_data_source() &&
      !RelateLink(part, relationships, reltype::kMailMergeSource, *merge.mutable_data_source())) {
    merge.clear_data_source();
    left_out("data source");
  }
  if (merge.has_header_source() && !RelateLink(part, relationships, reltype::kMailMergeHeaderSource,
                                               *merge.mutable_header_source())) {
    merge.clear_header_source();
    left_out("header source");
  }
  if (merge.has_odso() && merge.odso().has_src() &&
      !RelateLink(part, relationships, reltype::kMailMergeSource,
                  *merge.mutable_odso()->mutable_src())) {
    merge.mutable_odso()->clear_src();
    left_out("data source");
  }
}

}  // namespace

std::shared_ptr<model::CTSettings> CreateDefaultSettings() {
  auto settings = std::make_shared<model::CTSettings>();
  CHECK_NOT_FALSE(
      google::protobuf::TextFormat::ParseFromString(std::string(kDefaultSettings), settings.get()));
  return settings;
}

ErrorOr<TreeNodePtr> SettingVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<core::doc::Document> document = DocumentOf(docs());
  if (!document || document->settings().ByteSizeLong() == 0) {
    const std::shared_ptr<model::CTSettings> defaults = CreateDefaultSettings();
    defaults->mutable_compat()->clear_balance_single_byte_double_byte_width();
    return ExportPart(*defaults, "settings", "w", export_context());
  }
  model::CTSettings& settings = document->mutable_settings();
  RelateLinks(*part, settings, *relationships);
  return ExportPart(settings, "settings", "w", export_context());
}

}  // namespace brevane::docs::ooxml::exporter::doc
