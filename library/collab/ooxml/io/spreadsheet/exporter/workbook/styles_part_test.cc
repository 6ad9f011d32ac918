/*
 * Builds small stores and messages in memory, runs the styles part's functions on them and checks
 * the stylesheet message that results. Stored entries are looked up at the built-in count plus
 * their own position, as the export puts the built-in entries first. The StoreFormats spans only
 * view the vectors, so each test keeps those as locals through the call. The tests of differential
 * formats and table styles pass one stylesheet and one WorkbookExtra through several calls, since
 * an index holds only for that pair.
 */
#include "collab/ooxml/io/spreadsheet/exporter/workbook/styles_part.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

model::CTFontSml Font(const std::string& name) {
  model::CTFontSml font;
  font.mutable_name()->set_value(name);
  return font;
}

// Touching `b` makes it present even for false, so BoldDxf(false) differs in its bytes from both
// BoldDxf(true) and an empty format.
model::CTDxf BoldDxf(bool bold) {
  model::CTDxf dxf;
  dxf.mutable_font()->mutable_b()->set_value(bold);
  return dxf;
}

TEST(StylesPart, AnEmptyStoreWritesTheBuiltInFormats) {
  model::CTStylesheet stylesheet;
  ExportStoreFormats({}, stylesheet);
  WorkbookExtra extra;
  ExportTableStyles({}, false, stylesheet, extra);
  FinishDxfs(stylesheet);
  EXPECT_EQ(stylesheet.num_fmts().count().value(), 0);
  // The element is there with a count of 0, because the export creates it before it knows whether
  // any format will be listed.
  EXPECT_TRUE(stylesheet.has_num_fmts());
  EXPECT_EQ(stylesheet.fonts().font_size(), kDefaultFontCount);
  EXPECT_EQ(stylesheet.fonts().font(0).name().value(), "等线");
  EXPECT_EQ(stylesheet.fills().count().value(), kDefaultFillCount);
  EXPECT_EQ(stylesheet.borders().count().value(), kDefaultBorderCount);
  // With no default format to make a cell style format from, the export falls back to the first
  // built-in cell format, alignment included.
  ASSERT_EQ(stylesheet.cell_style_xfs().xf_size(), 1);
  EXPECT_EQ(stylesheet.cell_style_xfs().xf(0).SerializeAsString(),
            CreateDefaultXfs()[0].SerializeAsString());
  EXPECT_EQ(stylesheet.cell_xfs().count().value(), kDefaultXfCount);
  // FinishDxfs only reads the list when it is empty; a mutable access there would create the
  // element and fail this.
  EXPECT_FALSE(stylesheet.has_dxfs());
  EXPECT_FALSE(stylesheet.has_table_styles());
}

TEST(StylesPart, StoreIndicesMovePastTheBuiltInEntries) {
  const std::vector<model::CTFontSml> fonts = {Font("Arial")};
  std::vector<model::CTXf> xfs(1);
  xfs[0].mutable_font_id()->set_value(0);
  xfs[0].mutable_fill_id()->set_value(0);
  xfs[0].mutable_border_id()->set_value(0);
  std::vector<model::CTDxf> defaults(1);
  *defaults[0].mutable_font() = Font("Arial");
  model::CTStylesheet stylesheet;
  ExportStoreFormats({.fonts = fonts, .xfs = xfs, .default_formats = defaults}, stylesheet);
  // The first default format's font takes the first built-in one's place only.
  EXPECT_EQ(stylesheet.fonts().font(0).name().value(), "Arial");
  EXPECT_EQ(stylesheet.fonts().font(1).name().value(), "等线");
  EXPECT_EQ(stylesheet.fonts().font(3).name().value(), "Arial");
  EXPECT_EQ(stylesheet.fills().fill_size(), kDefaultFillCount);
  const model::CTXf& xf = stylesheet.cell_xfs().xf(kDefaultXfCount);
  // Stored index 0 moves by the built-in counts: 0 + 3 fonts, 0 + 2 fills, 0 + 1 borders.
  EXPECT_EQ(xf.font_id().value(), 3);
  EXPECT_EQ(xf.fill_id().value(), 2);
  EXPECT_EQ(xf.border_id().value(), 1);
  // An absent index is written as 0 and not shifted, so `xf_id` does not become kDefaultXfCount.
  EXPECT_EQ(xf.xf_id().value(), 0);
  EXPECT_TRUE(xf.has_xf_id());
  // The first cell format is the normal style's: without an alignment, not centred.
  EXPECT_FALSE(stylesheet.cell_xfs().xf(0).has_alignment());
  EXPECT_TRUE(stylesheet.cell_xfs().xf(1).has_alignment());
  // The default format's font is the store's font 0, so its cell style format uses font 3.
  ASSERT_EQ(stylesheet.cell_style_xfs().xf_size(), 1);
  EXPECT_EQ(stylesheet.cell_style_xfs().xf(0).font_id().value(), 3);
  // The default format sets only a font; the export still writes the other indices, as 0.
  EXPECT_TRUE(stylesheet.cell_style_xfs().xf(0).has_fill_id());
}

TEST(StylesPart, AnEmptyFillIsWrittenAsNoPattern) {
  // A workbook read without a styles part has an empty fill in its default format.
  std::vector<model::CTDxf> defaults(1);
  defaults[0].mutable_fill();
  // The first stored fill stays empty and must be repaired; the second is a gradient and must come
  // through without a pattern.
  std::vector<model::CTFillSml> fills(2);
  fills[1].mutable_gradient_fill()->mutable_degree()->set_value(90);
  model::CTStylesheet stylesheet;
  ExportStoreFormats({.fills = fills, .default_formats = defaults}, stylesheet);
  ASSERT_EQ(stylesheet.fills().fill_size(), kDefaultFillCount + 2);
  // Index 0 is the default format's fill in the first built-in place, and kDefaultFillCount is the
  // store's first fill. They are repaired on separate paths, so both are checked.
  for (const int i : {0, kDefaultFillCount}) {
    EXPECT_EQ(stylesheet.fills().fill(i).pattern_fill().pattern_type(), model::STPatternType_none);
  }
  EXPECT_EQ(stylesheet.fills().fill(1).pattern_fill().pattern_type(), model::STPatternType_gray125);
  EXPECT_FALSE(stylesheet.fills().fill(kDefaultFillCount + 1).has_pattern_fill());
}

TEST(StylesPart, RepairsFormatCodesAndDiagonals) {
  // In order: one trailing backslash is odd and goes; two are even and stay; a lone one is too
  // short to be looked at; of two with nothing before them only the second is counted, so it goes.
  // "[ENG]" is cut only at the start, even if nothing is left.
  const std::pair<std::string, std::string> codes[] = {
      {"0.00\\", "0.00"},   {"0.00\\\\", "0.00\\\\"}, {"\\", "\\"},
      {"\\\\", "\\"},       {"[ENG]0.00", "0.00"},    {"[ENG]", ""},
      {"0[ENG]", "0[ENG]"},
  };
  std::vector<model::CTNumFmtSml> formats;
  for (const auto& [code, repaired] : codes) {
    model::CTNumFmtSml& format = formats.emplace_back();
    // One id serves all the entries, since the export copies them by position and the check below
    // reads them so. A code written as a bare built-in id would be left out and move the later
    // ones up.
    format.mutable_num_fmt_id()->set_value(300);
    format.mutable_format_code()->set_value(code);
  }
  std::vector<model::CTBorderSml> borders(1);
  borders[0].mutable_diagonal_up_pr()->set_style(model::STBorderStyle_thin);
  borders[0].mutable_diagonal_down_pr()->set_style(model::STBorderStyle_thick);
  model::CTStylesheet stylesheet;
  ExportStoreFormats({.num_fmts = formats, .borders = borders}, stylesheet);
  for (size_t i = 0; i < std::size(codes); ++i) {
    EXPECT_EQ(stylesheet.num_fmts().num_fmt(i).format_code().value(), codes[i].second)
        << codes[i].first;
  }
  const model::CTBorderSml& border = stylesheet.borders().border(kDefaultBorderCount);
  // The up diagonal is copied first and the down one over it, so thick wins over thin, while both
  // direction flags stay set.
  EXPECT_EQ(border.diagonal().style(), model::STBorderStyle_thick);
  EXPECT_TRUE(border.diagonal_up().value());
  EXPECT_TRUE(border.diagonal_down().value());
}

TEST(StylesPart, EveryNumberFormatIdNamesAListedFormat) {
  const auto format = [](int32_t id, const std::string& code) {
    model::CTNumFmtSml made;
    made.mutable_num_fmt_id()->set_value(id);
    made.mutable_format_code()->set_value(code);
    return made;
  };
  // A file's bare 71 (written so again) and a code of its own.
  const std::vector<model::CTNumFmtSml> store = {format(300, "yyyy/m/d"), format(301, "0.000")};
  // Cell styles that spelled out the same codes under ids of their own.
  std::vector<model::CTDxf> defaults(3);
  *defaults[0].mutable_num_fmt() = format(170, "yyyy/m/d");
  *defaults[1].mutable_num_fmt() = format(171, "0.000");
  // And one of the code that another part names.
  *defaults[2].mutable_num_fmt() = format(172, "0.0000");
  NamedNumberFormats named(store);
  // Added before the export, which copies the formats of `named` into the part once, at its end.
  named.AddField(164, format(164, "0.0000"));
  model::CTStylesheet stylesheet;
  ExportStoreFormats({.num_fmts = store, .default_formats = defaults, .named_formats = &named},
                     stylesheet);
  std::map<int32_t, std::string> listed;
  for (const model::CTNumFmtSml& entry : stylesheet.num_fmts().num_fmt()) {
    // A failed emplace means that two listed formats share an id.
    EXPECT_TRUE(listed.emplace(entry.num_fmt_id().value(), entry.format_code().value()).second);
  }
  // Compared before the lookups below, as operator[] adds an empty entry for an id that is not
  // listed. Such an entry also makes the comparison of codes fail.
  EXPECT_EQ(stylesheet.num_fmts().count().value(), static_cast<int32_t>(listed.size()));
  ASSERT_EQ(stylesheet.cell_style_xfs().xf_size(), 3);
  EXPECT_EQ(listed[stylesheet.cell_style_xfs().xf(0).num_fmt_id().value()], "yyyy/m/d");
  // The style's own id 171 is dropped for 301, the store's id for the same code.
  EXPECT_EQ(stylesheet.cell_style_xfs().xf(1).num_fmt_id().value(), 301);
  EXPECT_EQ(listed[301], "0.000");
  const std::optional<int32_t> pivot = named.FieldIdOf(164, format(164, "0.0000"));
  ASSERT_TRUE(pivot);
  EXPECT_EQ(listed[*pivot], "0.0000");
  // The cell style and the pivot field name the same code, so they share one listed format and 172
  // is not used.
  EXPECT_EQ(stylesheet.cell_style_xfs().xf(2).num_fmt_id().value(), *pivot);
  EXPECT_FALSE(listed.contains(300));
}

TEST(StylesPart, EqualDifferentialFormatsShareOneIndex) {
  model::CTStylesheet stylesheet;
  WorkbookExtra extra;
  EXPECT_EQ(RegisterDxf(nullptr, stylesheet, extra), std::nullopt);
  const model::CTDxf bold = BoldDxf(true);
  const model::CTDxf plain = BoldDxf(false);
  EXPECT_EQ(RegisterDxf(&bold, stylesheet, extra), 0);
  EXPECT_EQ(RegisterDxf(&plain, stylesheet, extra), 1);
  EXPECT_EQ(RegisterDxf(&bold, stylesheet, extra), 0);
  model::CTAutoFilter filter;
  model::CTFilterColumn* column = filter.add_filter_column();
  *column->add_color_filters()->mutable_dxf() = BoldDxf(false);
  // Italic alone equals neither registered format, so it takes index 2; the filter before it finds
  // index 1 again. That makes three in all.
  column->add_color_filters()->mutable_dxf()->mutable_font()->mutable_i()->set_value(true);
  RegisterAutoFilterDxfs(filter, stylesheet, extra);
  FinishDxfs(stylesheet);
  EXPECT_EQ(stylesheet.dxfs().count().value(), 3);
  EXPECT_EQ(extra.GetDxfId(BoldDxf(false)), 1);
}

TEST(StylesPart, TableStylesLeaveOutTheBuiltInOnes) {
  model::CTTableStyleSml built_in;
  built_in.mutable_name()->set_value("TableStyleMedium9");
  model::CTTableStyleSml own;
  own.mutable_name()->set_value("Mine");
  *own.add_table_style_element()->mutable_dxf() = BoldDxf(true);
  // An element without a format is still counted, but gets no index.
  own.add_table_style_element();
  model::CTStylesheet stylesheet;
  WorkbookExtra extra;
  const model::CTTableStyleSml* only_built_in[] = {&built_in};
  ExportTableStyles(only_built_in, true, stylesheet, extra);
  EXPECT_EQ(stylesheet.table_styles().count().value(), 0);
  EXPECT_EQ(stylesheet.table_styles().default_table_style().value(), "TableStyleMedium2");
  EXPECT_EQ(stylesheet.table_styles().default_pivot_style().value(), "PivotStyleLight16");
  // `extra` can be kept although the list is cleared: the built-in style was skipped before any
  // format was registered, so the next index is still 0.
  stylesheet.Clear();
  const model::CTTableStyleSml* both[] = {&built_in, &own};
  ExportTableStyles(both, true, stylesheet, extra);
  ASSERT_EQ(stylesheet.table_styles().table_style_size(), 1);
  const model::CTTableStyleSml& written = stylesheet.table_styles().table_style(0);
  EXPECT_EQ(written.count().value(), 2);
  EXPECT_EQ(written.table_style_element(0).dxf_id().value(), 0);
  EXPECT_FALSE(written.table_style_element(1).has_dxf_id());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
