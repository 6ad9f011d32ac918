/*
 * Exercises the font filter with switches and font configurations written to a temporary
 * directory, and checks the meta store and the font table it leaves. The fixture's job can ask for
 * embedding through the switches file or through the document's settings, so either source is
 * tested alone. The failure test changes the options of one job step by step and relies on the
 * order in which the filter reads its files.
 */
#include "converter/word/handler/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {
namespace {

class FontHandlerTest : public testing::Test {
 protected:
  // A run in 方正仿宋_GBK and one in Arial; the configuration has the former twice and a font that
  // nothing uses.
  std::shared_ptr<DocContext> Job(bool embed, bool settings_embed = false) {
    auto revision = JsonToPb<api::doc::pb::Revision>(
        std::string(R"({"commands":[{"type":"DocInsertText","mutations":[
      {"ty":"is","bi":0,"s":"ab\r"},
      {"ty":"mp","bi":0,"ei":1,"mt":"run","pr":{"run":{"rFonts":{"eastAsia":"方正仿宋_GBK","ascii":""}}}},
      {"ty":"mp","bi":1,"ei":2,"mt":"run","pr":{"run":{"rFonts":{"ascii":"Arial"}}}})") +
            (settings_embed
                 ? R"(,{"ty":"ms","mt":"settings","pr":{"settings":{"embedTrueTypeFonts":{"val":true}}}})"
                 : "") +
            "]}]}",
        false);
    EXPECT_TRUE(revision.ok()) << revision.error;
    Opts opts;
    // The file is written even without embedding, as an empty path would end the filter before it
    // looks at the settings.
    opts.switch_path = Write("switches.json", embed ? R"({"embedFonts": true})" : "{}");
    opts.font_config_path = Write("font.cfg", R"({"fonts": [
      {"fontFamily": "方正仿宋_GBK", "fileName": "/fonts/fs.ttf", "fontType": "regular"},
      {"fontFamily": "方正仿宋_GBK", "fileName": "/fonts/fs-bold.ttf", "fontType": "bold"},
      {"fontFamily": "Unused", "fileName": "/fonts/u.ttf", "fontType": "regular"}]})");
    auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(opts));
    ctx->impexp_ctx = std::make_shared<ImportExportContext>();
    ctx->impexp_ctx->docs = CmdsToDoc(*revision).val;
    return ctx;
  }

  // Writes the file and returns its path for use as an option; a failed write fails the test.
  std::string Write(std::string_view name, std::string_view content) {
    std::string path = (directory_.path() / name).text();
    EXPECT_TRUE(WriteJsonToFile(path, content));
    return path;
  }

  const nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(FontHandlerTest, UsedConfiguredFontsAreHandedToTheExporter) {
  for (auto [embed, settings_embed] : {std::pair{true, false}, std::pair{false, true}}) {
    auto ctx = Job(embed, settings_embed);
    ASSERT_FALSE(FontHandler().Process(ctx));
    ASSERT_NE(ctx->meta, nullptr);
    // Configured, but no run names it.
    EXPECT_FALSE(ctx->meta->HasMeta("Unused"));
    ooxml::MetaValue value = ctx->meta->GetMeta("方正仿宋_GBK");
    // The family is configured as regular and then as bold, and `GetMeta` gives the first.
    EXPECT_EQ(value.Get("embedFontFilePath"), "/fonts/fs.ttf");
    EXPECT_EQ(value.Get("embedFontType"), "regular");
    const auto& fonts =
        static_cast<const core::doc::Document&>(*ctx->impexp_ctx->docs).fonts().font();
    ASSERT_TRUE(fonts.contains("方正仿宋_GBK"));
    EXPECT_EQ(fonts.at("方正仿宋_GBK").panose1().val().value(), "02000500000000000000");
    EXPECT_EQ(fonts.at("方正仿宋_GBK").charset().val().value(), "86");
    // A run uses Arial but the configuration does not list it, so the filter adds no entry.
    EXPECT_FALSE(fonts.contains("Arial"));
  }
  auto quiet = Job(false);
  ASSERT_FALSE(FontHandler().Process(quiet));
  // With both sources off, the filter returns before it makes a store.
  EXPECT_EQ(quiet->meta, nullptr);
}

TEST_F(FontHandlerTest, ConfigurationFailures) {
  auto ctx = Job(true);
  ctx->opts->font_config_path = (directory_.path() / "missing.cfg").text();
  ErrorRef error = FontHandler().Process(ctx);
  EXPECT_EQ(error.code(), 1005);
  // A reference to the option itself, so it follows the new path that is set below.
  const std::string& path = ctx->opts->font_config_path;
  // The path appears twice: in the prefix that the filter formats and in the reader's own text.
  EXPECT_EQ(error->message, "read font config file error: " + path + ": " + path +
                                " cannot be used: it does not exist");
  ctx->opts->font_config_path = Write("bad.cfg", R"({"fonts": 1})");
  error = FontHandler().Process(ctx);
  EXPECT_EQ(error.code(), 1005);
  EXPECT_TRUE(
      error->message.starts_with("JsonToPb error: " + path + ": " + path +
                                 " cannot be used: it does not read as ExportFontConfig JSON: "))
      << error->message;
  ctx->opts->switch_path = Write("bad.json", R"({"embed": true})");
  // The font configuration is still the bad one, yet the code is 1001 and not 1005, because the
  // switches file is read first.
  EXPECT_EQ(FontHandler().Process(ctx).code(), 1001);
  EXPECT_EQ(GenerateFont("Arial").has_charset(), false);
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
