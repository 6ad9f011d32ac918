/*
 * Sends rows written as protobuf text through a CellRows store and compares what comes out with
 * the source messages. Both tests fill the store with Prepare, a merge of the source and Add, in
 * that order, so that rows reuse the store's one scratch list. The first test then takes each row
 * through Lend, Return and Drop; the second reads cells as CellFields through Read and ends with
 * Forget. The sources mix compact rows with rows kept as their message, so both decodings run.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/cell_rows.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

model::CTRowSml Row(const std::string& text) {
  model::CTRowSml row;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &row)) << text;
  return row;
}

// A row whose cells take more than a chunk of the store.
model::CTRowSml LongRow() {
  model::CTRowSml row;
  // 20,000 values of 64 bytes make 1,280,000 bytes, above the 1,048,576 of kChunkBytes, so the row
  // gets a chunk reserved to its own size. The references name different rows (A1, A2 and on),
  // which makes the farthest cell in its summary unknown.
  for (int i = 0; i < 20'000; ++i) {
    model::CTCell& cell = *row.add_c();
    cell.mutable_r()->set_value("A" + std::to_string(i + 1));
    cell.mutable_v()->set_value(std::string(64, static_cast<char>('a' + i % 26)));
  }
  return row;
}

bool Same(const model::CTRowSml& a, const model::CTRowSml& b) {
  return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

TEST(CellRowsTest, GivesBackEveryRowsCellsAsTheyWereTakenOrLastReturned) {
  const std::vector<model::CTRowSml> rows = {
      Row(R"(r { value: 1 } c { r { value: "A1" } v { value: "1.5" } }
             c { r { value: "B1" } s { value: 3 } t: STCellType_string v { value: "0" } }
             c { r { value: "C1" } f { character_data { value: "A1" } } is { t { value: "x" } } })"),
      Row("r { value: 2 }"),
      Row(R"(c { f { t: STCellFormulaType_shared si { value: 0 } ref { value: "A3:A9" }
                     character_data { value: "B3*2" } } v { value: "" } }
             c { r { value: "C3" } is { r { t { value: "run" } } } ext_lst {} })"),
      LongRow(),
      Row(R"(c { r { value: "Q" } s { value: 1 } } c { r { value: "D5" } })"),
  };
  CellRows kept;
  for (const model::CTRowSml& source : rows) {
    model::CTRowSml row;
    kept.Prepare(row);
    EXPECT_EQ(row.c_size(), 0);
    row.MergeFrom(source);
    kept.Add(row);
    EXPECT_EQ(row.c_size(), 0);
  }
  ASSERT_EQ(kept.size(), rows.size());
  EXPECT_EQ(kept.summary(0).content, 3);
  EXPECT_EQ(kept.summary(0).last, RowCellSummary::Last::kAt);
  EXPECT_EQ(kept.summary(0).at.col, 2);
  EXPECT_EQ(kept.summary(1).last, RowCellSummary::Last::kNone);
  EXPECT_EQ(kept.summary(4).content, 0);
  // Q counts through its style and its column letter is read, but without a row number it gives no
  // location. D5 has neither content nor a style and is passed over.
  EXPECT_EQ(kept.summary(4).last, RowCellSummary::Last::kUnknown) << "a style alone counts";

  for (size_t i = 0; i < rows.size(); ++i) {
    const RowCellSummary expected = SummarizeCells(rows[i].c());
    EXPECT_EQ(kept.summary(i).content, expected.content) << i;
    EXPECT_EQ(kept.summary(i).last, expected.last) << i;
    model::CTRowSml row = rows[i];
    // Lend needs an empty list; the row's other fields stay and are compared too.
    row.clear_c();
    kept.Lend(i, row);
    EXPECT_TRUE(Same(row, rows[i])) << i;
    // What a reader changes is what the next one finds.
    row.mutable_c(0)->mutable_r()->set_value("Z9");
    kept.Return(i, row);
    EXPECT_EQ(row.c_size(), 0);
    kept.Lend(i, row);
    EXPECT_EQ(row.c_size(), rows[i].c_size()) << i;
    if (row.c_size() > 0) EXPECT_EQ(row.c(0).r().value(), "Z9");
    kept.Drop(i, row);
    EXPECT_EQ(row.c_size(), 0);
    // Drop leaves an entry without a chunk, so Lend decodes zero bytes into an empty list, and
    // later rows keep their indices.
    kept.Lend(i, row);
    EXPECT_EQ(row.c_size(), 0) << "a dropped row has no cells";
  }

  // A row past the store keeps its own cells.
  model::CTRowSml own = rows[0];
  // The index equals size(), so both calls return before swapping lists; otherwise Drop would
  // empty `own`.
  kept.Lend(rows.size(), own);
  kept.Drop(rows.size(), own);
  EXPECT_TRUE(Same(own, rows[0]));
}

bool SameOrBoth(const google::protobuf::Message* a, const google::protobuf::Message* b) {
  // Null equals only null: a message that is present but empty must not pass for a missing one.
  if (a == nullptr || b == nullptr) return a == b;
  return google::protobuf::util::MessageDifferencer::Equals(*a, *b);
}

// The formulas probe when a text is stored alone. For "1" the wrapper takes 3 bytes and the
// message 1 + 1 + 3 = 5; `aca` in F1 or `t_i` in G1 lengthens that, so the whole message is kept.
// The empty text of E1 takes 2 bytes and still counts as text alone.
TEST(CellRowsTest, ReadsTheFieldsOfCellsAsTheirMessagesGiveThem) {
  // The last row holds what the store keeps as its message.
  const std::vector<model::CTRowSml> rows = {
      Row(R"(c { r { value: "A1" } v { value: "1.5" } }
             c { r { value: "B1" } s { value: 3 } t: STCellType_string v { value: "0" } }
             c { r { value: "C1" } s { value: 0 } vm { value: 1 } cm { value: 2 } ph { value: true }
                 f { t: STCellFormulaType_array ref { value: "C1:C2" } character_data { value: "A1" } }
                 v { value: "" } }
             c { t: STCellType_richString is { t { value: "plain" } r { t { value: "run" } } } }
             c { r { value: "" } }
             c { r { value: "D1" } f { character_data { value: "B1*2" } } }
             c { r { value: "E1" } f { character_data {} } }
             c { r { value: "F1" } f { character_data { value: "1" } aca {} } }
             c { r { value: "G1" } f { character_data { value: "1" } t_i: true } }
             c { r { value: "H1" } t: STCellType_richString is { t { value: "alone" } } }
             c { r { value: "I1" } t: STCellType_richString is { t {} } })"),
      Row("r { value: 2 }"),
      Row(R"(c { r { value: "A3" } f { character_data { value: "B3*2" } } v { value: "6" } }
             c { r { value: "C3" } v { value: "x" } ext_lst {} })"),
  };
  CellRows kept;
  for (const model::CTRowSml& source : rows) {
    model::CTRowSml row;
    kept.Prepare(row);
    row.MergeFrom(source);
    kept.Add(row);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::span<CellFields> read = kept.Read(i);
    ASSERT_EQ(read.size(), static_cast<size_t>(rows[i].c_size())) << i;
    for (size_t k = 0; k < read.size(); ++k) {
      const CellFields expected = CellFields::Of(rows[i].c(static_cast<int>(k)));
      const CellFields& cell = read[k];
      EXPECT_EQ(cell.r, expected.r) << i << ' ' << k;
      EXPECT_EQ(cell.s, expected.s) << i << ' ' << k;
      EXPECT_EQ(cell.t, expected.t) << i << ' ' << k;
      EXPECT_EQ(cell.v, expected.v) << i << ' ' << k;
      EXPECT_TRUE(SameOrBoth(cell.f, expected.f)) << i << ' ' << k;
      EXPECT_TRUE(SameOrBoth(cell.is, expected.is)) << i << ' ' << k;
      // A missing reference and an empty one both give an empty `r`; only this flag tells them
      // apart.
      EXPECT_EQ(cell.has_r, expected.has_r) << i << ' ' << k;
      EXPECT_EQ(cell.cm, expected.cm) << i << ' ' << k;
      EXPECT_EQ(cell.vm, expected.vm) << i << ' ' << k;
      EXPECT_EQ(cell.ph, expected.ph) << i << ' ' << k;
    }
    // The views in `read` must not be used after this. The three small rows share a chunk, which
    // is freed when the last is forgotten.
    kept.Forget(i);
    model::CTRowSml row;
    kept.Lend(i, row);
    EXPECT_EQ(row.c_size(), 0) << "a forgotten row has no cells";
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
