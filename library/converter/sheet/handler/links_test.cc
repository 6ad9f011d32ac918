/*
 * Runs the two link handlers on a small in-memory workbook and checks the links that come out. The
 * fixture gives each test one grid sheet and a folder; a test fills cells, writes the resource
 * list or meta file it needs, calls a handler through a job that shares the fixture's workbook,
 * and reads the cells back. Two tests feed the meta file of an export to a following import, which
 * holds both directions to the same keys. The host-name test at the end needs neither workbook nor
 * folder.
 */
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "collab/core/sheet/command/cell/link_commands.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/sheet/handler/gridmere.h"
#include "converter/sheet/handler/hyperlink.h"

namespace brevane::docs::converter::sheet::handler {
namespace {

using core::sheet::Location;

// A command message in protobuf text format that adds a sheet of ten rows by five columns, which
// bounds the cells a test can use. Its id must stay "sheet1", the name that SetRuns and Sheet use.
constexpr char kInsertSheet[] = R"(
    mutations { type: Type_insert_sheet insert_sheet {
      id { value: "sheet1" } index { value: 0 } name { value: "Sheet1" }
      sheet_type: STSheetType_grid row_count { value: 10 } col_count { value: 5 } } })";

model::CTHyperlinkSml Link(const std::string& url, model::STSheetHyperlinkType type) {
  model::CTHyperlinkSml link;
  link.mutable_url()->set_value(url);
  link.set_type(type);
  return link;
}

model::CTRElt Text(const std::string& text) {
  model::CTRElt run;
  run.mutable_t()->set_value(text);
  return run;
}

model::CTRElt Text(const std::string& text, const model::CTHyperlinkSml& link) {
  return core::sheet::BuildHyperLinkRelt(text, link);
}

class SheetLinksTest : public testing::Test {
 protected:
  // The tests write to the sheet that this command inserts, so a failed step here is fatal and the
  // test body does not run.
  void SetUp() override {
    core::sheet::command::pb::Command message;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(kInsertSheet, &message));
    ErrorOr<core::sheet::SheetCommand> insert =
        core::sheet::SheetCommand::FromMessage(std::move(message));
    ASSERT_TRUE(insert.ok());
    ASSERT_TRUE(executor_.ExecuteCommand(*workbook_, *insert).ok());
    folder_ = std::filesystem::path(testing::TempDir()) /
              testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that broke off may have left files behind, and an old meta.json could decide the
    // outcome of a test that expects its own.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }

  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw when the folder cannot be removed, so
    // cleaning up does not fail a test.
    std::filesystem::remove_all(folder_, ignored);
  }

  // Fills the cell with the same kind of command that the handlers use for runs. The fatal
  // assertion leaves only this helper: the calling test is marked as failed but goes on with its
  // next line.
  void SetRuns(const Location& location, const std::vector<model::CTRElt>& runs) {
    model::CTRst rich;
    for (const model::CTRElt& run : runs) *rich.add_r() = run;
    auto command = core::sheet::BuildSetRunLinksCommand("sheet1", location, rich);
    ASSERT_TRUE(executor_.ExecuteCommand(*workbook_, *command).ok());
  }

  // Each run as its text, and "@" with its link's url and kind when it has one.
  std::vector<std::string> Runs(const Location& location) const {
    const core::sheet::CellView view = Sheet()->GetCellView(location);
    // An empty list stands for a cell without a value or with one that is not rich text. Otherwise
    // a worksheet link to "abc123" on the text "grid" reads "grid@abc123#46", where the last
    // number is the enum value of the link's kind.
    if (!view.has_value() || view.type() != model::STCellType_richString) return {};
    std::vector<std::string> runs;
    for (const model::CTRElt& run : view.GetRichString().r()) {
      std::string text = run.t().value();
      if (run.has_hyperlink()) {
        text += "@" + run.hyperlink().url().value() + "#" + std::to_string(run.hyperlink().type());
      }
      runs.push_back(text);
    }
    return runs;
  }

  std::shared_ptr<core::sheet::Worksheet> Sheet() const {
    return workbook_->sheet_manager().GetWorksheetById("sheet1");
  }

  // Takes the options by value and sets the command in that copy, so the caller's Opts stays as it
  // was. The context points at the fixture's own workbook, which is why a handler's changes show
  // through Sheet().
  std::shared_ptr<DocContext> Job(CmdType command, Opts opts) {
    opts.cmd_type = static_cast<int32_t>(command);
    auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(std::move(opts)));
    ctx->impexp_ctx = std::make_shared<ImportExportContext>();
    ctx->impexp_ctx->docs = workbook_;
    return ctx;
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    EXPECT_TRUE(WriteJsonToFile(path, text));
    return path;
  }

  std::shared_ptr<core::sheet::Workbook> workbook_ = std::make_shared<core::sheet::Workbook>();
  core::sheet::WorkbookCommandExecutor executor_;
  std::filesystem::path folder_;
};

// The four runs tell the conditions apart: only "grid" is a worksheet link with the prefix. "web"
// has the prefix but is a normal link, "other" is a worksheet link without it, and "plain" has no
// link.
TEST_F(SheetLinksTest, GridmereLinksLoseTheirPrefixAndTheCellKeepsItsRuns) {
  SetRuns({0, 0},
          {Text("plain"), Text("grid", Link("gq_abc123", model::STSheetHyperlinkType_worksheet)),
           Text("web", Link("gq_web", model::STSheetHyperlinkType_normal)),
           Text("other", Link("sheet2", model::STSheetHyperlinkType_worksheet))});
  Sheet()->SetHyperlink(1, 1, Link("gq_own", model::STSheetHyperlinkType_worksheet));
  GridMereHandler handler;
  ASSERT_TRUE(handler.Process(Job(CmdType::kExport, {})).ok());
  EXPECT_EQ(Runs({0, 0}), (std::vector<std::string>{"plain", "grid@abc123#46", "web@gq_web#1",
                                                    "other@sheet2#46"}));
  // The cell's own link keeps its prefix, because the handler rewrites links in rich-text runs
  // only.
  EXPECT_EQ(Sheet()->GetHyperlink(1, 1)->url().value(), "gq_own");
}

// Of the linked runs, "doc" and "ab" are attachments with a mapping and must change. "site" is no
// attachment and "lost" has no mapping, so both keep their URL and kind.
TEST_F(SheetLinksTest, AnExportPointsAttachmentsAtTheirLocalFilesAndRecordsThem) {
  SetRuns(
      {0, 0},
      {Text("see "), Text("doc", Link("https://att/1", model::STSheetHyperlinkType_attachmentPdf)),
       Text("site", Link("https://web", model::STSheetHyperlinkType_normal)),
       Text("lost", Link("https://att/unmapped", model::STSheetHyperlinkType_attachmentWord))});
  SetRuns({1, 0},
          {Text("ab", Link("https://att/2", model::STSheetHyperlinkType_attachmentDefault))});
  Opts opts;
  opts.local_att_switch = 1;
  opts.res_path = Write("res.json", R"({"attachmentMappings": [
      {"from": "https://att/1", "to": "a.pdf"}, {"from": "https://att/2", "to": "ab"}]})");
  opts.meta_path = (folder_ / "meta.json").string();
  HyperlinkHandler handler;
  ASSERT_TRUE(handler.Process(Job(CmdType::kExport, opts)).ok());
  EXPECT_EQ(Runs({0, 0}), (std::vector<std::string>{"see ", "doc@./a.pdf#1", "site@https://web#1",
                                                    "lost@https://att/unmapped#53"}));
  // A local path of two characters gets no prefix.
  EXPECT_EQ(Runs({1, 0}), (std::vector<std::string>{"ab@ab#1"}));
  ErrorOr<pb::MetaAttr> meta = ReadPbFromJsonFile<pb::MetaAttr>(opts.meta_path, false);
  ASSERT_TRUE(meta.ok()) << meta.ToString();
  // One entry for each of the two replaced links, keyed by the local path as it stands in the
  // cell, prefix included. The import below finds its link by that key.
  ASSERT_EQ(meta->att_links_size(), 2);
  EXPECT_EQ(meta->att_links().at("./a.pdf").url().value(), "https://att/1");
  EXPECT_EQ(meta->att_links().at("./a.pdf").type(), model::STSheetHyperlinkType_attachmentPdf);

  // The import of that export restores the link, marked as coming from the local file.
  Sheet()->SetHyperlink(3, 3, [] {
    // Plays the link that an import of the exported workbook would give: a normal link to the
    // local path. D4 is the cell at row 3, column 3, as the indexes count from 0.
    model::CTHyperlinkSml imported = Link("./a.pdf", model::STSheetHyperlinkType_normal);
    imported.mutable_ref()->set_value("D4");
    return imported;
  }());
  Opts again;
  again.meta_path = opts.meta_path;
  ASSERT_TRUE(handler.Process(Job(CmdType::kImport, again)).ok());
  const auto restored = Sheet()->GetHyperlink(3, 3);
  EXPECT_EQ(restored->url().value(), "https://att/1&source=local");
  EXPECT_EQ(restored->type(), model::STSheetHyperlinkType_attachmentPdf);
  // The ref is the imported link's, not one from the meta file. The id is present as well, since
  // the handler sets that field whatever the imported link holds.
  EXPECT_EQ(restored->ref().value(), "D4");
  EXPECT_TRUE(restored->has_id());
}

TEST_F(SheetLinksTest, AnExportPointsACellsOwnAttachmentLinkAtItsLocalFile) {
  // As the import restores it from the meta file: the cell's own link, over a value of its own.
  SetRuns({3, 3}, {Text("report")});
  Sheet()->SetHyperlink(3, 3, [] {
    model::CTHyperlinkSml restored =
        Link("https://att/1&source=local", model::STSheetHyperlinkType_attachmentPdf);
    restored.mutable_ref()->set_value("D4");
    return restored;
  }());
  // This attachment link has no mapping, so the export must pass over it and leave it out of the
  // meta file.
  Sheet()->SetHyperlink(4, 3,
                        Link("https://att/unmapped", model::STSheetHyperlinkType_attachmentPdf));
  SetRuns({4, 3}, {Text("kept")});
  Opts opts;
  opts.local_att_switch = 1;
  opts.res_path = Write("res.json", R"({"attachmentMappings": [
      {"from": "https://att/1&source=local", "to": "a.pdf"}]})");
  opts.meta_path = (folder_ / "meta.json").string();
  HyperlinkHandler handler;
  ASSERT_TRUE(handler.Process(Job(CmdType::kExport, opts)).ok());
  const auto local = Sheet()->GetHyperlink(3, 3);
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->url().value(), "./a.pdf");
  EXPECT_EQ(local->type(), model::STSheetHyperlinkType_normal);
  EXPECT_EQ(local->display_type(), model::STHyperlinkDisplayType_text);
  // The ref survives because the rewrite starts from a copy of the cell's link and changes only
  // its URL, kind and display type.
  EXPECT_EQ(local->ref().value(), "D4");
  EXPECT_EQ(Runs({3, 3}), (std::vector<std::string>{"report"}));
  EXPECT_EQ(Sheet()->GetHyperlink(4, 3)->url().value(), "https://att/unmapped");
  ErrorOr<pb::MetaAttr> meta = ReadPbFromJsonFile<pb::MetaAttr>(opts.meta_path, false);
  ASSERT_TRUE(meta.ok()) << meta.ToString();
  ASSERT_EQ(meta->att_links_size(), 1);
  EXPECT_EQ(meta->att_links().at("./a.pdf").url().value(), "https://att/1&source=local");
  EXPECT_EQ(meta->att_links().at("./a.pdf").type(), model::STSheetHyperlinkType_attachmentPdf);

  // The import of that export restores the link once more, marked once.
  Opts again;
  again.meta_path = opts.meta_path;
  ASSERT_TRUE(handler.Process(Job(CmdType::kImport, again)).ok());
  // The recorded URL already ends with the mark, so restoring it adds no second one.
  EXPECT_EQ(Sheet()->GetHyperlink(3, 3)->url().value(), "https://att/1&source=local");
}

TEST_F(SheetLinksTest, AnExportEmbedsAttachedPicturesAsPictureCells) {
  SetRuns({0, 0},
          {Text("pic", Link("https://att/p", model::STSheetHyperlinkType_attachmentImage))});
  SetRuns({1, 0},
          {Text("sized", Link("https://att/q", model::STSheetHyperlinkType_attachmentImage))});
  Opts opts;
  opts.att_image_embedded_switch = 1;
  // Both switches are on to show that embedding wins: the cells end as pictures and not as links
  // to "./p.png" and "./q.png".
  opts.local_att_switch = 1;
  opts.res_path = Write("res.json", R"({"imageMappings": [{"from": "https://att/p", "to": "p.png"},
      {"from": "https://att/q", "to": "q.png", "extra": "10,20"}]})");
  HyperlinkHandler handler;
  ASSERT_TRUE(handler.Process(Job(CmdType::kExport, opts)).ok());
  EXPECT_EQ(Sheet()->GetTxDataOrNull(0, 0)->ext_type, model::STCellExtType_image);
  // The mapping of p.png has no `extra`, so the default size is filled in; that of q.png goes in
  // as written.
  EXPECT_EQ(Sheet()->GetTxDataOrNull(0, 0)->ext_value, R"(["p.png",114,92])");
  EXPECT_EQ(Sheet()->GetTxDataOrNull(1, 0)->ext_value, R"(["q.png",10,20])");
}

TEST_F(SheetLinksTest, ExportsThatCannotOrNeedNotChangeAnything) {
  SetRuns({0, 0}, {Text("doc", Link("https://att/1", model::STSheetHyperlinkType_attachmentPdf))});
  const std::vector<std::string> before = Runs({0, 0});
  struct Case {
    // The switches in the order clear, local, embed; `code` is the result that the handler must
    // return.
    int32_t clear, local, embed;
    std::string res_path;
    int32_t code;
  };
  const std::string missing = (folder_ / "missing.json").string();
  // In turn: no switch is on, so the missing list is not opened; a switch needs the list but no
  // path is given, which counts as success; the list does not exist; the list is not JSON. The
  // cell's runs must be the same after each case.
  for (const Case& c : std::vector<Case>{{0, 0, 0, missing, 0},
                                         {1, 1, 0, "", 0},
                                         {0, 1, 0, missing, 1005},
                                         {0, 0, 1, Write("bad.json", "not json"), 1001}}) {
    Opts opts;
    opts.clear_link_switch = c.clear;
    opts.local_att_switch = c.local;
    opts.att_image_embedded_switch = c.embed;
    opts.res_path = c.res_path;
    HyperlinkHandler handler;
    EXPECT_EQ(handler.Process(Job(CmdType::kExport, opts)).code(), c.code) << c.res_path;
    EXPECT_EQ(Runs({0, 0}), before);
  }
}

TEST_F(SheetLinksTest, AnImportWithoutRecordedAttachmentsDropsLinksToLocalFiles) {
  Sheet()->SetHyperlink(0, 0, Link("./a.pdf", model::STSheetHyperlinkType_normal));
  Sheet()->SetHyperlink(1, 0, Link("../up/b.pdf", model::STSheetHyperlinkType_normal));
  // Holds "./" but does not begin with a dot, so it must stay.
  Sheet()->SetHyperlink(2, 0, Link("a./b", model::STSheetHyperlinkType_normal));
  Opts opts;
  // Lists a picture but no attachment link, so the handler removes local links instead of
  // restoring. Even "./a.pdf", which is listed here, loses its link.
  opts.meta_path = Write("meta.json", R"({"extPictures": {"./a.pdf": "x"}})");
  HyperlinkHandler handler;
  // Without the file nothing changes.
  Opts absent;
  absent.meta_path = (folder_ / "none.json").string();
  // This job has to run before the next one, which removes the link that the line below expects to
  // find.
  ASSERT_TRUE(handler.Process(Job(CmdType::kImport, absent)).ok());
  EXPECT_TRUE(Sheet()->GetHyperlink(0, 0).has_value());
  ASSERT_TRUE(handler.Process(Job(CmdType::kImport, opts)).ok());
  EXPECT_FALSE(Sheet()->GetHyperlink(0, 0).has_value());
  EXPECT_FALSE(Sheet()->GetHyperlink(1, 0).has_value());
  EXPECT_TRUE(Sheet()->GetHyperlink(2, 0).has_value());
}

TEST(DocImageLinks, MatchThePrefixDigitsAndDomain) {
  const DocImageHosts hosts{"img", ".docs.example"};
  EXPECT_TRUE(IsDocImgLink("https://img12.docs.example/a.png", hosts));
  // The first two "img" have no digit after them and the third is followed by 7 and the domain, so
  // the search must go on after a miss.
  EXPECT_TRUE(IsDocImgLink("https://imgx.imgs/img7.docs.example", hosts));
  // No digit stands between the prefix and the domain.
  EXPECT_FALSE(IsDocImgLink("https://img.docs.example/a.png", hosts));
  // The digits are there, but an "x" stands where the domain must begin.
  EXPECT_FALSE(IsDocImgLink("https://img12xdocs.example/a.png", hosts));
  // Empty hosts, as when the environment variables are not set, match no URL.
  EXPECT_FALSE(IsDocImgLink("https://img12.docs.example/a.png", DocImageHosts{}));
}

}  // namespace
}  // namespace brevane::docs::converter::sheet::handler
