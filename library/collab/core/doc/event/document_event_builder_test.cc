/*
 * Drives the event builder and the resource record functions with small in-memory documents,
 * hand-made commands and hand-made links, and checks the fields of what comes back. The fixture
 * tests share one plain text document and cover content, resource and lifecycle events, including
 * the cases where no event is built and null is returned. The ResourceRecords tests need no
 * fixture: they call the record functions directly, and one of them also passes a drawn document
 * with audio fields through the builder.
 */
#include "collab/core/doc/event/document_event_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/core/doc/change/doc_change_diff.h"
#include "collab/core/doc/data/testing/word_picture.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/event/resource.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

namespace cpb = base::command::pb;

// Writes a range as "[start,end)type" plus a space, so one string comparison checks bounds,
// numeric type, order and count together; the last range leaves a trailing space that expected
// strings must include.
std::string Ranges(const DocumentChangeRangeList& ranges) {
  std::string text;
  for (const auto& range : ranges) {
    text += Format("[{},{}){} ", range->range.start, range->range.end,
                   static_cast<int32_t>(range->type));
  }
  return text;
}

// GoogleTest constructs a new fixture for every test, so edits to the document do not carry over
// from one test to the next.
class EventBuilder : public ::testing::Test {
 protected:
  // Member initializers run before this body, so document_ already exists here although it is
  // declared further down.
  EventBuilder() { EXPECT_TRUE(document_->InsertText(u"0123456789abcdef", 0).ok()); }

  std::shared_ptr<Document> document_ = std::make_shared<Document>();
  DocumentEventBuilder builder_;
};

TEST_F(EventBuilder, ContentEventsDescribeTheirCommand) {
  auto command = std::make_shared<DocCommand>(command::pb::DocInsertText);
  // Three characters inserted at 10 touch [10, 13), the first range expected below.
  command->AddMutation<InsertTextMutation>(u"abc", 10);
  model::CTStyles styles;
  // A setting has no place in the text and is reported as [0,0).
  command->mutations().push_back(std::make_shared<ModifySettingMutation>(std::move(styles)));
  model::CTBookmark bookmark;
  // The bookmark insertion adds no range, so three mutations give only two entries in the expected
  // string.
  command->mutations().push_back(std::make_shared<InsertRangeMutation>(1, 2, std::move(bookmark)));
  command->set_submit_id("s");
  command->set_popped(true);
  auto event = std::static_pointer_cast<DocumentChangeEvent>(
      builder_.BuildContentChangeEvent(command, {}, document_, false, 5));
  EXPECT_EQ(event->type, DocsChangeEventType::kContentChange);
  EXPECT_EQ(Ranges(*event->change_ranges), "[10,13)1 [0,0)4 ");
  // An empty diff list is reported as null in both forms, not as an empty list.
  EXPECT_EQ(event->diffs(), nullptr);
  EXPECT_EQ(event->diffs(DiffType::kReducedDiffs), nullptr);
  // Compares pointers: the event must hold its own clone, not the document passed in.
  EXPECT_NE(event->docs, document_);
  EXPECT_EQ(event->submit_id, "s");
  // The popped mark set on the command above arrives here as the number 1.
  EXPECT_EQ(event->from_history, 1);
  EXPECT_FALSE(event->is_local);
  EXPECT_EQ(event->revision, 5);
  EXPECT_TRUE(event->is_persistent);
  EXPECT_EQ(event->CommandTypeString(), "DocInsertText");

  // The same command, mutations included, stops being persistent once it is marked temporary.
  command->set_temporary(true);
  EXPECT_FALSE(builder_.BuildContentChangeEvent(command, {}, document_, true, -1)->is_persistent);
  // Not marked temporary, but no mutation has been added to it; it is expected to be
  // non-persistent as well.
  auto deletion = std::make_shared<DocCommand>(command::pb::DocDeleteText);
  EXPECT_FALSE(builder_.BuildContentChangeEvent(deletion, {}, document_, true, -1)->is_persistent);
  // A null command still yields an event, with null ranges and the Empty type, so readers of
  // change_ranges have to check for null.
  auto none = std::static_pointer_cast<DocumentChangeEvent>(
      builder_.BuildContentChangeEvent(nullptr, {}, document_, true, -1));
  EXPECT_EQ(none->change_ranges, nullptr);
  EXPECT_EQ(none->command_type, command::pb::Empty);
  // The name is looked up from the number: 9995 has one, while 500 has none and gives the fallback
  // text.
  EXPECT_EQ(DocumentChangeEvent(static_cast<command::pb::Type>(9995)).CommandTypeString(),
            "DocReplaceLocalField");
  EXPECT_EQ(DocumentChangeEvent(static_cast<command::pb::Type>(500)).CommandTypeString(),
            "(unknown)");
}

TEST_F(EventBuilder, ResourceEventsComeOnlyFromResourceCommands) {
  auto image = std::make_shared<DocCommand>(command::pb::DocInsertImage);
  image->set_submit_id("img");
  image->meta()->mutable_local_transform_data()->mutable_url()->set_value(
      "https://example.com/a.PNG");
  // The image has a url but is neither temporary nor of logic type Resource, so there is no event
  // yet.
  EXPECT_EQ(builder_.BuildResourceChangeEvent(image, {}, document_, false), nullptr);
  image->set_command_logic_type(cpb::Resource);
  auto event = builder_.BuildResourceChangeEvent(image, {}, document_, true);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->type, DocsChangeEventType::kResourceChange);
  EXPECT_TRUE(event->has_local_resource);
  ASSERT_EQ(event->resources.size(), 1u);
  // The record takes its id from the command's submit id, not from the url; the extension below
  // comes from the url, lower-cased.
  EXPECT_EQ(event->resources[0].id, "img");
  EXPECT_EQ(event->resources[0].ext, ".png");
  EXPECT_EQ(event->resources[0].location, ResourceLocation::kRemote);
  // With the same url, the temporary mark alone moves the location from remote to package.
  image->set_temporary(true);
  EXPECT_EQ(builder_.BuildResourceChangeEvent(image, {}, document_, true)->resources[0].location,
            ResourceLocation::kPackage);
  // The logic type is not enough by itself: a text insertion brings no resource and gives null.
  auto text = std::make_shared<DocCommand>(command::pb::DocInsertText);
  text->set_command_logic_type(cpb::Resource);
  EXPECT_EQ(builder_.BuildResourceChangeEvent(text, {}, document_, true), nullptr);

  auto update = std::make_shared<ModifyImageCommand>();
  update->set_command_logic_type(cpb::Resource);
  update->url = "https://example.com/b.jpg";
  // A span whose start equals its end is accepted.
  update->start = update->end = 0;
  EXPECT_EQ(builder_.BuildResourceChangeEvent(update, {}, document_, false)->resource_change_type,
            ResourceChangeType::kUpdate);
  // One condition fails per case: first the span is reversed (5 > 4) with status 0, then the span
  // is good but the status is 1.
  for (auto [start, end, status] : {std::tuple{5, 4, 0}, std::tuple{0, 0, 1}}) {
    update->start = start;
    update->end = end;
    update->status = status;
    EXPECT_EQ(builder_.BuildResourceChangeEvent(update, {}, document_, false), nullptr);
  }
}

TEST_F(EventBuilder, LifecycleEvents) {
  // kNone builds no event at all, so the result has to be checked before use.
  EXPECT_EQ(builder_.BuildMetaChangeEvent(DocsMetaChangeType::kNone, document_), nullptr);
  auto meta = builder_.BuildMetaChangeEvent(static_cast<DocsMetaChangeType>(2), document_);
  EXPECT_EQ(meta->type, DocsChangeEventType::kMetaChange);
  EXPECT_EQ(static_cast<int32_t>(meta->meta_change_type), 2);
  auto revision = builder_.BuildServerRevisionChangeEvent(42);
  EXPECT_EQ(revision->type, DocsChangeEventType::kServerRevisionChange);
  EXPECT_EQ(revision->revision, 42);
  // This event is built from a number alone and carries no document.
  EXPECT_EQ(revision->docs, nullptr);
  EXPECT_EQ(builder_.BuildIOEvent(static_cast<DocsChangeEventType>(7), document_)->type,
            static_cast<DocsChangeEventType>(7));
  // The initial event has the content change type, with kInsert as its resource change. A document
  // without pictures still gives an event with an empty list, unlike BuildResourceChangeEvent,
  // which returns null when it finds nothing.
  auto initial = builder_.BuildInitialResourceEvent(document_, false);
  EXPECT_EQ(initial->type, DocsChangeEventType::kContentChange);
  EXPECT_EQ(initial->resource_change_type, ResourceChangeType::kInsert);
  EXPECT_TRUE(initial->resources.empty());
}

// Makes a valid audio link with anchor a1. An empty placeholder leaves the \zupd switch out
// instead of storing an empty value; the extra data is stored as given, so callers pass it already
// percent-escaped.
HyperLinkResult Audio(std::u16string extra, std::u16string placeholder = u"0") {
  HyperLinkResult link;
  link.valid = true;
  link.kind = HyperLinkKind::kAudio;
  link.params[u"\\zuaci"] = u"a1";
  if (!placeholder.empty()) link.params[u"\\zupd"] = placeholder;
  link.params[u"\\zued"] = std::move(extra);
  return link;
}

TEST(ResourceRecords, AudioLinks) {
  const auto meta = *BuildAudioResourceMeta(
      Audio(u"%7B%22fileId%22%3A%22f%22%2C%22fileType%22%3A%22mp3%22%2C%22duration%22%3A12%2C%22"
            u"fileSize%22%3A2048%7D"));
  EXPECT_EQ(meta.type, DocsResourceType::kAudio);
  EXPECT_EQ(meta.id, "a1");
  EXPECT_EQ(meta.location, ResourceLocation::kRemote);
  EXPECT_EQ(meta.url, "f");
  EXPECT_EQ(meta.ext, ".mp3");
  EXPECT_EQ(meta.service_type, ServiceType::kAudio);
  EXPECT_EQ(meta.extras,
            (std::map<std::string, std::string>{{"duration", "12"}, {"fileSize", "2048"}}));
  // newAPI selects objKey as the url and the attachment service. The duration 12.5 is not an
  // integer and becomes "0", the missing fileType leaves a bare dot, and placeholder "1" means
  // package.
  const auto attachment = *BuildAudioResourceMeta(
      Audio(u"%7B%22newAPI%22%3Atrue%2C%22objKey%22%3A%22k%22%2C%22duration%22%3A12.5%7D", u"1"));
  EXPECT_EQ(attachment.url, "k");
  EXPECT_EQ(attachment.service_type, ServiceType::kEmbeddedObject);
  EXPECT_EQ(attachment.location, ResourceLocation::kPackage);
  EXPECT_EQ(attachment.extras.at("duration"), "0");
  EXPECT_EQ(attachment.ext, ".");
  // "abc" unescapes but is not JSON, so the record is returned before an extension is set: ext is
  // empty here, not ".".
  const auto not_json = *BuildAudioResourceMeta(Audio(u"abc", u"00"));
  EXPECT_EQ(not_json.service_type, ServiceType::kEmbeddedObject);
  EXPECT_TRUE(not_json.url.empty() && not_json.ext.empty() && not_json.extras.empty());

  // The escape is cut off after one digit, so unescaping fails before any parsing; the two spaces
  // in the message are part of the compared text.
  EXPECT_EQ(BuildAudioResourceMeta(Audio(u"abc%4")).error->message,
            "BuildAudioResourceMeta  Unescape failed");
  HyperLinkResult video = Audio(u"{}");
  video.kind = HyperLinkKind::kLocation;
  // The link kind is checked first, so this is 21012 even though the anchor and data are present.
  EXPECT_EQ(BuildAudioResourceMeta(video).code(), 21012);
  HyperLinkResult anchorless = Audio(u"{}");
  // An empty anchor and an absent one are separate cases with different messages, both under code
  // 11008.
  anchorless.params[u"\\zuaci"].clear();
  EXPECT_EQ(BuildAudioResourceMeta(anchorless).error->message,
            "BuildAudioResourceMeta failed with empty anchor id");
  anchorless.params.erase(u"\\zuaci");
  EXPECT_EQ(BuildAudioResourceMeta(anchorless).code(), 11008);
}

TEST(ResourceRecords, AudioLinksOfADocumentAndOfAnInsertedField) {
  const auto document = testing::DrawWordDocument(
      "{HYPERLINK u audio \\zuaci a1 \\zued abc~x}{PAGE~1}"
      "{HYPERLINK u audio \\zuaci a2 \\zued abc {HYPERLINK u audio \\zuaci a3 \\zued abc~y}~z}|#");
  const auto resources = GetAudioResources(document);
  // Three audio links are drawn but two are found: a3 lies inside a2's field and is skipped with
  // it. The PAGE field is no hyperlink and adds nothing.
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].id, "a1");
  EXPECT_EQ(resources[1].id, "a2");
  EXPECT_TRUE(GetAudioResources(nullptr).empty());

  auto field = std::make_shared<DocCommand>(command::pb::DocInsertField);
  field->set_command_logic_type(cpb::Resource);
  DocumentEventBuilder builder;
  // Two inserted ranges, each with audio links: the first link of each.
  const ChangeDiffList diffs = {
      MakeChangeDiff(ChangeType::kInsert, {-1, -1}, {0, 30}),
      MakeChangeDiff(ChangeType::kInsert, {-1, -1}, {49, document->length()})};
  // Counted in drawn characters, the first field takes 41 and the PAGE field 8, so 49 is where the
  // second audio field opens. The first range ends at 30, still inside the first field, and a1 is
  // found all the same.
  auto event = builder.BuildResourceChangeEvent(field, diffs, document, false);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(event->resources.size(), 2u);
  EXPECT_EQ(event->resources[0].id, "a1");
  EXPECT_EQ(event->resources[1].id, "a2");
  // Without diffs there is no inserted range to search, which gives null instead of an event with
  // no resources.
  EXPECT_EQ(builder.BuildResourceChangeEvent(field, {}, document, false), nullptr);
}

TEST(ResourceRecords, AttachmentsAndEmbeddedObjects) {
  EXPECT_EQ(BuildRemoteAttachmentMeta("https://x.com/f", "pdf")->ext, ".pdf");
  EXPECT_EQ(BuildRemoteAttachmentMeta("https://x.com/f", ".pdf")->ext, ".pdf");
  EXPECT_EQ(BuildRemoteAttachmentMeta("https://x.com/f", "")->ext, "");
  // The link decides the location; the program id does not make a package link remote.
  EXPECT_EQ(
      BuildEmbeddedObjectResourceMeta("docx:word/embeddings/a.xlsx", "Word.Document.12")->location,
      ResourceLocation::kPackage);
  const auto remote = *BuildEmbeddedObjectResourceMeta("https://x.com/o", "Word.Document.12");
  EXPECT_EQ(remote.location, ResourceLocation::kRemote);
  EXPECT_EQ(remote.ext, ".docx");
  // An unknown program id is no error: the record is built with an empty extension.
  EXPECT_EQ(BuildEmbeddedObjectResourceMeta("https://x.com/o", "No.Such")->ext, "");
}

}  // namespace
}  // namespace brevane::docs::core::doc
