#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/nio/local/local_file_system.h"
#include "collab/core/base/compound_storage/storage.h"
#include "collab/ooxml/io/legacy_bridge/legacy_census.h"
#include "collab/ooxml/io/legacy_bridge/office_program.h"

namespace brevane::docs::cfb {
namespace {

// Answers with a fixed result, writing a file for success.
class FakeConverter : public LegacyConverter {
 public:
  explicit FakeConverter(CfbConvertResult result) : result_(result) {}

  CfbConvertResult Convert(LegacyKind kind, const std::string& source,
                           const std::string& work_folder, const std::string& output) override {
    ++calls;
    work = work_folder;
    if (result_ == kConvertSuccess) std::ofstream(output) << "package";
    return result_;
  }

  int calls = 0;
  std::string work;

 private:
  CfbConvertResult result_;
};

class LegacyBridgeTest : public testing::Test {
 protected:
  std::string PathOf(std::string_view name) const {
    return (dir_.path() / std::string(name)).text();
  }

  // A compound file with these streams.
  std::string Compound(std::string_view name,
                       const std::vector<std::pair<std::string, std::string>>& streams) {
    const std::string path = PathOf(name);
    compound_storage::Storage storage(path);
    EXPECT_TRUE(storage.open(true, true));
    for (const auto& [stream_name, bytes] : streams) {
      compound_storage::Stream stream(&storage, stream_name, true,
                                      static_cast<int64_t>(bytes.size()));
      stream.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      EXPECT_TRUE(stream.flush());
    }
    EXPECT_TRUE(storage.close());
    return path;
  }

  // What the records of the main stream `main` of a compound file of these streams hold.
  LegacyCensus CensusOf(LegacyKind kind, std::string_view main,
                        const std::vector<std::pair<std::string, std::string>>& streams) {
    compound_storage::Storage storage(Compound("census", streams));
    EXPECT_TRUE(storage.open(false, false));
    return ReadLegacyCensus(kind, storage, main);
  }

  std::string Script(std::string_view name, std::string_view body) {
    const std::string path = PathOf(name);
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
};

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Makes the directory of the compound file at `path` say that its stream `name` (of ASCII letters,
// in any storage) holds `size` bytes, as a damaged file may, whose blocks do not hold so many.
void ClaimSize(const std::string& path, std::string_view name, uint32_t size) {
  constexpr size_t kEntry = 128, kNameLength = 64, kSize = 120;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::string wide;
  for (const char c : name) wide += std::string{c, '\0'};
  for (size_t at = 512; at + kEntry <= bytes.size(); at += kEntry) {
    // The name may begin with a character below 32, as those of the properties do.
    for (const size_t start : {0, 2}) {
      if (bytes.compare(at + start, wide.size(), wide) == 0 &&
          static_cast<uint8_t>(bytes[at + kNameLength]) == start + wide.size() + 2) {
        for (int i = 0; i < 4; ++i) bytes[at + kSize + i] = static_cast<char>(size >> (8 * i));
      }
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Le(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  return out;
}

// A workbook's record: its type, its size, its body.
std::string Biff(uint16_t type, const std::string& body) {
  return Le(type, 2) + Le(body.size(), 2) + body;
}

std::string Bof(uint16_t substream) {
  return Biff(0x0809, Le(0x0600, 2) + Le(substream, 2) + std::string(12, '\0'));
}

// A presentation's record: its version and instance, its type, its length, its body.
std::string Atom(uint16_t version_instance, uint16_t type, const std::string& body) {
  return Le(version_instance, 2) + Le(type, 2) + Le(body.size(), 4) + body;
}

TEST_F(LegacyBridgeTest, CountsAWorkbooksSheetsAndCellsOfAValuePastALostBlock) {
  constexpr uint16_t kGlobals = 0x0005, kWorksheet = 0x0010, kChart = 0x0020;
  const std::string eof = Biff(0x000A, "");
  const std::string first = Bof(kWorksheet) + Biff(0x0203, std::string(14, '\0')) +  // NUMBER
                            Biff(0x00BD, std::string(4 + 3 * 6 + 2, '\0')) +         // MULRK of 3
                            Biff(0x0201, std::string(6, '\0')) +                     // BLANK
                            Biff(0x00FD, std::string(10, '\0')) + eof;               // LABELSST
  const std::string second = Bof(kWorksheet) + Biff(0x0006, std::string(20, '\0')) + eof;
  const std::string chart = Bof(kChart) + Biff(0x0203, std::string(14, '\0')) + eof;
  for (const auto& [globals, label] :
       {std::pair{Bof(kGlobals) + eof, "whole"},
        // The globals' BOUNDSHEET records lost, as zeros, with the blocks that held them.
        std::pair{Bof(kGlobals) + std::string(4096, '\0') + eof, "globals lost"}}) {
    const LegacyCensus census =
        CensusOf(LegacyKind::kXls, "Workbook", {{"Workbook", globals + first + chart + second}});
    EXPECT_EQ(census.sheets, 2u) << label;
    EXPECT_EQ(census.cells, 6u) << label;
  }
  // Zeros in a sheet end its walk: what lay after them is not counted, never guessed.
  const std::string cut = Bof(kWorksheet) + Biff(0x0203, std::string(14, '\0')) +
                          std::string(64, '\0') + Biff(0x0203, std::string(14, '\0')) + eof;
  EXPECT_EQ(CensusOf(LegacyKind::kXls, "Workbook", {{"Workbook", Bof(kGlobals) + eof + cut}}).cells,
            1u);
}

TEST_F(LegacyBridgeTest, FindsASheetAndItsRowsWhoseRecordsLeadingToThemWereLost) {
  constexpr uint16_t kGlobals = 0x0005, kWorksheet = 0x0010;
  const std::string eof = Biff(0x000A, "");
  const std::string row = Biff(0x0208, std::string(16, '\0'));
  const std::string number = Biff(0x0203, std::string(14, '\0'));
  // A block of two rows, of one cell and of two, ends with its DBCELL record: back to the first
  // ROW record, then to the first cell of each row.
  const std::string cells = number + number + number;
  const std::string block =
      row + row + cells +
      Biff(0x00D7, Le(2 * row.size() + cells.size(), 4) + Le(row.size(), 2) + Le(number.size(), 2));
  const std::string sheet = Bof(kWorksheet) + block + eof;
  const auto listed = [&](uint64_t at) {
    return Biff(0x0085, Le(at, 4) + Le(0, 2) + Le(1, 1) + Le(0, 1) + "S");
  };
  const size_t globals_size = Bof(kGlobals).size() + 2 * listed(0).size() + eof.size();
  const std::string whole = Bof(kGlobals) + listed(globals_size) +
                            listed(globals_size + sheet.size()) + eof + sheet + sheet;
  const size_t first_cell = globals_size + Bof(kWorksheet).size() + 2 * row.size();
  const auto zeroed = [&](size_t at, size_t size) {
    return whole.substr(0, at) + std::string(size, '\0') + whole.substr(at + size);
  };
  struct Case {
    std::string label, stream;
    uint64_t sheets, cells;
    std::optional<uint64_t> zeroed_at;
  };
  const Case cases[] = {
      {"whole", whole, 2, 6, std::nullopt},
      // The first sheet's BOF lost: its BOUNDSHEET record still lists it, its DBCELL finds its
      // cells.
      {"a BOF lost", zeroed(globals_size, Bof(kWorksheet).size() + 2 * row.size()), 2, 6,
       globals_size},
      // The first row's cell lost: the second row's cells still count, and the zeros are seen.
      {"a row lost", zeroed(first_cell, number.size()), 2, 5, first_cell},
      // A sheet listed where something else begins is not one.
      {"listed wrong", Bof(kGlobals) + listed(3) + eof + sheet, 1, 3, std::nullopt},
  };
  for (const Case& test : cases) {
    const LegacyCensus census = CensusOf(LegacyKind::kXls, "Workbook", {{"Workbook", test.stream}});
    EXPECT_EQ(census.sheets, test.sheets) << test.label;
    EXPECT_EQ(census.cells, test.cells) << test.label;
    EXPECT_EQ(census.zeroed_at, test.zeroed_at) << test.label;
  }
}

TEST_F(LegacyBridgeTest, ReadsAWordDocumentsTextLengthFromItsFirstHeader) {
  const auto document = [](uint16_t version, int32_t length) {
    return Le(0xA5EC, 2) + Le(version, 2) + std::string(0x4C - 4, '\0') + Le(length, 4) +
           std::string(64, '\0');
  };
  EXPECT_EQ(CensusOf(LegacyKind::kDoc, "WordDocument", {{"WordDocument", document(0x00C1, 1234)}})
                .characters,
            1234u);
  // Word 95's header keeps its length elsewhere, and its text from fcMin; a zeroed header tells
  // nothing.
  std::string word95 = document(0x0065, 1234);
  word95.replace(0x18, 4, Le(0x100, 4));
  word95.replace(0x34, 4, Le(40, 4));
  word95.resize(0x100, '\0');
  word95 += std::string(20, 'a') + std::string(20, '\0');
  const LegacyCensus census95 =
      CensusOf(LegacyKind::kDoc, "WordDocument", {{"WordDocument", word95}});
  EXPECT_EQ(census95.characters, 40u);
  EXPECT_EQ(census95.zeroed_characters, 20u);
  EXPECT_FALSE(
      CensusOf(LegacyKind::kDoc, "WordDocument", {{"WordDocument", std::string(512, '\0')}})
          .characters);
}

TEST_F(LegacyBridgeTest, CountsAWordDocumentsTextThatReadsAsZerosThroughItsPieceTable) {
  // Word 97's header: 14 words, 22 longs, 93 pairs of an offset and a size, the table stream
  // 1Table; its text of 100 characters lies in two pieces, of one byte a character and of two.
  constexpr size_t kText = 0x400, kWide = 0x600;
  std::string fib = Le(0xA5EC, 2) + Le(0x00C1, 2) + std::string(6, '\0') + Le(0x0200, 2);
  fib += std::string(32 - fib.size(), '\0') + Le(14, 2) + std::string(28, '\0') + Le(22, 2);
  fib += std::string(88, '\0') + Le(93, 2) + std::string(93 * 8, '\0');
  const std::string pieces = Le(0, 4) + Le(50, 4) + Le(100, 4) + Le(0, 2) +
                             Le((kText * 2) | 0x40000000, 4) + Le(0, 2) + Le(0, 2) + Le(kWide, 4) +
                             Le(0, 2);
  const std::string clx = Bytes({2}) + Le(pieces.size(), 4) + pieces;
  fib.replace(0x4C, 4, Le(100, 4));
  fib.replace(0x1A2, 8, Le(0, 4) + Le(clx.size(), 4));
  std::string narrow(50, 'a'), wide;
  for (int i = 0; i < 50; ++i) wide += std::string("b\0", 2);
  // A stray zero is no lost block; 30 characters of zeros are.
  narrow[10] = '\0';
  wide.replace(20, 60, std::string(60, '\0'));
  std::string document = fib;
  document.resize(kText, '\0');
  document += narrow;
  document.resize(kWide, '\0');
  document += wide;
  const LegacyCensus census =
      CensusOf(LegacyKind::kDoc, "WordDocument", {{"WordDocument", document}, {"1Table", clx}});
  EXPECT_EQ(census.characters, 100u);
  EXPECT_EQ(census.zeroed_characters, 30u);
}

TEST_F(LegacyBridgeTest, CountsAPresentationsSlidesThroughItsLastEdit) {
  constexpr uint16_t kContainer = 0x000F, kMasters = 0x001F;
  const std::string persist = Atom(0, 0x03F3, std::string(20, '\0'));
  const std::string document =
      Atom(kContainer, 0x03E8,
           Atom(0, 0x03E9, std::string(40, '\0')) + Atom(kMasters, 0x0FF0, persist) +
               Atom(kContainer, 0x0FF0, persist + persist + persist));
  const uint64_t directory_at = document.size();
  const std::string directory = Atom(0, 0x1772, Le((1u << 20) | 1u, 4) + Le(0, 4));
  const uint64_t edit_at = directory_at + directory.size();
  const auto edit = [&](uint64_t last, uint64_t directory_offset) {
    return Atom(0, 0x0FF5,
                Le(0, 4) + Le(0, 2) + Le(0, 1) + Le(3, 1) + Le(last, 4) + Le(directory_offset, 4) +
                    Le(1, 4) + std::string(8, '\0'));
  };
  const auto user = [](uint64_t edit_offset) {
    return Le(0, 8) + Le(20, 4) + Le(0xE391C05F, 4) + Le(edit_offset, 4) + std::string(8, '\0');
  };
  const std::string first_edit = edit(0, directory_at);
  // A later edit whose directory lacks the document leads back to the first.
  const uint64_t empty_directory_at = edit_at + first_edit.size();
  const std::string empty_directory = Atom(0, 0x1772, Le((5u << 20) | 1u, 4) + Le(0, 4));
  const uint64_t later_at = empty_directory_at + empty_directory.size();
  const std::string stream =
      document + directory + first_edit + empty_directory + edit(edit_at, empty_directory_at);
  for (const uint64_t current : {edit_at, later_at}) {
    EXPECT_EQ(CensusOf(LegacyKind::kPpt, "PowerPoint Document",
                       {{"PowerPoint Document", stream}, {"Current User", user(current)}})
                  .slides,
              3u)
        << current;
  }
  // A current user's record that leads nowhere tells nothing.
  EXPECT_FALSE(CensusOf(LegacyKind::kPpt, "PowerPoint Document",
                        {{"PowerPoint Document", stream}, {"Current User", user(3)}})
                   .slides);
}

TEST_F(LegacyBridgeTest, CountsAPresentationsSlidesWhereABlockOfItsSlideListWasLost) {
  constexpr uint16_t kContainer = 0x000F, kMasters = 0x001F;
  // The document is persist object 1, a master 2, the slides 3 to 5.
  const auto persist = [](uint32_t object) {
    return Atom(0, 0x03F3, Le(object, 4) + std::string(16, '\0'));
  };
  const std::string masters = Atom(kMasters, 0x0FF0, persist(2));
  const std::string slides = Atom(kContainer, 0x0FF0, persist(3) + persist(4) + persist(5));
  const std::string atom = Atom(0, 0x03E9, std::string(40, '\0'));
  const std::string document = Atom(kContainer, 0x03E8, atom + masters + slides);
  const std::string master = Atom(kContainer, 0x03F8, "");
  const std::string slide = Atom(kContainer, 0x03EE, "");
  std::string offsets = Le(0, 4);
  for (size_t at = document.size(); offsets.size() < 5 * 4; at += slide.size()) {
    offsets += Le(at, 4);
  }
  const std::string objects = document + master + slide + slide + slide;
  const std::string directory = Atom(0, 0x1772, Le((5u << 20) | 1u, 4) + offsets);
  const std::string edit = Atom(0, 0x0FF5,
                                Le(0, 4) + Le(0, 2) + Le(0, 1) + Le(3, 1) + Le(0, 4) +
                                    Le(objects.size(), 4) + Le(1, 4) + std::string(8, '\0'));
  const std::string user = Le(0, 8) + Le(20, 4) + Le(0xE391C05F, 4) +
                           Le(objects.size() + directory.size(), 4) + std::string(8, '\0');
  const std::string whole = objects + directory + edit;
  const size_t list_at = 8 + atom.size() + masters.size();
  const auto zeroed = [&](size_t at, size_t size) {
    return whole.substr(0, at) + std::string(size, '\0') + whole.substr(at + size);
  };
  const std::tuple<std::string, uint64_t, std::optional<uint64_t>> cases[] = {
      {whole, 3, std::nullopt},
      // What lay before the list lost: the list is still found.
      {zeroed(8, atom.size() + 8), 3, 8},
      // A slide's atom lost: the others count.
      {zeroed(list_at + 8 + persist(0).size(), persist(0).size()), 2,
       list_at + 8 + persist(0).size()},
      // The list's head lost: an atom counts whose persist object is a slide, not the master.
      {zeroed(list_at, 8), 3, list_at},
  };
  for (const auto& [stream, count, zeroed_at] : cases) {
    const LegacyCensus census = CensusOf(LegacyKind::kPpt, "PowerPoint Document",
                                         {{"PowerPoint Document", stream}, {"Current User", user}});
    EXPECT_EQ(census.slides, count);
    EXPECT_EQ(census.zeroed_at, zeroed_at) << count;
  }
}

TEST(CompareCensusTest, TellsWhatWasLostAndWhetherNothingIsLeft) {
  struct Case {
    LegacyKind kind;
    LegacyCensus recorded, given;
    std::string lost;
    bool nothing_left;
  };
  const Case cases[] = {
      {LegacyKind::kXls,
       {.sheets = 3, .cells = 261},
       {.sheets = 1, .cells = 0},
       "1 of the 3 sheets and 0 of the 261 cells of a value",
       true},
      {LegacyKind::kXls,
       {.sheets = 3, .cells = 52},
       {.sheets = 3, .cells = 28},
       "28 of the 52 cells of a value",
       false},
      {LegacyKind::kXls, {.sheets = 3, .cells = 52}, {.sheets = 3, .cells = 50}, "", false},
      {LegacyKind::kXls, {.sheets = 1, .cells = 0}, {.sheets = 1, .cells = 0}, "", false},
      // A word document's text counts the codes of fields that become links.
      {LegacyKind::kDoc, {.characters = 76}, {.characters = 41}, "", false},
      {LegacyKind::kDoc,
       {.characters = 1000},
       {.characters = 1},
       "1 of the 1000 characters of text",
       true},
      {LegacyKind::kDoc, {.characters = 1}, {.characters = 1}, "", false},
      // Text that reads as zeros is lost whatever the conversion made of it.
      {LegacyKind::kDoc,
       {.characters = 182, .zeroed_characters = 182},
       {.characters = 182},
       "0 of the 182 characters of text",
       true},
      {LegacyKind::kDoc,
       {.characters = 1000, .zeroed_characters = 100},
       {.characters = 990},
       "900 of the 1000 characters of text",
       false},
      {LegacyKind::kPpt, {.slides = 12}, {.slides = 0}, "0 of the 12 slides", true},
      {LegacyKind::kPpt, {.slides = 12}, {.slides = 11}, "11 of the 12 slides", false},
      // What the file's records do not tell is not compared.
      {LegacyKind::kPpt, {}, {.slides = 0}, "", false},
  };
  for (const Case& test : cases) {
    const CensusLoss loss = CompareCensus(test.kind, test.recorded, test.given);
    EXPECT_EQ(loss.lost, test.lost);
    EXPECT_EQ(loss.nothing_left, test.nothing_left) << test.lost;
  }
}

TEST_F(LegacyBridgeTest, ChecksTheFileBeforeConverting) {
  std::ofstream(PathOf("text")) << "not a compound file";
  const std::string plain_doc = Compound("plain.doc", {{"WordDocument", std::string(64, '\0')}});
  const std::string protected_doc = Compound(
      "protected.doc", {{"WordDocument", Bytes({0xEC, 0xA5, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01})}});
  // BOF, then FILEPASS.
  const std::string protected_xls =
      Compound("protected.xls", {{"Workbook", Bytes({0x09, 0x08, 2, 0, 0, 6, 0x2F, 0, 0, 0})}});
  const std::string plain_xls =
      Compound("plain.xls", {{"Book", Bytes({0x09, 0x08, 0, 0, 0x0A, 0, 0, 0, 0x2F, 0, 0, 0})}});
  const std::string whole_xls = Compound("whole.xls", {{"Workbook", std::string(9000, 'x')}});
  const std::string cut_xls = PathOf("cut.xls");
  nio::GetLocalFileSystem()
      .Copy(nio::Path(whole_xls), nio::Path(cut_xls), {.copy_mode = nio::CopyMode::kContentOnly})
      .Take();
  ASSERT_EQ(truncate(cut_xls.c_str(), 4096), 0);
  // A whole file of which one stream claims more than its blocks hold: the document does without
  // its properties, not without its main stream.
  const std::string damaged_properties = Compound(
      "properties.xls",
      {{"Workbook", std::string(9000, 'x')}, {"\x05SummaryInformation", std::string(300, 'p')}});
  ClaimSize(damaged_properties, "SummaryInformation", 100000);
  const std::string damaged_workbook = Compound(
      "workbook.xls",
      {{"Workbook", std::string(9000, 'x')}, {"\x05SummaryInformation", std::string(300, 'p')}});
  ClaimSize(damaged_workbook, "Workbook", 100000);
  // A file cut inside the blocks of its properties, which lie last, the rest whole: at a multiple
  // of the block size, as a transfer's blocks cut it, and 32 bytes after it.
  const std::string properties_last = Compound(
      "properties_last.xls",
      {{"Workbook", std::string(9000, 'x')}, {"\x05SummaryInformation", std::string(9000, 'p')}});
  std::string written;
  {
    std::ifstream in(properties_last, std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t properties_at = written.find(std::string(512, 'p'));
  ASSERT_NE(properties_at, std::string::npos);
  ASSERT_EQ(written.size(), properties_at + (9000 + 511) / 512 * 512)
      << "the properties' blocks lie last";
  std::vector<std::string> properties_cut;
  for (const size_t beyond : {0, 32}) {
    properties_cut.push_back(PathOf("properties_cut_" + std::to_string(beyond) + ".xls"));
    std::ofstream(properties_cut.back(), std::ios::binary)
        << written.substr(0, properties_at + 16 * 512 + beyond);
  }
  // The signature of a compound file, and nothing after it.
  std::ofstream(PathOf("header.doc")) << "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  const std::string protected_ppt =
      Compound("protected.ppt", {{"PowerPoint Document", "x"},
                                 {"Current User", Bytes({0, 0, 0xF6, 0x0F, 20, 0, 0, 0, 20, 0, 0, 0,
                                                         0xDF, 0xC4, 0xD1, 0xF3})}});
  struct Case {
    LegacyKind kind;
    std::string source;
    std::string password;
    CfbConvertResult result;
  };
  const Case cases[] = {
      {LegacyKind::kDoc, PathOf("text"), "", kConvertNotCompoundFile},
      {LegacyKind::kDoc, PathOf("missing"), "", kConvertNotCompoundFile},
      {LegacyKind::kXls, plain_doc, "", kConvertBadFormat},
      {LegacyKind::kDoc, plain_doc, "", kConvertSuccess},
      {LegacyKind::kDoc, protected_doc, "", kConvertEmptyPassword},
      {LegacyKind::kDoc, protected_doc, "secret", kConvertProtected},
      {LegacyKind::kXls, protected_xls, "", kConvertEmptyPassword},
      {LegacyKind::kXls, plain_xls, "", kConvertSuccess},
      {LegacyKind::kPpt, protected_ppt, "", kConvertEmptyPassword},
      // Cut short, of any kind: the converter would read what is left, a workbook as text.
      {LegacyKind::kXls, whole_xls, "", kConvertSuccess},
      {LegacyKind::kXls, cut_xls, "", kConvertDamaged},
      {LegacyKind::kDoc, cut_xls, "", kConvertDamaged},
      {LegacyKind::kDoc, PathOf("header.doc"), "", kConvertDamaged},
      {LegacyKind::kXls, damaged_properties, "", kConvertSuccess},
      {LegacyKind::kXls, damaged_workbook, "", kConvertDamaged},
      // Cut where only the properties run past the end, wherever in a block the cut falls.
      {LegacyKind::kXls, properties_cut[0], "", kConvertSuccess},
      {LegacyKind::kXls, properties_cut[1], "", kConvertSuccess},
  };
  for (const Case& c : cases) {
    FakeConverter converter(kConvertSuccess);
    const std::string output = PathOf("out.docx");
    EXPECT_EQ(ConvertLegacyFile(c.kind, c.source, output, c.password, converter), c.result)
        << c.source;
    EXPECT_EQ(converter.calls, c.result == kConvertSuccess ? 1 : 0) << c.source;
    if (converter.calls == 1) {
      // The work folder lay beside the output and is gone.
      EXPECT_EQ(nio::Path(converter.work).GetParent().text(), dir_.path().text());
      EXPECT_FALSE(*nio::GetLocalFileSystem().FileExists(nio::Path(converter.work)));
    }
    nio::GetLocalFileSystem().Remove(nio::Path(output)).Take();
  }
}

TEST_F(LegacyBridgeTest, MapsResultsToImportErrors) {
  const std::pair<uint64_t, CfbConvertResult> results[] = {
      {0, kConvertSuccess},
      {1, kConvertCannotWrite},
      {0x80040303, kConvertNotCompoundFile},
      {0x80040304, kConvertBadFormat},
      {0x80040305, kConvertInvalidPassword},
      {0x80040306, kConvertEmptyPassword},
      {2, kConvertFailure},
  };
  for (const auto& [kit, result] : results) EXPECT_EQ(ConvertResultByInt(kit), result) << kit;

  const std::tuple<CfbConvertResult, int32_t, std::string_view> errors[] = {
      {kConvertInvalidPassword, 14015, "cfb: invalid password."},
      {kConvertEmptyPassword, 14014, "cfb: password is empty."},
      {kConvertNotCompoundFile, 14034, "cfb: file access error or not compound file."},
      {kConvertBadFormat, 14034, "cfb: error file format."},
      {kConvertDamaged, 14034, "cfb: error file format."},
      {kConvertCannotWrite, 14034, "cfb: directory has no permissions."},
      {kConvertFailure, 14034, "cfb: conversion failure."},
      // A file-size limit is no want of permissions.
      {kConvertFileTooLarge, 14034, "cfb: conversion failure."},
      {kConvertNoConverter, 14034, "cfb: conversion failure."},
      {kConvertTooFewFiles, 14034, "cfb: conversion failure."},
      {kConvertStalled, 14034, "cfb: conversion failure."},
      {kConvertTimedOut, 14034, "cfb: conversion failure."},
  };
  for (const auto& [result, code, message] : errors) {
    const ErrorRef error = CfbError(result);
    EXPECT_EQ(error.code(), code);
    EXPECT_EQ(error->message, message);
  }
  EXPECT_FALSE(CfbError(kConvertSuccess));
}

TEST_F(LegacyBridgeTest, NamesTheFolderInWhichNothingCanBeMade) {
  const std::string doc = Compound("plain.doc", {{"WordDocument", std::string(64, '\0')}});
  FakeConverter converter(kConvertSuccess);
  // Not even the super-user makes a folder there.
  ErrorOr<ConvertedPackage> package =
      ConvertedPackage::Make(LegacyKind::kDoc, doc, "", "/proc/no", converter);
  ASSERT_EQ(package.code(), 14034);
  EXPECT_TRUE(package.error->message.starts_with(
      "cfb: directory has no permissions.: a folder inside /proc/no cannot be made: "))
      << package.error->message;
  EXPECT_TRUE(package.error->message.ends_with("; tmp_path chooses that folder"))
      << package.error->message;
}

TEST_F(LegacyBridgeTest, KeepsTheConvertedPackageInAPrivateFolder) {
  const std::string doc = Compound("plain.doc", {{"WordDocument", std::string(64, '\0')}});
  std::string folder;
  {
    FakeConverter converter(kConvertSuccess);
    ErrorOr<ConvertedPackage> package =
        ConvertedPackage::Make(LegacyKind::kDoc, doc, "", dir_.path().text(), converter);
    ASSERT_TRUE(package.ok()) << package.ToString();
    const nio::Path path(package->path());
    folder = path.GetParent().text();
    EXPECT_EQ(nio::Path(folder).GetParent().text(), dir_.path().text());
    struct stat status{};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(*nio::GetLocalFileSystem().FileExists(path));
  }
  EXPECT_FALSE(*nio::GetLocalFileSystem().FileExists(nio::Path(folder)));

  FakeConverter failing(kConvertBadFormat);
  EXPECT_EQ(ConvertedPackage::Make(LegacyKind::kDoc, doc, "", "", failing).code(), 14034);
  EXPECT_EQ(ConvertedPackage::Make(LegacyKind::kDoc, PathOf("missing"), "", "", failing).code(),
            19014);
}

TEST_F(LegacyBridgeTest, JudgesTheOfficeProgramByItsOutput) {
  const std::string doc = Compound("plain.doc", {{"WordDocument", std::string(64, '\0')}});
  const std::string output = PathOf("out.docx");
  // Exits 0 and writes nothing, as the real one does with what it cannot read.
  OfficeProgramConverter silent({.program = Script("silent", "exit 0")});
  EXPECT_EQ(ConvertLegacyFile(LegacyKind::kDoc, doc, output, "", silent), kConvertBadFormat);
  // Records what it was given.
  const std::string args = PathOf("args");
  OfficeProgramConverter recording(
      {.program = Script("recording", "for a in \"$@\"; do echo \"$a\"; done > " + args)});
  EXPECT_EQ(ConvertLegacyFile(LegacyKind::kDoc, doc, output, "", recording), kConvertBadFormat);
  std::ifstream recorded(args);
  std::vector<std::string> lines;
  for (std::string line; std::getline(recorded, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front().starts_with("-env:UserInstallation=file://"));
  EXPECT_TRUE(lines.back().ends_with("/source.doc"));
  EXPECT_FALSE(std::ifstream(output).good());
  EXPECT_EQ(OfficeProgramConverter({.program = PathOf("none")}).FindProgram(), "");
}

TEST_F(LegacyBridgeTest, StopsTheOfficeProgramAndAllItStarted) {
  const std::string doc = Compound("plain.doc", {{"WordDocument", std::string(64, '\0')}});
  const std::string pids = PathOf("pids");
  // Each of the two leaves a mark if it lives to the end of its sleep, as it would unstopped.
  const std::string marks = PathOf("finished");
  OfficeProgramConverter hanging(
      {.program = Script("hanging", "(sleep 60; touch " + marks + ".child) & echo $! > " + pids +
                                        "; sleep 60; touch " + marks),
       .time_limit = std::chrono::milliseconds(300)});
  EXPECT_EQ(ConvertLegacyFile(LegacyKind::kDoc, doc, PathOf("out.docx"), "", hanging),
            kConvertTimedOut);
  EXPECT_FALSE(std::ifstream(marks).good());
  EXPECT_FALSE(std::ifstream(marks + ".child").good());
  pid_t child = 0;
  std::ifstream(pids) >> child;
  ASSERT_GT(child, 0);
  // The background child was killed too; once its parent is gone it is reaped elsewhere.
  for (int i = 0; i < 100 && kill(child, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream state("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  std::getline(state, line);
  EXPECT_TRUE(line.empty() || line.find(" Z ") != std::string::npos) << line;
}

TEST_F(LegacyBridgeTest, EndsAnOfficeProgramThatStopsWorking) {
  const std::string doc = Compound("plain.doc", {{"WordDocument", std::string(64, '\0')}});
  // One that waits for nothing is ended at the idle limit, one that works on at the time limit.
  const std::tuple<std::string_view, std::string_view, CfbConvertResult> cases[] = {
      {"idle", "sleep 60", kConvertStalled},
      {"busy", "while :; do :; done", kConvertTimedOut},
  };
  for (const auto& [name, body, result] : cases) {
    OfficeProgramConverter program({.program = Script(name, body),
                                    .time_limit = std::chrono::seconds(3),
                                    .idle_limit = std::chrono::milliseconds(500)});
    EXPECT_EQ(ConvertLegacyFile(LegacyKind::kDoc, doc, PathOf("out.docx"), "", program), result)
        << name;
  }
  OfficeProgramConverter missing({.program = PathOf("none")});
  EXPECT_EQ(ConvertLegacyFile(LegacyKind::kDoc, doc, PathOf("out.docx"), "", missing),
            kConvertNoConverter);
}

}  // namespace
}  // namespace brevane::docs::cfb
