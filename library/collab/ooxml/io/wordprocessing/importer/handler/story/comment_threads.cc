#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <ranges>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/reader/event_stream.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

constexpr NamespaceId kW14Ns = NamespaceIdOfPrefix("w14");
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
  // From the comments part read ahead: the package-wide key of each of its comments, in their
  // order, none for a comment without a numeric w:id; and the place of each in that order, by the
  // paraId of its last paragraph, the first for a paraId that two share.
  std::vector<std::optional<std::string>> listed_keys;
  std::unordered_map<std::string, size_t> listed;
  // The comments still to come that a reply read so far answers, or that their threads pass, as
  // they will be read; and those of them that begin the thread of a ring of replies.
  std::unordered_map<std::string, ReadComment> to_come;
  std::unordered_set<std::string> ring_starts;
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
  int32_t listed = 0;        // Comments that the comments part holds, counted ahead.
  int32_t comments = 0;      // Comments read.
  int32_t ranges = 0;        // Ranges begun.
  int32_t marked = 0;        // The last comment that a range has begun for.
  int32_t referenced = 0;    // Ranges whose comment has been referenced, the earliest first.
  std::deque<int32_t> open;  // Ranges begun and not ended, the earliest first.
};

struct CommentIdOccurrences final : Extra {
  bool empty() const override { return ids.empty(); }

  std::unordered_map<std::string, SharedCommentId> ids;
};

// Which of the comments of one id `mark` names. A range begun while another of its id is open, or
// after that one's comment was referenced, is the next comment's; an end closes the earliest open
// range; a reference names the earliest comment not yet referenced, which is the next comment
// when every range so far has its reference, as a comment on a point of the text has a reference
// and no range. Once each comment of the id, read or counted ahead, has its reference, another one
// names the last, as one comment may be referenced from several places (a header and the body), and
// so does a range where the last has none of its own.
int32_t CommentNumber(SharedCommentId& shared, CommentMark mark) {
  const int32_t last = std::max(shared.ranges, 1);
  const int32_t known = std::max(shared.comments, shared.listed);
  switch (mark) {
    case CommentMark::kComment:
      return ++shared.comments;
    case CommentMark::kRangeStart: {
      const bool next =
          shared.ranges == 0 || !shared.open.empty() || shared.referenced == shared.ranges;
      // Past the comments of the id, a range marks the last one where no range marks it yet.
      const bool past = known > 0 && shared.ranges >= known && shared.marked < last;
      const int32_t number = next && !past ? ++shared.ranges : last;
      shared.marked = std::max(shared.marked, number);
      shared.open.push_back(number);
      return number;
    }
    case CommentMark::kRangeEnd: {
      if (shared.open.empty()) return last;
      const int32_t number = shared.open.front();
      shared.open.pop_front();
      return number;
    }
    case CommentMark::kReference: {
      if (shared.referenced < shared.ranges) return ++shared.referenced;
      if (known > 0 && shared.referenced >= known) return last;
      shared.ranges = ++shared.referenced;
      return shared.referenced;
    }
  }
  return last;
}

std::shared_ptr<CommentIdOccurrences> Occurrences(const PartContextPtr& context, bool create) {
  return PackageExtra<CommentIdOccurrences>(context, ExtraType::kCommentIdOccurrences, create);
}

// A w:id as its comments are told apart: a number is read as one, whatever its spelling.
std::string IdKey(std::string_view id) {
  const std::optional<int32_t> number = ConvertInt32(id);
  return number ? std::to_string(*number) : std::string(id);
}

// The key of the `nth` comment of an id whose key is `key`. The first keeps the id's key; a space
// never stands in a number.
std::string NthKey(std::string key, int32_t nth) {
  if (nth > 1) key += " " + std::to_string(nth);
  return key;
}

// Whether the element named `qualified` is `local_name` of the word namespace where `namespaces`
// are in force.
bool IsWordElement(std::string_view qualified, const NamespaceMapPtr* namespaces,
                   std::string_view local_name) {
  const auto [prefix, local] = SplitNamespace(qualified);
  if (local != local_name) return false;
  const NamespaceBinding* binding =
      namespaces && *namespaces ? (*namespaces)->Find(prefix) : nullptr;
  return binding ? binding->id == attr::kWordNs : prefix == "w";
}

// The id that the comment read ahead with the last paragraph `paragraph` will have.
std::string ListedId(const PartContextPtr& context, const CommentThreads& threads,
                     const std::string& paragraph) {
  const std::optional<std::string>& key = threads.listed_keys[threads.listed.at(paragraph)];
  return key ? context->ElementDefinitionGlobalID(*key, "") : std::string();
}

// The comment still to come with the last paragraph `parent`, which the reply with the last
// paragraph `reply` answers, as it will be read: none when the part holds no such comment, or when
// the thread of that comment comes back to the reply, which then begins the thread. Of comments
// still to come that answer one another in a ring, the first in the part begins their thread, as
// it will find the thread coming back to it. Each link dropped so is counted as left out once.
std::optional<ReadComment> CommentToCome(const PartContextPtr& context, CommentThreads& threads,
                                         const std::string& reply, const std::string& parent) {
  if (threads.ring_starts.contains(reply)) return std::nullopt;
  if (const auto known = threads.to_come.find(parent); known != threads.to_come.end()) {
    return known->second;
  }
  std::vector<std::string> chain;  // Still to come, each answered by the one before.
  std::unordered_map<std::string, size_t> on_chain;
  std::optional<std::string> thread;  // The ref_id that the chain joins.
  size_t begins = 0;                  // Else the comment of the chain that begins the thread.
  for (std::string at = parent;;) {
    if (at == reply) {
      CountLeftOut(context, LeftOutKind::kReplyLink);
      return std::nullopt;
    }
    if (const auto read = threads.threads.find(at); read != threads.threads.end()) {
      thread = read->second.ref_id;
      break;
    }
    if (const auto known = threads.to_come.find(at); known != threads.to_come.end()) {
      thread = known->second.ref_id;
      break;
    }
    if (const auto seen = on_chain.find(at); seen != on_chain.end()) {
      begins = *std::ranges::min_element(
          std::views::iota(seen->second, chain.size()), [&](size_t a, size_t b) {
            return threads.listed.at(chain[a]) < threads.listed.at(chain[b]);
          });
      threads.ring_starts.insert(chain[begins]);
      CountLeftOut(context, LeftOutKind::kReplyLink);
      break;
    }
    if (!threads.listed.contains(at)) {
      if (chain.empty()) {
        CountLeftOut(context, LeftOutKind::kReplyLink);
        return std::nullopt;
      }
      begins = chain.size() - 1;
      break;
    }
    on_chain.emplace(at, chain.size());
    chain.push_back(at);
    const auto entry = threads.entries.find(at);
    if (entry == threads.entries.end() || entry->second.parent.empty()) {
      begins = chain.size() - 1;
      break;
    }
    at = entry->second.parent;
  }
  if (!thread) thread = ListedId(context, threads, chain[begins]);
  for (const std::string& comment : chain) {
    threads.to_come.try_emplace(comment, ReadComment{ListedId(context, threads, comment), *thread});
  }
  return threads.to_come.at(chain.front());
}

}  // namespace

std::string CommentGlobalId(const PartContextPtr& context, CommentMark mark, std::string_view id) {
  std::string key = IdKey(id);
  const auto occurrences = Occurrences(context, /*create=*/true);
  if (!occurrences) return key;
  const int32_t nth = CommentNumber(occurrences->ids[key], mark);
  key = NthKey(std::move(key), nth);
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

void ReadCommentsAhead(const PartContextPtr& context, const nio::Source& source) {
  const std::shared_ptr<CommentThreads> threads = Threads(context, /*create=*/false);
  if (!threads || std::ranges::all_of(threads->entries, [](const auto& entry) {
        return entry.second.parent.empty();
      })) {
    return;
  }
  threads->listed_keys.clear();
  threads->listed.clear();
  // Of each id, the comments counted so far, those read before this part included.
  std::unordered_map<std::string, int32_t> counts;
  const auto occurrences = Occurrences(context, /*create=*/false);
  enum class Open : uint8_t { kOther, kComment, kParagraph };
  std::vector<Open> open;
  std::vector<std::string> paragraphs;  // The paraIds of the open paragraphs of the comment.
  std::optional<std::string> key;       // The current comment's.
  std::optional<std::string> last;      // The paraId of its paragraph that ended last.
  bool in_comment = false;
  EventStream stream(source);
  for (; !stream.Empty(); stream.Pop()) {
    const XmlEvent& event = stream.Front();
    if (event.type == EventType::kCharacter) continue;
    if (event.type == EventType::kEnd) {
      if (open.empty()) continue;
      const Open closed = open.back();
      open.pop_back();
      if (closed == Open::kParagraph) {
        last = std::move(paragraphs.back());
        paragraphs.pop_back();
      } else if (closed == Open::kComment) {
        in_comment = false;
        if (last && !last->empty()) {
          threads->listed.try_emplace(ParagraphIdKey(*last), threads->listed_keys.size());
        }
        threads->listed_keys.push_back(std::move(key));
      }
      continue;
    }
    Open kind = Open::kOther;
    if (!in_comment && IsWordElement(event.text, event.namespace_map, "comment")) {
      kind = Open::kComment;
      in_comment = true;
      key.reset();
      last.reset();
      const TreeNode node(event.text, event.attributes,
                          event.namespace_map ? *event.namespace_map : nullptr);
      if (const auto id = FindAttribute(node, attr::kId); id && ConvertInt32(*id)) {
        std::string id_key = IdKey(*id);
        auto [count, first] = counts.try_emplace(id_key, 0);
        if (first && occurrences) {
          if (const auto read = occurrences->ids.find(id_key); read != occurrences->ids.end()) {
            count->second = read->second.comments;
          }
        }
        key = NthKey(std::move(id_key), ++count->second);
      }
    } else if (in_comment && IsWordElement(event.text, event.namespace_map, "p")) {
      kind = Open::kParagraph;
      const TreeNode node(event.text, event.attributes,
                          event.namespace_map ? *event.namespace_map : nullptr);
      paragraphs.emplace_back(FindAttribute(node, {kW14Ns, "paraId"}).value_or(""));
    }
    open.push_back(kind);
  }
}

void CountCommentsAhead(const PartContextPtr& context, const nio::Source& source) {
  const auto occurrences = Occurrences(context, /*create=*/true);
  if (!occurrences) return;
  int32_t depth = 0;
  for (EventStream stream(source); !stream.Empty(); stream.Pop()) {
    const XmlEvent& event = stream.Front();
    if (event.type == EventType::kEnd) --depth;
    if (event.type != EventType::kStart) continue;
    // The comments are the children of the part's root.
    if (++depth != 2 || !IsWordElement(event.text, event.namespace_map, "comment")) continue;
    const TreeNode node(event.text, event.attributes,
                        event.namespace_map ? *event.namespace_map : nullptr);
    if (const auto id = FindAttribute(node, attr::kId)) ++occurrences->ids[IdKey(*id)].listed;
  }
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
    if (const std::string& parent = entry->second.parent; !parent.empty()) {
      const auto read = threads->threads.find(parent);
      const std::optional<ReadComment> answered =
          read != threads->threads.end() ? std::optional(read->second)
                                         : CommentToCome(context, *threads, paragraph, parent);
      if (answered) {
        properties.mutable_ref_id()->set_value(answered->ref_id);
        // A reply to a reply names the one it answers, which its thread does not say.
        if (answered->id != answered->ref_id) {
          properties.mutable_parent_id()->set_value(answered->id);
        }
      }
    }
  }
  threads->threads.try_emplace(paragraph,
                               ReadComment{properties.id().value(), properties.ref_id().value()});
}

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
