/*
 * Checks the text box search on graphic data written in protobuf text format. A case is parsed
 * into a message, searched from its top, and reduced to one string of visited names, so that a
 * single comparison covers which shapes are reached, how often and in what order.
 */
#include "collab/ooxml/io/wordprocessing/drawing/text_boxes.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>

namespace brevane::docs::ooxml::xsd {
namespace {

// The names of the shapes that the search visits, in its order.
std::string Visited(const std::string& text) {
  model::CTGraphicalObjectData data;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data)) << text;
  std::string names;
  SearchTxBxInGraphic(data, [&names](model::CTWordprocessingShapeMsWps& shape) {
    // The mark after each name keeps "a;b;" apart from "ab;", and leaves an empty string for no
    // visit.
    names += shape.c_nv_pr().name().value() + ";";
  });
  return names;
}

// Gives one field rather than a whole message, so a case can use it at the top or inside a group
// or canvas entry.
std::string Shape(const std::string& name) {
  return "wsp { c_nv_pr { name { value: '" + name + "' } } }";
}

// In the second case b and c lie in a canvas inside a frame, between a and d: "a;b;c;d;" comes out
// only if the search finishes each entry before it takes the next.
TEST(TextBoxesTest, ReachTheShapesOfGroupsCanvasesAndFramesInOrder) {
  const struct {
    const char* what;
    std::string data;
    std::string visited;
  } kCases[] = {
      {"a shape alone", Shape("a"), "a;"},
      {"a group's frame's canvas",
       "wgp { eg_wordprocessing_group_ms_wpg { " + Shape("a") +
           " } eg_wordprocessing_group_ms_wpg { graphic_frame { graphic { graphic_data { wpc { "
           "eg_wordprocessing_canvas_ms_wpc { " +
           Shape("b") + " } eg_wordprocessing_canvas_ms_wpc { " + Shape("c") +
           " } } } } } } eg_wordprocessing_group_ms_wpg { grp_sp { "
           "eg_wordprocessing_group_ms_wpg { " +
           Shape("d") + " } } } }",
       "a;b;c;d;"},
      {"a canvas's group",
       "wpc { eg_wordprocessing_canvas_ms_wpc { wgp { eg_wordprocessing_group_ms_wpg { " +
           Shape("a") + " } } } }",
       "a;"},
      {"pictures and frames without a graphic",
       "wgp { eg_wordprocessing_group_ms_wpg { pic {} } eg_wordprocessing_group_ms_wpg { "
       "graphic_frame {} } }",
       ""},
      {"a shape of the 2006 drawing namespace", "wsp_same {}", ""},
      {"a group of the 2006 drawing namespace",
       "wgp_same { eg_wordprocessing_group_dml_wp { graphic_frame { graphic { graphic_data { " +
           Shape("a") + " } } } } }",
       ""},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Visited(row.data), row.visited);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::xsd
