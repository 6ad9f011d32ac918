#include "collab/core/common/storage/storage.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::storage {
namespace {

// Counts events, so that a registration wrongly kept would show as a count above zero.
class CountingListener final : public designpattern::Listener<EditDataEvent> {
 public:
  void Notify(std::shared_ptr<EditDataEvent>) override { ++events; }
  int events = 0;
};

TEST(DummyStorageTest, KeepsNothingAndSendsNothing) {
  DummyStorage storage;
  auto listener = std::make_shared<CountingListener>();
  EXPECT_TRUE(storage.Regist(listener));
  storage.Notify(std::make_shared<EditDataEvent>());
  EXPECT_EQ(listener->events, 0);

  storage.SaveDocumentData(nullptr);
  // The list holds one null command, which shows that the commands are accepted without being
  // looked at.
  EXPECT_TRUE(storage.SaveTemporaryDocumentData({nullptr}).ok());
  for (ErrorOr<CommandList> loaded :
       {storage.LoadUncommittedDocumentData(), storage.LoadCommittingDocumentData()}) {
    ASSERT_TRUE(loaded.ok());
    // ok() alone does not prove that a list is held, and the next line dereferences it.
    ASSERT_TRUE(loaded.val);
    EXPECT_TRUE(loaded->empty());
  }
  EXPECT_EQ(storage.GetUnCommitDataSize(), 0);

  const async::Job<CommandList> sheet = storage.LoadSheetData("any");
  // Checked before Get, so an unfinished job fails here instead of blocking the test.
  ASSERT_TRUE(sheet.Done());
  EXPECT_TRUE(sheet.Get()->empty());
  bool called = false;
  EXPECT_TRUE(storage.LoadChunkedSheetData(
                         "any", [&](ErrorOr<ChunkData>) { called = true; }, true)
                  .Get()
                  .ok());
  EXPECT_FALSE(called);
  EXPECT_EQ(storage.GetServer(), nullptr);
  EXPECT_EQ(storage.GetDataSource(), nullptr);
}

TEST(DocumentMetaTest, BecomesDocsMeta) {
  DocumentMeta meta;
  // Differs from the default of 10, so a type that was not copied would be noticed.
  meta.docs_type = 0;
  meta.field_2 = "local";
  meta.field_3 = "id";
  meta.field_4 = "two";
  meta.field_8 = "three";
  // Neither 0 nor 1, to show that any non-zero value counts.
  meta.on_server = 7;
  const DocsMeta docs = ToDocsMeta(meta);
  EXPECT_EQ(docs, (DocsMeta{.id = "id",
                            .text_field_2 = "two",
                            .text_field_3 = "three",
                            .local_id = "local",
                            .status = DocsStatus::kOnServer,
                            .docs_type = DocsType::kWord}));
}

}  // namespace
}  // namespace brevane::docs::core::storage
