#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <unordered_map>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

constexpr NamespaceId kW15Ns = NamespaceIdOfPrefix("w15");

struct CommentEx {
  std::string parent;  // The paraId of the comment answered; empty for none.
  bool done = false;
};

// A comment as a reply to it needs it.
struct ReadComment {
  std::string id;
  std::string ref_id;  // The id of its thread.
};

// The package's threads, by paraId.
struct CommentThreads final : Extra {
  bool empty() const override { return entries.empty(); }

  // From commentsExtended.
  std::unordered_map<std::string, CommentEx> entries;
  // Each comment read so far, by the paraId of its last paragraph.
  std::unordered_map<std::string, ReadComment> threads;
};

// The package's extra of `type`, made when `create` is set and there is none; null without a
// package.
template <typename T>
std::shared_ptr<T> PackageExtra(const PartContextPtr& context, ExtraType type, bool create) {
  const std::shared_ptr<PackageContext> package = context ? context->GetPackageContext() : nullptr;
  if (!package) return nullptr;
  auto extra = package->GetExtra<T>(type);
  if (!extra && create) {
    extra = std::make_shared<T>();
    package->PutExtra(type, extra);
  }
  return extra;
}

std::shared_ptr<CommentThreads> Threads(const PartContextPtr& context, bool create) {
  return PackageExtra<CommentThreads>(context, ExtraType::kCommentThreads, create);
}

// The comments that share one id, numbered from 1 in the order of the file.
struct SharedCommentId {
  int32_t comments = 0;      // Comments read.
  int32_t ranges = 0;        // Ranges begun.
  int32_t referenced = 0;    // Ranges whose comment has been referenced, the earliest first.
  std::deque<int32_t> open;  // Ranges begun and not ended, the earliest first.
};

struct CommentIdOccurrences final : Extra {
  bool empty() const override { return ids.empty(); }

  std::unordered_map<std::string, SharedCommentId> ids;
};

// Which of the comments of one id `mark` names. A range begun while another of its id is open, or
// after that one's comment was referenced, is the next comment's; an end closes the earliest open
// range; a reference names the earliest comment not yet referenced, and else the last, as one
// comment may be referenced from several stories.
int32_t CommentNumber(SharedCommentId& shared, CommentMark mark) {
  const int32_t last = std::max(shared.ranges, 1);
  switch (mark) {
    case CommentMark::kComment:
      return ++shared.comments;
    case CommentMark::kRangeStart: {
      const bool next =
          shared.ranges == 0 || !shared.open.empty() || shared.referenced == shared.ranges;
      const int32_t number = next ? ++shared.ranges : shared.ranges;
      shared.open.push_back(number);
      return number;
    }
    case CommentMark::kRangeEnd: {
      if (shared.open.empty()) return last;
      const int32_t number = shared.open.front();
      shared.open.pop_front();
      return number;
    }
    case CommentMark::kReference:
      return shared.referenced < shared.ranges ? ++shared.referenced : last;
  }
  return last;
}

}  // namespace

std::string CommentGlobalId(const PartContextPtr& context, CommentMark mark, std::string_view id) {
  const std::optional<int32_t> number = ConvertInt32(id);
  std::string key = number ? std::to_string(*number) : std::string(id);
  const auto occurrences = PackageExtra<CommentIdOccurrences>(
      context, ExtraType::kCommentIdOccurrences, /*create=*/true);
  if (!occurrences) return key;
  // The first comment of an id keeps the id as its key; a space never stands in a number.
  if (const int32_t nth = CommentNumber(occurrences->ids[key], mark); nth > 1) {
    key += " " + std::to_string(nth);
  }
  return mark == CommentMark::kComment
             ? context->ElementDefinitionGlobalID(key, "")
             : context->ElementReferenceGlobalID(reltype::kComments, key, "");
}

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
      const ReadComment& answered = parent->second;
      properties.mutable_ref_id()->set_value(answered.ref_id);
      // A reply to a reply names the one it answers, which its thread does not say.
      if (answered.id != answered.ref_id) properties.mutable_parent_id()->set_value(answered.id);
    }
  }
  threads->threads.try_emplace(paragraph,
                               ReadComment{properties.id().value(), properties.ref_id().value()});
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
