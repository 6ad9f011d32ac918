#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

constexpr NamespaceId kW15Ns = NamespaceIdOfPrefix("w15");

struct CommentEx {
  std::string parent;  // The paraId of the comment answered; empty for none.
  bool done = false;
};

// The package's threads, by paraId.
struct CommentThreads final : Extra {
  bool empty() const override { return entries.empty(); }

  // From commentsExtended.
  std::unordered_map<std::string, CommentEx> entries;
  // The ref_id of each comment read so far, by the paraId of its last paragraph.
  std::unordered_map<std::string, std::string> threads;
};

std::shared_ptr<CommentThreads> Threads(const PartContextPtr& context, bool create) {
  const std::shared_ptr<PackageContext> package = context ? context->GetPackageContext() : nullptr;
  if (!package) return nullptr;
  auto threads = package->GetExtra<CommentThreads>(ExtraType::kCommentThreads);
  if (!threads && create) {
    threads = std::make_shared<CommentThreads>();
    package->PutExtra(ExtraType::kCommentThreads, threads);
  }
  return threads;
}

}  // namespace

std::string ParagraphIdKey(std::string_view text) {
  std::string key(text);
  std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::toupper(c); });
  return key;
}

ErrorRef CommentExHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                          const StartEvent&) {
  const auto paragraph = FindAttribute(element(), {kW15Ns, "paraId"});
  if (!paragraph || paragraph->empty()) return {};
  const std::shared_ptr<CommentThreads> threads = Threads(context, /*create=*/true);
  if (!threads) return {};
  CommentEx& entry = threads->entries[ParagraphIdKey(*paragraph)];
  entry.parent = ParagraphIdKey(FindAttribute(element(), {kW15Ns, "paraIdParent"}).value_or(""));
  entry.done = ConvertOnOff(FindAttribute(element(), {kW15Ns, "done"}).value_or(""));
  return {};
}

void BeginCommentParagraphs(const PartContextPtr& context) {
  if (context) context->PutExtra(ExtraType::kCommentParagraphId, std::make_shared<StringExtra>());
}

void JoinCommentThread(const PartContextPtr& context, model::CTCommentStoryPr& properties) {
  if (!context) return;
  const auto last = context->FindExtra<StringExtra>(ExtraType::kCommentParagraphId);
  if (!last || !last->value) return;
  const std::string paragraph = ParagraphIdKey(*last->value);
  last->value.reset();
  if (paragraph.empty()) return;
  const std::shared_ptr<CommentThreads> threads = Threads(context, /*create=*/false);
  if (!threads) return;
  if (const auto entry = threads->entries.find(paragraph); entry != threads->entries.end()) {
    if (entry->second.done) properties.mutable_is_archive()->set_value(true);
    if (const auto parent = threads->threads.find(entry->second.parent);
        !entry->second.parent.empty() && parent != threads->threads.end()) {
      properties.mutable_ref_id()->set_value(parent->second);
    }
  }
  threads->threads.try_emplace(paragraph, properties.ref_id().value());
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
