/*
 * Runs HtmlNodeDocImporter on a missing path and on a small page held in memory, with a recorder
 * registered for both commands and events. The tests check the error, whether commands arrived,
 * and that the start event is followed by exactly one closing event, failed or end.
 */
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bedrock/nio/buffer/buffer.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// One object serves as both listeners, so callers cast it to the interface they mean, which picks
// the Regist overload.
struct Recorder final : CommandListener, ImportEventListener {
  void Notify(std::shared_ptr<core::Command> command) override { commands.push_back(command); }
  void Notify(std::shared_ptr<core::ImportEvent> event) override { events.push_back(event->type); }
  std::vector<std::shared_ptr<core::Command>> commands;
  std::vector<core::ImportEventType> events;
};

// Shares the recorder, so what it gathered can be read after the importer is gone.
struct Imported {
  ErrorRef error;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

Imported ImportText(const std::string& html) {
  Imported run;
  HtmlNodeDocImporter importer;
  importer.Regist(std::static_pointer_cast<CommandListener>(run.recorder));
  importer.Regist(std::static_pointer_cast<ImportEventListener>(run.recorder));
  run.error = importer.Import(nio::Buffer::Wrap(html.data(), std::ssize(html)).AsSource(), {});
  return run;
}

// The existence check fails before a processor is built, so no command is sent, yet the listener
// still gets a start and a failed event.
TEST(HtmlNodeDocImporterTest, AMissingFileFailsBetweenEvents) {
  HtmlNodeDocImporter importer;
  auto recorder = std::make_shared<Recorder>();
  importer.Regist(std::static_pointer_cast<CommandListener>(recorder));
  importer.Regist(std::static_pointer_cast<ImportEventListener>(recorder));
  const ErrorRef error = importer.Import("/no/such/page.html", {});
  EXPECT_EQ(error.code(), 30001);
  EXPECT_EQ(error->message, "/no/such/page.html file not found");
  EXPECT_TRUE(recorder->commands.empty());
  EXPECT_EQ(recorder->events,
            (std::vector{core::ImportEventType::kStart, core::ImportEventType::kFailed}));
}

TEST(HtmlNodeDocImporterTest, APageBeginsWithTheMainStory) {
  const Imported run = ImportText("<p>a</p>");
  // The streamed message is evaluated only when the check fails, so ToString is not called on a
  // successful result.
  EXPECT_TRUE(run.error.ok()) << run.error->ToString();
  EXPECT_FALSE(run.recorder->commands.empty());
  EXPECT_EQ(run.recorder->events,
            (std::vector{core::ImportEventType::kStart, core::ImportEventType::kEnd}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
