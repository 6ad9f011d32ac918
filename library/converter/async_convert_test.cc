#include "converter/async_convert.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"

namespace brevane::docs::converter {
namespace {

using ooxml::importer::slide::testing::Deck;

class ImportExportConverterTest : public ::testing::Test {
 protected:
  std::shared_ptr<Opts> Options(int slides) { return Options(Deck(slides)); }
  std::shared_ptr<Opts> Options(const ooxml::importer::slide::testing::Files& deck) {
    auto opts = std::make_shared<Opts>();
    opts->docs_type = 4;
    opts->cmd_type = 1;
    opts->out_type = 1;
    opts->async_switch = 1;
    opts->src_path = nio::zip::testing::WriteZipPackage((dir_.path() / "in.pptx").text(), deck);
    opts->dst_path = (dir_.path() / "chunk").text();
    opts->tmp_path = (dir_.path() / "tmp").text();
    opts->img_uri_pattern = "https://store/img";
    opts->att_uri_pattern = "https://store/att";
    return opts;
  }

  // Asks until the chunk is cut or a failure other than "not yet" comes.
  static std::shared_ptr<ChunkData> Await(ImportExportConverter& converter, size_t start,
                                          size_t count) {
    for (;;) {
      std::shared_ptr<ChunkData> chunk = converter.GetChunks(start, count);
      if (chunk->ret_code != pb::kSlideChunkPageEmptyError) return chunk;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Ends the process of a death test with the code that `body` returns, once what `body` made is
  // gone: the process ends without destroying the fixture, so the folder goes first.
  [[noreturn]] void ExitWith(const std::function<int()>& body) {
    const int code = body();
    static_cast<void>(
        nio::GetLocalFileSystem().Remove(dir_.path(), {nio::RecursiveOption::kRecursive}));
    std::_Exit(code);
  }

  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(ImportExportConverterTest, ChunksAreCutAsTheSlidesArriveAndNamedAfterTheirEnd) {
  ImportExportConverter converter(Options(10));
  // The first answer comes at once, whatever the import has reached.
  std::shared_ptr<ChunkData> early = converter.GetChunks(0, 1);
  EXPECT_TRUE(early->ret_code == 0 || early->ret_code == pb::kSlideChunkPageEmptyError);

  std::shared_ptr<ChunkData> tail = Await(converter, 8, 5);
  ASSERT_EQ(tail->ret_code, 0) << tail->ret_msg;
  EXPECT_EQ(tail->total, 10);
  pb::SlideFileData file;
  ASSERT_FALSE(JsonToPb(tail->chunk_data, false, file));
  EXPECT_FALSE(file.presentation().empty());

  char out[4096];
  int length = sizeof(out);
  ASSERT_EQ(converter.GetChunks(8, 5, out, &length), 0) << std::string(out, length);
  const std::string answer(out, length);
  EXPECT_NE(answer.find("\"total\":10"), std::string::npos) << answer;
  EXPECT_TRUE(IsFileExist((dir_.path() / "chunk.10").text()));
  // Past the end: no slide, named after the total.
  length = sizeof(out);
  ASSERT_EQ(converter.GetChunks(12, 3, out, &length), 0);
  // Too small a buffer says how much is needed.
  int small = 4;
  EXPECT_EQ(converter.GetChunks(0, 1, out, &small), pb::kResponseSizeOverRetError);
  EXPECT_GT(small, 4);
  EXPECT_EQ(converter.GetChunks(0, 1, nullptr, &small), pb::kResponseNullError);
}

// The last answer says what the model refused of the deck, as the answer of a whole import does:
// here the effect of a sequence that a click on a shape starts, which is on no slide.
TEST_F(ImportExportConverterTest, TheLastAnswerSaysWhatTheModelLeftOut) {
  constexpr std::string_view kTiming =
      R"(<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" nodeType="tmRoot"><p:childTnLst>)"
      R"(<p:seq concurrent="1" nextAc="seek"><p:cTn id="2" nodeType="interactiveSeq"><p:childTnLst>)"
      R"(<p:par><p:cTn id="3"><p:childTnLst><p:par><p:cTn id="4"><p:childTnLst><p:par>)"
      R"(<p:cTn id="5" presetID="1" presetClass="entr" nodeType="clickEffect"><p:childTnLst>)"
      R"(<p:set><p:cBhvr><p:cTn id="6" dur="1"/><p:tgtEl><p:spTgt spid="2"/></p:tgtEl>)"
      R"(<p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr>)"
      R"(<p:to><p:strVal val="visible"/></p:to></p:set></p:childTnLst></p:cTn></p:par>)"
      R"(</p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn>)"
      R"(<p:nextCondLst><p:cond evt="onNext"><p:tgtEl><p:spTgt spid="99"/></p:tgtEl></p:cond>)"
      R"(</p:nextCondLst></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>)";
  ooxml::importer::slide::testing::Files deck = Deck(
      1, "p", ooxml::importer::slide::testing::TextBox(2, "<a:p><a:r><a:t>a</a:t></a:r></a:p>"));
  for (auto& [name, text] : deck) {
    if (name == "ppt/slides/slide1.xml") text.insert(text.find("</p:cSld>") + 9, kTiming);
  }
  ImportExportConverter converter(Options(deck));
  ASSERT_EQ(Await(converter, 0, 1)->ret_code, 0);
  // Once the job has ended, its answer comes with the chunk.
  std::string answer;
  do {
    char out[4096];
    int length = sizeof(out);
    ASSERT_EQ(converter.GetChunks(0, 1, out, &length), 0) << std::string(out, length);
    answer.assign(out, length);
  } while (answer.find("@TimePointEnd") == std::string::npos);
  EXPECT_NE(answer.find("\"warning\":\"ImportWarn-slide: 2 mutations are left out (1 "
                        "add_animation, 1 set_animation_properties), the first: "),
            std::string::npos)
      << answer;
}

TEST_F(ImportExportConverterTest, SeveralHostThreadsAskWhileTheImportRuns) {
  ImportExportConverter converter(Options(30));
  std::mutex calls;  // The interface takes one call at a time.
  std::vector<std::thread> hosts;
  for (size_t i = 0; i < 3; ++i) {
    hosts.emplace_back([&, i] {
      for (;;) {
        std::shared_ptr<ChunkData> chunk;
        {
          std::lock_guard lock(calls);
          chunk = converter.GetChunks(i * 10, 10);
        }
        if (chunk->ret_code == 0) return;
        ASSERT_EQ(chunk->ret_code, pb::kSlideChunkPageEmptyError) << chunk->ret_msg;
        std::this_thread::yield();
      }
    });
  }
  for (std::thread& host : hosts) host.join();
}

// The host asks for chunks while the worker's first uses of generated classes register their
// files, in a process of its own in which nothing is registered yet. Every file of the program is
// registered before the worker starts, even one that neither thread uses.
TEST_F(ImportExportConverterTest, TheHostAsksAtOnceInAFreshProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int run = 0; run < 10; ++run) {
    EXPECT_EXIT(ExitWith([&] {
                  std::shared_ptr<Opts> opts = Options(3);
                  const auto* pool = google::protobuf::DescriptorPool::generated_pool();
                  if (pool->FindFileByName("collab/api/sheet/pb/model.proto") != nullptr) return 2;
                  ImportExportConverter converter(opts);
                  if (pool->FindFileByName("collab/api/sheet/pb/model.proto") == nullptr) return 3;
                  std::shared_ptr<ChunkData> chunk;
                  do {
                    chunk = converter.GetChunks(0, 3);
                  } while (chunk->ret_code == pb::kSlideChunkPageEmptyError);
                  return chunk->ret_code == 0 ? 0 : 4;
                }),
                ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(ImportExportConverterTest, AFailedJobAnswersItsFailureAndOtherJobsAreNeverReady) {
  {
    std::shared_ptr<Opts> opts = Options(1);
    opts->src_path = (dir_.path() / "missing.pptx").text();
    ImportExportConverter converter(opts);
    std::shared_ptr<ChunkData> chunk = Await(converter, 0, 1);
    EXPECT_NE(chunk->ret_code, 0);
    EXPECT_EQ(chunk->total, 0);
  }
  // A word job on the deck has no import context while it runs, and fails: no answer is a chunk.
  std::shared_ptr<Opts> opts = Options(1);
  opts->docs_type = 1;
  opts->opts_print_switch = 1;
  ImportExportConverter converter(opts);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    std::shared_ptr<ChunkData> chunk = converter.GetChunks(0, 1);
    EXPECT_NE(chunk->ret_msg.find("docs_type=1"), std::string::npos) << chunk->ret_msg;
    EXPECT_TRUE(chunk->chunk_data.empty());
    if (chunk->ret_code != pb::kSlideChunkPageEmptyError) {
      EXPECT_NE(chunk->ret_code, 0);
      break;
    }
    EXPECT_EQ(chunk->ret_msg.rfind("GetTotalPage impexp ctx not init", 0), 0u) << chunk->ret_msg;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the word job never ended";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(ImportExportConverterTest, AnOutTypeOfNoFormFailsBeforeTheImport) {
  std::shared_ptr<Opts> opts = Options(3);
  opts->out_type = 999;
  ImportExportConverter converter(opts);
  std::shared_ptr<ChunkData> chunk = converter.GetChunks(0, 1);
  EXPECT_EQ(chunk->ret_code, pb::kUnknownOutType);
  EXPECT_EQ(chunk->ret_msg,
            "unknown out type: --out_type is missing; --out_type takes 1 (JSON) or 2 (protobuf "
            "bytes)");
  char out[4096];
  int length = sizeof(out);
  EXPECT_EQ(converter.GetChunks(0, 1, out, &length), pb::kUnknownOutType);
  EXPECT_FALSE(IsFileExist(opts->tmp_path)) << "the import ran";
}

TEST_F(ImportExportConverterTest, ADestroyedConverterWaitsForItsImport) {
  auto converter = std::make_unique<ImportExportConverter>(Options(20));
  converter.reset();
  // Once its first chunk is out, the import is under way: destroyed then, it stops cleanly too.
  converter = std::make_unique<ImportExportConverter>(Options(60));
  ASSERT_EQ(Await(*converter, 0, 1)->ret_code, 0);
  converter.reset();
}

// The descriptors by which the host's calls print are built before the worker starts, not by a
// host thread's first call while the worker builds its own. A process of its own, in which no
// other test has built them.
TEST_F(ImportExportConverterTest, TheHostsDescriptorsAreBuiltBeforeTheImportRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWith([&] {
                {
                  ImportExportConverter converter(Options(2));
                }
                const auto* pool = google::protobuf::DescriptorPool::generated_pool();
                return pool->FindFileByName("converter/pb/model/model_files.proto") != nullptr ? 0
                                                                                               : 1;
              }),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brevane::docs::converter
