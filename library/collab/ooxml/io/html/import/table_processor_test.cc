/*
 * Feeds hand-built streams of table events to a TableProcessorsManager one at a time and checks
 * what comes out through its event_sink. Replay builds a plain table from cell attributes and
 * returns the names released, for the tests of row spans and column widths. The last two tests
 * drive the manager directly, one to nest a table in a cell and one to watch how long events live.
 * Between them they pin the order of release, the cells added for row spans, the computed widths
 * and the lifetime of events.
 */
#include "collab/ooxml/io/html/import/table_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::ooxml::importer::html {
namespace {

std::shared_ptr<HtmlEvent> Event(HtmlEventType type, std::string name,
                                 std::vector<std::pair<std::string, std::string>> attributes = {}) {
  auto event = std::make_shared<HtmlEvent>();
  event->type = type;
  event->name = std::move(name);
  for (auto& [key, value] : attributes) event->attributes.Emplace(key, value);
  return event;
}

// A table of rows of cells; each cell is its attributes, and holds the text "x".
using Cells = std::vector<std::vector<std::pair<std::string, std::string>>>;
// Every cell gets a start, an empty text pair and an end inside one tbody. The returned names
// carry "+" for a start and "-" for an end and leave the text events out, while `events` receives
// the full list, text included, for tests that look at attributes or CSS.
std::vector<std::string> Replay(const std::vector<Cells>& rows, EventList* events = nullptr,
                                std::vector<std::pair<std::string, std::string>> table = {}) {
  std::vector<std::string> names;
  TableProcessorsManager manager;
  manager.page_width_source = [] { return 11906; };
  EventList released;
  manager.event_sink = [&](std::shared_ptr<HtmlEvent> event) { released.push_back(event); };
  std::vector<std::shared_ptr<HtmlEvent>> input = {Event(kStart, "table", table),
                                                   Event(kStart, "tbody")};
  for (const Cells& row : rows) {
    input.push_back(Event(kStart, "tr"));
    for (const auto& cell : row) {
      input.push_back(Event(kStart, "td", cell));
      input.push_back(Event(kStart, std::string(kHtmlText)));
      input.push_back(Event(kEnd, std::string(kHtmlText)));
      input.push_back(Event(kEnd, "td"));
    }
    input.push_back(Event(kEnd, "tr"));
  }
  input.push_back(Event(kEnd, "tbody"));
  input.push_back(Event(kEnd, "table"));
  for (const auto& event : input) EXPECT_TRUE(manager.HandleTableEvents(event));
  // Once the outermost table has closed, the manager must decline events again: a true here would
  // mean that it swallows the content after the table.
  EXPECT_FALSE(manager.HandleTableEvents(Event(kStart, "p")));
  for (const auto& event : released) {
    if (event->name != kHtmlText)
      names.push_back((event->type == kStart ? "+" : "-") + event->name);
  }
  if (events != nullptr) *events = released;
  return names;
}

// The first row has two cells and the second only one, since the span covers its first column. The
// release fills that place with a "tdnull" pair ahead of the row's own cell, so both rows cover
// two columns.
TEST(TableProcessorTest, ContinuesRowSpansAsFarAsTheTableHasRows) {
  const std::vector<std::string> expected = {
      "+table", "+tbody",  "+tr",     "+td", "-td", "+td", "-td",    "-tr",
      "+tr",    "+tdnull", "-tdnull", "+td", "-td", "-tr", "-tbody", "-table"};
  EXPECT_EQ(Replay({{{{"rowspan", "2"}}, {}}, {{}}}), expected);
  // A span far beyond the table's rows stops at its last row.
  EXPECT_EQ(Replay({{{{"rowspan", "2147483647"}}, {}}, {{}}}), expected);
}

// Only the first cell has a width; the others split what is left of the table: (9000 - 1500) / 2 =
// 3750. The grid on the table's start event gives the same widths in em at 240 twips each, so 1500
// / 240 = 6.25 and 3750 / 240 = 15.625.
TEST(TableProcessorTest, SharesTheWidthAmongTheColumns) {
  EventList events;
  Replay({{{{"width", "100px"}}, {}, {}}}, &events, {{"width", "600px"}});
  // 600px is 9000 twips: 1500 for the first column, 3750 for each other.
  EXPECT_EQ(events.front()->attributes.attrs.at("custom-table-grid"), "6.25em,15.625em,15.625em");
  std::vector<std::string> widths;
  for (const auto& event : events) {
    if (event->name == "td" && event->type == kStart) {
      widths.push_back(event->css.attrs.at("custom-cell-width"));
    }
  }
  EXPECT_EQ(widths, (std::vector<std::string>{"1500", "3750", "3750"}));
}

// Twelve events go in and fourteen come out. The inner table is released whole, and the outer
// start follows its end, so the outer events must wait until the inner table is done. The outer
// cell, left without its table, gets an empty "p" pair; the inner cell, empty from the start, gets
// none.
TEST(TableProcessorTest, ReleasesAnInnerTableBeforeTheOuterOne) {
  TableProcessorsManager manager;
  std::vector<std::string> names;
  manager.event_sink = [&](std::shared_ptr<HtmlEvent> event) {
    names.push_back((event->type == kStart ? "+" : "-") + event->name);
  };
  for (auto [type, name] : std::vector<std::pair<HtmlEventType, std::string>>{{kStart, "table"},
                                                                              {kStart, "tr"},
                                                                              {kStart, "td"},
                                                                              {kStart, "table"},
                                                                              {kStart, "tr"},
                                                                              {kStart, "td"},
                                                                              {kEnd, "td"},
                                                                              {kEnd, "tr"},
                                                                              {kEnd, "table"},
                                                                              {kEnd, "td"},
                                                                              {kEnd, "tr"},
                                                                              {kEnd, "table"}}) {
    manager.HandleTableEvents(Event(type, name));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"+table", "+tr", "+td", "-td", "-tr", "-table", "+table",
                                      "+tr", "+td", "+p", "-p", "-td", "-tr", "-table"}));
}

// A big table's events must not outlive their replay, or its whole stream is held beside
// everything that its handlers make of it.
TEST(TableProcessorTest, HoldsNoEventThatItHasReplayed) {
  TableProcessorsManager manager;
  // Weak pointers let the test see an event die without keeping it alive itself.
  std::vector<std::weak_ptr<HtmlEvent>> replayed;
  int32_t still_held = 0;
  manager.event_sink = [&](std::shared_ptr<HtmlEvent> event) {
    // Runs before the current event is recorded, so only those delivered earlier count. The event
    // being delivered is still rightly alive.
    for (const std::weak_ptr<HtmlEvent>& earlier : replayed) still_held += !earlier.expired();
    replayed.push_back(event);
  };
  manager.HandleTableEvents(Event(kStart, "table"));
  for (int row = 0; row < 2; ++row) {
    manager.HandleTableEvents(Event(kStart, "tr"));
    for (int cell = 0; cell < 2; ++cell) {
      // Both cells of the first row span into the second, so the check also covers replaying a
      // table with continued cells. Each event is passed as a temporary, leaving no reference in
      // the test; Replay would not do here, as its `input` holds every event to the end.
      manager.HandleTableEvents(Event(kStart, "td", {{"rowspan", row == 0 ? "2" : "1"}}));
      manager.HandleTableEvents(Event(kStart, std::string(kHtmlText)));
      manager.HandleTableEvents(Event(kEnd, std::string(kHtmlText)));
      manager.HandleTableEvents(Event(kEnd, "td"));
    }
    manager.HandleTableEvents(Event(kEnd, "tr"));
  }
  manager.HandleTableEvents(Event(kEnd, "table"));
  // Guards against an empty pass, as a sink that never ran would also leave still_held at 0. The
  // loop alone feeds 22 events: 2 for the table, 4 for the rows and 16 for the cells.
  EXPECT_GT(replayed.size(), 20u);
  EXPECT_EQ(still_held, 0);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::html
