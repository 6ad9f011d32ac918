/*
 * Checks the lists of drawings and embedded objects on messages parsed from protobuf text. Nest
 * and Id build that text from dotted paths, and Anchored puts it into the graphic data of an
 * anchored drawing. The tests then edit and shift entries, attach parts, and compare what lookups
 * and listings return.
 */
#include "collab/core/doc/propertylist/drawing/drawing_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collab/core/doc/propertylist/testing/list_text.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTDrawingWml;
using Strings = std::vector<std::string>;

// "a.b.c" and a content become the text of messages nested along that path.
std::string Nest(const std::string& path, const std::string& content) {
  // Nest("a.b", "x") gives "a { b { x}}": each dot opens a message, and there is one closing brace
  // more than there are dots.
  std::string text;
  for (const char c : path) text += c == '.' ? " { " : std::string(1, c);
  return text + " { " + content + std::string(std::ranges::count(path, '.') + 1, '}');
}

// Ids are wrapper messages with a `value`, so an id set to the empty text differs from one that is
// not set.
std::string Id(const std::string& path, const std::string& id) {
  return Nest(path, "value: '" + id + "'");
}

CTDrawingWml Anchored(const std::string& data) {
  return Parse<CTDrawingWml>(Nest("anchor.graphic.graphic_data", data));
}

TEST(DrawingListTest, MergesOrOverwrites) {
  Drawing drawings;
  drawings.set_diff_enabled(true);
  // This entry stands behind the edited key, to show that the deletion of three characters at the
  // end moves it from 9 to 6.
  drawings.Insert(9, {});
  // Key 5 has no entry yet, so this merge makes one.
  EXPECT_EQ(Show(drawings.Modify(5, Anchored("pic {}"), ModifyDrawingMode::kMerge)),
            "kModify[4,5)");
  ASSERT_TRUE(drawings.Modify(5, Anchored("wsp {}"), ModifyDrawingMode::kMerge).ok());
  EXPECT_EQ(Text(*drawings.Find(5)), Text(Anchored("pic {} wsp {}")));
  EXPECT_EQ(Show(drawings.Modify(5, Anchored("wgp {}"), ModifyDrawingMode::kOverwrite)),
            "kModify[4,5)");
  EXPECT_EQ(Text(*drawings.Find(5)), Text(Anchored("wgp {}")));
  EXPECT_EQ(Show(drawings.Range(4)), "[4,5)");
  EXPECT_EQ(drawings.Range(5), kInvalidInt64Range);
  EXPECT_EQ(Show(drawings.Delete(3, 3)), "");
  EXPECT_EQ(Keys(drawings), "6");
}

TEST(DrawingListTest, PartsReachEveryKindOfGroupAndCanvas) {
  // Of the diagram ids just `dm` is set. It also leads to the drawing part, while the colors part
  // looks for `cs` and is refused.
  const std::string references =
      Id("chart.id", "c") + Id("rel_ids.dm", "d") + Id("content_part.id", "i");
  for (const std::string frame : {
           "wgp.eg_wordprocessing_group_ms_wpg.grp_sp.eg_wordprocessing_group_ms_wpg.graphic_frame",
           "wgp.grp_sp_deprecated_1.graphic_frame_deprecated_1",
           "wgp_same.eg_wordprocessing_group_dml_wp.graphic_frame",
           "wpc.eg_wordprocessing_canvas_ms_wpc.wgp.eg_wordprocessing_group_ms_wpg.graphic_frame",
           "wpc_same.eg_wordprocessing_canvas.graphic_frame",
       }) {
    SCOPED_TRACE(frame);
    Drawing drawings;
    drawings.Insert(3, Anchored(Nest(frame + ".graphic.graphic_data", references)));
    // Copied before the parts arrive, to show that attaching them does not reach into a copy.
    const Drawing earlier = drawings;
    EXPECT_TRUE(drawings.SetChartSpace(Parse<model::CTChartSpace>(Id("chart_id", "c"))));
    EXPECT_TRUE(drawings.SetDrawingMsDsp(Parse<model::CTDrawingMsDsp>(Id("diagram_id", "d"))));
    EXPECT_TRUE(drawings.SetInkML(Parse<model::CTInkInkML>(Id("ink_ml_id", "i"))));
    EXPECT_FALSE(drawings.SetColorTransform(Parse<model::CTColorTransform>(Id("diagram_id", "d"))));

    const model::CTGraphicalObjectData& data =
        *drawings.FindGraphicDataWithChartById("c").graphic_data;
    EXPECT_TRUE(data.has_chart() && data.chart_ex().has_chart_space());
    EXPECT_TRUE(data.dgm_ex().has_drawing() && data.has_ink_ml());
    EXPECT_FALSE(earlier.FindGraphicDataWithChartById("c").graphic_data->has_chart_ex());
  }
}

TEST(DrawingListTest, TheInksOfOneCanvasAreNotMixed) {
  const auto ink = [](const char* id) {
    return Id("eg_wordprocessing_canvas_ms_wpc.content_part.id", id);
  };
  Drawing drawings;
  // Both inks stand directly in the canvas, so the drawing's outer graphic data is the holder of
  // either and has room for one.
  drawings.Insert(3, Anchored(Nest("wpc", ink("1") + ink("2"))));
  EXPECT_TRUE(drawings.SetInkML(Parse<model::CTInkInkML>(Id("ink_ml_id", "1"))));
  EXPECT_FALSE(drawings.SetInkML(Parse<model::CTInkInkML>(Id("ink_ml_id", "2"))));
  EXPECT_EQ(drawings.Find(3)->anchor().graphic().graphic_data().ink_ml().ink_ml_id().value(), "1");
}

TEST(DrawingListTest, TheFirstReferenceIsFoundThroughEdits) {
  Drawing drawings;
  const auto found = [&drawings] { return drawings.FindGraphicDataWithChartById("c").position; };
  EXPECT_EQ(found(), -1);
  // `chart_same` and `chart` count as one kind, so both drawings match and the lower key wins.
  // Extend moves 5 to 6 and 9 to 10. The empty drawing put at 6 takes that reference away, so 10
  // is found, until the deletion at index 9 removes it too.
  drawings.Insert(9, Anchored(Id("chart_same.id", "c")));
  drawings.Insert(5, Anchored(Id("chart.id", "c")));
  drawings.Extend(0, 1);
  EXPECT_EQ(found(), 6);
  drawings.Insert(6, {});
  EXPECT_EQ(found(), 10);
  drawings.Delete(9, 1);
  EXPECT_EQ(found(), -1);
}

TEST(DrawingListTest, ListsResources) {
  const auto blip = [](const std::string& path, const char* url) {
    return Id(path + ".blip_fill.blip.embed", url);
  };
  const std::string child = "eg_wordprocessing_group_ms_wpg";
  Drawing drawings;
  // The shape's empty id is dropped, and the nested group comes before the picture behind it,
  // which gives a, b, a.
  drawings.Insert(1, Anchored(blip("pic", "a") + blip("wsp.sp_pr", "") +
                              Nest("wgp", blip(child + ".grp_sp." + child + ".wsp.sp_pr", "b") +
                                              blip(child + ".pic", "a"))));
  const std::string extended = Id("chart_space_ex.chart_data.external_data.id", "x");
  drawings.Insert(2, Anchored(Nest("chart_ex", extended)));
  // The workbook id is set, though empty, so it is taken before "x" and then left out of the list.
  // The single "x" comes from key 2.
  drawings.Insert(3, Anchored(Nest("chart_ex", Id("chart_space.external_data.id", "") + extended)));
  EXPECT_EQ(drawings.GetDrawingUrls(), (Strings{"a", "b", "a"}));
  EXPECT_EQ(drawings.GetDrawingChartRids(), Strings{"x"});

  EmbeddedObject objects;
  // The second image and the second payload have no id and are skipped.
  objects.Insert(
      1, Parse<model::CTObject>(Id("shape.imagedata.id", "i") + Nest("shape.imagedata", "") +
                                Id("ole_object.id", "") + "ole_object {}"));
  EXPECT_EQ(objects.GetEmbeddedImages(), Strings{"i"});
  EXPECT_EQ(objects.GetEmbeddedOleObjects(), Strings{""});
}

}  // namespace

}  // namespace brevane::docs::core::doc::propertylist
