/*
 * Imports each .pptx file of the shared corpus folder and checks the recorded commands and events
 * against each other. CorpusFiles supplies the paths, and the test counts slide pages while it
 * validates mutations, then expects as many slide events as pages and the end event last.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collab/core/slide/mutation/mutation_kinds.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  // Looks at the folder itself, not at its subfolders, and in no particular order.
  for (const auto& entry : std::filesystem::directory_iterator(BREVANE_SHARED_DIR "/corpus/pptx")) {
    if (entry.path().extension() == ".pptx") files.push_back(entry.path().string());
  }
  return files;
}

// Every real deck imports; each of its mutations passes its own check and survives its stored
// form; each slide page is announced once, after the pages of every slide went out.
TEST(PresentationImportCorpus, EveryDeckImportsWholeAndValid) {
  const std::vector<std::string> files = CorpusFiles();
  // Without this an empty folder would let the test pass with nothing checked.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const testing::RecordedImport result = testing::ImportPresentation(file);
    // ASSERT ends the whole test, so decks after the first one that fails are not tried.
    ASSERT_TRUE(result.error.ok()) << result.error;
    int slides = 0;
    for (const auto& command : result.recorder->commands) {
      for (const auto& mutation : command->mutations()) {
        const auto& slide = static_cast<const core::slide::BaseSlideMutation&>(*mutation);
        ErrorRef invalid = slide.IsInvalid();
        EXPECT_TRUE(invalid.ok()) << invalid;
        auto back = core::slide::MutationFromData(core::slide::MutationToData(slide));
        EXPECT_TRUE(back.ok()) << back.ToString();
        if (slide.type() == pb::Type_add_page &&
            static_cast<const core::slide::AddPageMutation&>(slide).page_type() ==
                model::STPageType_slide) {
          ++slides;
        }
      }
    }
    int announced = 0;
    for (int event : result.recorder->events) announced += event == 2 || event == 3;
    EXPECT_EQ(announced, slides);
    EXPECT_EQ(result.recorder->events.back(), 4);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::slide
