/*
 * Runs CapTagNesting on literal pages, checking which tags go beyond a budget of two open elements
 * and that a page within its budget comes back uncopied.
 */
#include "collab/ooxml/io/html/tree/html_tag_nesting.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer {
namespace {

// Copies the result while `storage` is alive, since the returned view may point into it.
std::string Cap(std::string_view html, size_t budget) {
  std::string storage;
  return std::string(CapTagNesting(html, budget, storage));
}

TEST(HtmlTagNestingTest, DropsOnlyTheTagsBeyondTheBudget) {
  // In "<a><b><c><d", c and d stand at depths 3 and 4, and the unclosed "<d" runs to the end, so
  // both go.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<div><div><div>x</div></div></div>y", "<div><div>x</div></div>y"},
      {"<div><p>a<p>b<li>c<br><img src='>'><b/>d</div>",
       "<div><p>a<p>b<li>c<br><img src='>'><b/>d</div>"},
      {"<div><span><script>'<div><div>'</script></span></div>",
       "<div><span><script>'<div><div>'</script></span></div>"},
      {"<div><!-- <b><i> --><em>t</em></div>", "<div><!-- <b><i> --><em>t</em></div>"},
      {"<div><DIV class=\"a>b\"><Div>t</div></DIV></div>", "<div><DIV class=\"a>b\">t</DIV></div>"},
      {"<a><b><c><d", "<a><b>"},
      {"1 < 2 <3 </ >", "1 < 2 <3 </ >"},
  };
  for (const auto& [html, capped] : cases) EXPECT_EQ(Cap(html, 2), capped) << html;
}

TEST(HtmlTagNestingTest, LeavesShallowPagesAlone) {
  std::string storage;
  const std::string_view html = "<html><body><p>x</p></body></html>";
  EXPECT_EQ(CapTagNesting(html, 4, storage).data(), html.data());
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer
