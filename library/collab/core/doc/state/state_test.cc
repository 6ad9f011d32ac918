#include "collab/core/doc/state/state.h"

#include <gtest/gtest.h>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/common/storage/storage.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core {
namespace {

class DocStateTest : public ::testing::Test {
 protected:
  std::shared_ptr<doc::Document> document_ = std::make_shared<doc::Document>();
  DocState state_{document_, std::make_shared<doc::DocumentCommandExecutor>(),
                  std::make_shared<storage::DummyStorage>()};
};

TEST_F(DocStateTest, AnImportThatValidatesUnlocksEditing) {
  state_.MarkBeforeImport();
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  state_.MarkFinishImport();
  EXPECT_TRUE(state_.import_error().ok()) << state_.import_error()->ToString();
  EXPECT_TRUE(state_.editable());
  EXPECT_EQ(state_.GetFeatureSetType(), FeatureSetType::kFullFeatureSet);
}

TEST_F(DocStateTest, AnImportThatDoesNotValidateFailsAndStaysLocked) {
  state_.MarkBeforeImport();
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  // A cell break outside every table.
  ASSERT_TRUE(document_->InsertText(u"\a", 0).ok());
  state_.MarkFinishImport();
  EXPECT_EQ(state_.import_error().code(), 14035);
  EXPECT_NE(state_.import_error()->message.find("[24050]"), std::string::npos)
      << state_.import_error()->message;
  EXPECT_FALSE(state_.editable());
}

TEST_F(DocStateTest, WithoutOpenCheckNothingIsValidated) {
  state_.DisableOpenCheck();
  state_.MarkBeforeImport();
  state_.Notify(doc::BuildCreateNewDocumentCommand());
  ASSERT_TRUE(document_->InsertText(u"\a", 0).ok());
  state_.MarkFinishImport();
  EXPECT_TRUE(state_.import_error().ok());
  EXPECT_TRUE(state_.editable());
}

}  // namespace
}  // namespace brevane::docs::core
