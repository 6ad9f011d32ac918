#include "collab/core/doc/command/extract/extract_command.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "collab/core/base/protoutil/revert.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/modify_setting_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = mutation::pb;

template <typename List>
concept RangeListKind = requires(const List& list) { list.FindAllRanges(); };

bool Limited(const Int64Range& span) { return span.start != -1 || span.end != -1; }

// Calls visit(key, value) for each entry of `list` at a key in [span.start, span.end). From a list
// that is not const, the whole list is taken: each value is moved out where nothing shares it.
template <typename List, typename Visitor>
void VisitEntries(List& list, const Int64Range& span, Visitor visit) {
  if (!Limited(span)) {
    if constexpr (std::is_const_v<List>) {
      list.Walk(visit);
    } else {
      list.WalkTaking(visit);
    }
    return;
  }
  const auto stop = list.FindCeiling(span.end);
  for (auto entry = list.FindCeiling(span.start); entry && entry != stop; ++entry) {
    visit(entry.position(), entry.value());
  }
}

// Where the adders put the mutations they make: this one gathers them into a list.
struct Gather {
  static constexpr bool kTakesValues = true;

  template <typename M, typename... Args>
  void Add(Args&&... args) {
    out.push_back(std::make_shared<M>(std::forward<Args>(args)...));
  }
  template <typename Properties>
  void AddRun(int64_t begin, int64_t end, Properties&& run) {
    Add<ModifyPropertyMutation>(begin, end, std::forward<Properties>(run), pb::insert);
  }
  template <typename Value>
  void AddPoint(int64_t key, Value&& value) {
    Add<ModifyPropertyMutation>(key, std::forward<Value>(value));
  }

  MutationList& out;
};

template <typename List, typename Sink>
void AddEntryMutations(Sink& sink, ListKind kind, List& list, const Int64Range& span) {
  using Value = typename std::remove_const_t<List>::Value;
  if constexpr (std::is_same_v<std::remove_const_t<List>, propertylist::Run>) {
    // Each run starts where the one before it ends.
    int64_t previous = Limited(span) ? span.start - 1 : 0;
    VisitEntries(list, span, [&](int64_t key, auto&& run) {
      sink.AddRun(previous, key, std::forward<decltype(run)>(run));
      previous = key;
    });
  } else if constexpr (std::is_same_v<Value, model::CTFtnEdnRef>) {
    const auto type = kind == ListKind::kFootnoteRefs ? propertylist::FtnEdnType::kFootnote
                                                      : propertylist::FtnEdnType::kEndnote;
    VisitEntries(list, span, [&](int64_t key, auto&& reference) {
      sink.template Add<ModifyPropertyMutation>(key, type,
                                                std::forward<decltype(reference)>(reference));
    });
  } else {
    VisitEntries(list, span, [&](int64_t key, auto&& value) {
      sink.AddPoint(key, std::forward<decltype(value)>(value));
    });
  }
}

template <typename List, typename Sink>
void AddRangeMutations(Sink& sink, const List& list, const Int64Range& span) {
  for (const auto& range : list.FindAllRanges()) {
    if (Limited(span) && (range.end < span.start || range.end > span.end)) continue;
    sink.template Add<InsertRangeMutation>(range.start, range.end, *range.value);
  }
}

// Calls add(kind, list) for each list of `kinds`, in the order of `kinds`.
template <typename Add>
void ForLists(const Document& document, std::initializer_list<ListKind> kinds, Add add) {
  for (const ListKind wanted : kinds) {
    document.ForEachList([&](ListKind kind, const auto& list) {
      if (kind == wanted) add(kind, list);
    });
  }
}

void AddLists(MutationList& out, const Document& document, std::initializer_list<ListKind> kinds,
              const Int64Range& span) {
  Gather sink{out};
  ForLists(document, kinds, [&](ListKind kind, const auto& list) {
    if constexpr (RangeListKind<std::remove_cvref_t<decltype(list)>>) {
      AddRangeMutations(sink, list, span);
    } else {
      AddEntryMutations(sink, kind, list, span);
    }
  });
}

}  // namespace

void AddMutations(MutationList& out, const Document& document, ListKind kind,
                  const Int64Range& span) {
  AddLists(out, document, {kind}, span);
}

void AddSettingMutations(MutationList& out, const Document& document) {
  document.ForEachSetting([&](const auto& setting) {
    out.push_back(std::make_shared<ModifySettingMutation>(setting));
  });
}

namespace {

// The extraction into `sink`, from a const document by copying and from another by taking its
// values.
template <typename Doc, typename Sink>
void Extract(Doc& document, Sink& sink) {
  if (document.length() > 0) {
    sink.template Add<InsertTextMutation>(document.FullText(), 0, 0);
  }
  document.ForEachList([&](ListKind kind, auto& list) {
    using List = std::remove_cvref_t<decltype(list)>;
    if constexpr (RangeListKind<List>) {
      AddRangeMutations(sink, list, kInvalidInt64Range);
    } else {
      AddEntryMutations(sink, kind, list, kInvalidInt64Range);
    }
    // A taken list holds only what its values left behind: it goes at once.
    if constexpr (!std::is_const_v<Doc> && Sink::kTakesValues) list = List();
  });
  std::as_const(document).ForEachSetting(
      [&](const auto& setting) { sink.template Add<ModifySettingMutation>(setting); });
}

template <typename Doc>
std::shared_ptr<DocCommand> Extract(Doc& document) {
  auto command = std::make_shared<DocCommand>(command::pb::DocKeyframe);
  MutationList& out = command->mutations();
  Gather sink{out};
  Extract(document, sink);
  for (size_t i = 1; i < out.size(); ++i) AsDocMutation(*out[i]).set_base_len(document.length());
  return command;
}

// The number of the field of the property set that `set_field` sets, read from the first tag of
// the set's encoding: the generated code writes it without the descriptors, which asking them
// would build for the whole word schema in an import that needs none of them.
int FieldNumberOf(void (*set_field)(pb::PropertySet&)) {
  pb::PropertySet set;
  set_field(set);
  const std::string bytes = set.SerializeAsString();
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  return static_cast<int>(
      google::protobuf::internal::WireFormatLite::GetTagFieldNumber(in.ReadTag()));
}

// The field of the property set that holds a point property of the type `Message`.
#define BREVANE_ROW(kind, field, Message, ...)                                                    \
  int FieldOf(const model::Message*) {                                                            \
    static const int number = FieldNumberOf([](pb::PropertySet& set) { set.mutable_##field(); }); \
    return number;                                                                                \
  }
BREVANE_POINT_PROPERTIES_BY_MESSAGE(BREVANE_ROW)
#undef BREVANE_ROW

// Stands for the type T.
template <typename T>
constexpr char kTypeMark = 0;

// Hands each mutation to `take` as soon as it is made, and holds none: each is made in place. The
// runs, most of a document's mutations, all go in one record without a property set that only
// takes each run's span in turn, the run's properties handed on beside it; and so do the entries
// of each list of point properties.
class Stream {
 public:
  // Each value is read where it lies and the list kept whole: freeing it here would only make the
  // values' destruction a cost of every import, when the document goes with its process.
  static constexpr bool kTakesValues = false;

  Stream(int64_t length, const std::function<void(const ExtractedMutation&)>& take)
      : length_(length), take_(take) {}

  template <typename M, typename... Args>
  void Add(Args&&... args) {
    M mutation(std::forward<Args>(args)...);
    Hand(mutation);
  }
  void AddRun(int64_t begin, int64_t end, const model::CTRPrWml& run) {
    if (!run_) {
      run_.emplace(begin, end, model::CTRPrWml(), pb::insert);
      run_->data().clear_property();
    } else {
      run_->set_start_idx(begin);
      run_->set_end_idx(end);
    }
    Hand(*run_, &run, pb::PropertySet::kRunFieldNumber);
  }
  template <typename Value>
  void AddPoint(int64_t key, const Value& value) {
    if (point_type_ != &kTypeMark<Value>) {
      point_.emplace(key, Value());
      point_->data().clear_property();
      point_type_ = &kTypeMark<Value>;
    } else {
      // As the mutation's constructor places it: on the entry's character, the one before `key`.
      point_->set_start_idx(key > 0 ? key - 1 : 0);
      point_->set_end_idx(key);
    }
    Hand(*point_, &value, FieldOf(&value));
  }

 private:
  void Hand(DocMutation& mutation, const google::protobuf::Message* property = nullptr,
            int field = 0) {
    if (made_++ > 0) mutation.set_base_len(length_);
    take_({.mutation = mutation, .property = property, .field = field});
  }

  const int64_t length_;
  const std::function<void(const ExtractedMutation&)>& take_;
  size_t made_ = 0;
  // The records, without their property sets, of the runs and of the point properties last handed
  // on, and the type of the point properties' messages.
  std::optional<ModifyPropertyMutation> run_;
  std::optional<ModifyPropertyMutation> point_;
  const char* point_type_ = nullptr;
};

}  // namespace

std::shared_ptr<DocCommand> BuildExtractCmdFromDocCommand(const Document& document) {
  return Extract(document);
}

std::shared_ptr<DocCommand> BuildExtractCmdFromDocCommand(Document&& document) {
  return Extract(document);
}

void ExtractMutations(Document&& document,
                      const std::function<void(const ExtractedMutation&)>& take) {
  Stream sink(document.length(), take);
  Extract(document, sink);
}

std::shared_ptr<DocCommand> BuildClearDocumentCommand(const Document& document) {
  auto command = std::make_shared<DocCommand>(command::pb::DocUndo);
  MutationList& out = command->mutations();
  out.push_back(std::make_shared<DeleteTextMutation>(0, document.length(), document.length()));
  document.ForEachSetting([&](const auto& setting) {
    using Setting = std::remove_cvref_t<decltype(setting)>;
    // What, merged into the setting, leaves it empty. A background is replaced, not merged.
    Setting empty;
    if constexpr (!std::is_same_v<Setting, model::CTBackgroundWml>) {
      protoutil::FillRevertMessage(&empty, Setting(), setting);
    }
    auto clear = std::make_shared<ModifySettingMutation>(std::move(empty));
    clear->set_base_len(0);
    out.push_back(std::move(clear));
  });
  return command;
}

void AddModifyPropertyMutationsWithoutSection(MutationList& out, const Document& document,
                                              const Int64Range& span) {
  using enum ListKind;
  AddLists(
      out, document,
      {kRuns, kParagraphs, kFields, kStories, kHeaderContents, kFooterContents, kFootnoteContents,
       kEndnoteContents, kCommentContents, kTextboxContents, kDrawings, kEmbeddedObjects, kPictures,
       kMathes, kSdts, kTables, kTableRows, kTableCols, kComments},
      span);
  // The comments whose references lie in the span, by their ids alone.
  const auto& references = document.comments();
  const auto stop = references.FindCeiling(span.end);
  for (auto reference = references.FindCeiling(span.start); reference && reference != stop;
       ++reference) {
    const std::string& id = reference.value().id().value();
    const Int64Range range = document.comment_ranges().FindRange(id);
    if (!range.IsValid()) continue;
    model::CTMarkupRange comment;
    comment.mutable_id()->set_value(id);
    out.push_back(std::make_shared<InsertRangeMutation>(range.start, range.end, comment));
  }
  AddLists(
      out, document,
      {kFootnoteRefs, kEndnoteRefs, kQuoteRanges, kBookmarks, kRevisionRanges, kPermissionRanges},
      span);
}

MutationList GenerateStoryContentMutations(const Document& document, model::STStoryType type) {
  int64_t first = 0;
  int64_t end = 0;
  for (auto story = document.stories().begin(); story; ++story) {
    if (story.value().story_type() == type) {
      end = story.position() - 1;
      break;
    }
    first = story.position();
  }
  MutationList out;
  if (end <= first) return out;
  out.push_back(std::make_shared<InsertTextMutation>(document.SubText(first, end - first), first));
  using enum ListKind;
  AddLists(
      out, document,
      {kRuns,           kParagraphs,       kSections,        kFields,           kHeaderContents,
       kFooterContents, kFootnoteContents, kEndnoteContents, kCommentContents,  kTextboxContents,
       kDrawings,       kEmbeddedObjects,  kPictures,        kMathes,           kSdts,
       kTables,         kTableRows,        kTableCols,       kComments,         kCommentRanges,
       kQuoteRanges,    kBookmarks,        kRevisionRanges,  kPermissionRanges, kFootnoteRefs,
       kEndnoteRefs},
      {first + 1, end + 1});
  AdjustIndecisWithOffset(out, -first);
  return out;
}

void AdjustIndecisWithOffset(std::span<const std::shared_ptr<Mutation>> mutations, int64_t offset) {
  for (const std::shared_ptr<Mutation>& entry : mutations) {
    DocMutation& mutation = AsDocMutation(*entry);
    if (auto* insert = MutationCast<InsertTextMutation>(mutation)) {
      insert->SetIndex(insert->Index() + offset);
    } else if (auto* change = MutationCast<ModifyPropertyMutation>(mutation)) {
      change->set_start_idx(change->start_idx() + offset);
      change->set_end_idx(change->end_idx() + offset);
    } else if (auto* range = MutationCast<InsertRangeMutation>(mutation)) {
      range->set_start_idx(range->start_idx() + offset);
      range->set_end_idx(range->end_idx() + offset);
    }
  }
}

}  // namespace brevane::docs::core::doc
