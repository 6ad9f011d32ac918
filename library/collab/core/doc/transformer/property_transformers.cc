// The rules of property and setting mutations: spans follow the text, and where two changes of one
// kind of property meet, covering decides field by field whose value survives.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/base/protoutil/transform.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/transformer/mutation_transformers.h"
#include "collab/core/doc/transformer/rules.h"

namespace brevane::docs::core::doc::transformer {
namespace {

namespace pb = mutation::pb;

// The kinds that covering reconciles, with the field of the PropertySet that holds each. A kind
// without a row (content controls, pictures, math, references, the temporary marks) keeps its own
// property whatever the other side sets; its span is still cut.
struct CoverRow {
  pb::ModifyType kind;
  int field;
  std::string_view label;
};

constexpr CoverRow kPropertyCovers[] = {
    {pb::run, 201, "CoverRunProperty"},
    {pb::paragraph, 202, "CoverParagraphProperty"},
    {pb::section, 203, "CoverSectionProperty"},
    {pb::headerContent, 204, "CoverHeaderStoryProperty"},
    {pb::footerContent, 205, "CoverFooterStoryProperty"},
    {pb::footnoteContent, 206, "CoverFootnoteStoryProperty"},
    {pb::endnoteContent, 207, "CoverEndnoteStoryProperty"},
    {pb::commentContent, 208, "CoverCommentStoryProperty"},
    {pb::textboxContent, 209, "CoverTextboxStoryProperty"},
    {pb::story, 210, "CoverStoryProperty"},
    {pb::field, 211, "CoverFieldProperty"},
    {pb::drawing, 215, "CoverDrawingProperty"},
    {pb::table, 216, "CoverTableProperty"},
    {pb::tableRow, 217, "CoverTableRowProperty"},
    {pb::tableCell, 218, "CoverTableColProperty"},
};

constexpr CoverRow kSettingCovers[] = {
    {pb::numbering, 101, "CoverNumberingProperty"},
    {pb::background, 102, "CoverBackgroundProperty"},
    {pb::fonts, 103, "CoverFontsProperty"},
    {pb::styles, 104, "CoverStylesProperty"},
    {pb::webSettings, 105, "CoverWebSettingsProperty"},
    {pb::settings, 106, "CoverSettingsProperty"},
    {pb::themes, 107, "CoverThemesProperty"},
};

template <size_t N>
const CoverRow* FindCover(const CoverRow (&rows)[N], pb::ModifyType kind) {
  const auto* row = std::find_if(std::begin(rows), std::end(rows),
                                 [kind](const CoverRow& entry) { return entry.kind == kind; });
  return row == std::end(rows) ? nullptr : row;
}

// The one cover function of all rows: the field of the row in the target's property set, made when
// absent, covered with the same field of `other`'s, when that has one.
void Cover(const CoverRow& row, pb::MutationData& target, const pb::MutationData& other,
           bool priority) {
  static const google::protobuf::Descriptor* const kSet = pb::PropertySet::descriptor();
  const google::protobuf::FieldDescriptor* field = kSet->FindFieldByNumber(row.field);
  if (field == nullptr) return;
  const google::protobuf::Reflection* reflection = pb::PropertySet::GetReflection();
  google::protobuf::Message* own = reflection->MutableMessage(target.mutable_property(), field);
  if (!other.has_property() || !reflection->HasField(other.property(), field)) return;
  protoutil::CoverProperty(own, reflection->GetMessage(other.property(), field), priority);
}

// Where a run or drawing change replaces what is there (the mode `insert`), covering field by field
// would leave behind what the side that gives way set alone. So `target` gives way whole: to a
// replacement of `other` it becomes that replacement, and as a replacement of its own it takes
// `other`'s changes into its value. False for the changes that covering reconciles.
bool GiveWayReplacing(ModifyPropertyMutation& target, const ModifyPropertyMutation& other) {
  const pb::ModifyType kind = target.modify_type();
  if (kind != pb::run && kind != pb::drawing) return false;
  const bool replaces = target.modify_mode() == pb::insert;
  if (!replaces && other.modify_mode() != pb::insert) return false;
  const CoverRow* row = FindCover(kPropertyCovers, kind);
  const google::protobuf::FieldDescriptor* field =
      pb::PropertySet::descriptor()->FindFieldByNumber(row->field);
  const google::protobuf::Reflection* reflection = pb::PropertySet::GetReflection();
  google::protobuf::Message* own =
      reflection->MutableMessage(target.data().mutable_property(), field);
  const google::protobuf::Message& theirs = reflection->GetMessage(other.data().property(), field);
  if (other.modify_mode() == pb::insert) {
    own->CopyFrom(theirs);
    target.data().set_modify_mode(pb::insert);
  } else {
    // A bad array operation costs that operation, as when the document merges it.
    std::ignore = protoutil::Merge(own, theirs);
  }
  return true;
}

std::shared_ptr<ModifyPropertyMutation> PropertyOver(const Span& span,
                                                     const pb::MutationData& data) {
  return std::make_shared<ModifyPropertyMutation>(span.begin, span.end, pb::MutationData(data));
}

}  // namespace

void CoverPropertys(const std::shared_ptr<ModifyPropertyMutation>& target,
                    const std::shared_ptr<ModifyPropertyMutation>& other, bool priority) {
  if (const CoverRow* row = FindCover(kPropertyCovers, target->modify_type())) {
    Cover(*row, target->data(), other->data(), priority);
  }
}

void CoverSettings(const std::shared_ptr<ModifySettingMutation>& target,
                   const std::shared_ptr<ModifySettingMutation>& other, bool priority) {
  if (const CoverRow* row = FindCover(kSettingCovers, target->setting_type())) {
    Cover(*row, target->data(), other->data(), priority);
  }
}

std::shared_ptr<CrossAndRange> DivideRange(const std::shared_ptr<Range>& p,
                                           const std::shared_ptr<Range>& q) {
  auto result = std::make_shared<CrossAndRange>();
  result->ranges = std::make_shared<std::vector<std::shared_ptr<Range>>>();
  const auto piece = [](int32_t begin, int32_t end) {
    return begin < end ? std::make_shared<Range>(Range{begin, end}) : nullptr;
  };
  const auto outside = [&](int32_t begin, int32_t end) {
    if (auto made = piece(begin, end)) result->ranges->push_back(std::move(made));
  };
  if (q->begin < p->begin) {
    if (q->end < p->end) {
      result->cross = piece(p->begin, q->end);
      outside(q->end, p->end);
    } else {
      result->cross = piece(p->begin, p->end);
    }
  } else if (q->end > p->end) {
    result->cross = piece(q->begin, p->end);
    outside(p->begin, q->begin);
  } else {
    result->cross = piece(q->begin, q->end);
    outside(p->begin, q->begin);
    outside(q->end, p->end);
  }
  return result;
}

ErrorOr<MutationRef> GenModifyMutationForCollab(
    const std::shared_ptr<CrossAndRange>& pieces,
    const std::shared_ptr<pb::MutationData>& outside_data,
    const std::shared_ptr<pb::MutationData>& cross_data) {
  auto made = std::make_shared<MutationList>();
  if (pieces->cross) {
    made->push_back(PropertyOver({pieces->cross->begin, pieces->cross->end}, *cross_data));
  }
  if (pieces->ranges) {
    for (const auto& range : *pieces->ranges) {
      made->push_back(PropertyOver({range->begin, range->end}, *outside_data));
    }
  }
  if (made->size() == 1) return made->front();
  return MutationRef(std::make_shared<MultiMutation>(std::move(made)));
}

ErrorOr<MutationRef> TransformMutation(const std::shared_ptr<ModifyPropertyMutation>& a,
                                       const std::shared_ptr<ModifyPropertyMutation>& b,
                                       bool priority) {
  // Spans that only touch do not meet, and a change of another kind never conflicts.
  if (a->modify_type() != b->modify_type() || a->start_idx() >= b->end_idx() ||
      a->end_idx() <= b->start_idx()) {
    return MutationRef(a);
  }
  auto covered = std::make_shared<ModifyPropertyMutation>(a->data());
  if (priority || !GiveWayReplacing(*covered, *b)) CoverPropertys(covered, b, priority);
  if (priority) return MutationRef(std::move(covered));
  // The piece that b also changes takes the covered values; the rest keeps a's own.
  return GenModifyMutationForCollab(
      DivideRange(std::make_shared<Range>(Range{a->start_idx(), a->end_idx()}),
                  std::make_shared<Range>(Range{b->start_idx(), b->end_idx()})),
      std::make_shared<pb::MutationData>(a->data()),
      std::shared_ptr<pb::MutationData>(covered, &covered->data()));
}

ErrorOr<MutationRef> ModifyPropertyTransformer::Transform(const MutationRef& a,
                                                          const MutationRef& b,
                                                          bool priority) const {
  const auto self = std::static_pointer_cast<ModifyPropertyMutation>(a);
  const DocMutation& other = AsDocMutation(*b);
  switch (other.kind()) {
    case MutationType::kInsertText: {
      RETURN_IF_ERROR(CheckBaseLen(*self, other));
      const auto& insert = static_cast<const InsertTextMutation&>(other);
      const int64_t length = std::ssize(insert.text());
      const Span span =
          StretchByInsertion({self->start_idx(), self->end_idx()}, insert.index(), length,
                             self->modify_type() == pb::run ? AtStart::kJoins : AtStart::kMoves);
      auto moved = PropertyOver(span, self->data());
      moved->set_base_len(int64_t{self->base_len()} + length);
      return MutationRef(std::move(moved));
    }
    case MutationType::kDeleteText: {
      RETURN_IF_ERROR(CheckBaseLen(*self, other));
      const auto& deletion = static_cast<const DeleteTextMutation&>(other);
      const std::optional<Span> span = CutByDeletion(
          {self->start_idx(), self->end_idx()}, {deletion.start_index(), deletion.end_index()});
      // Everything that it applied to is gone.
      if (!span) return MutationRef(std::make_shared<EmptyMutation>());
      auto moved = PropertyOver(*span, self->data());
      moved->set_base_len(int64_t{self->base_len()} + TextChange(other));
      return MutationRef(std::move(moved));
    }
    case MutationType::kModifyProperty:
      RETURN_IF_ERROR(CheckBaseLen(*self, other));
      return TransformMutation(self, std::static_pointer_cast<ModifyPropertyMutation>(b), priority);
    default:
      return a;
  }
}

ErrorOr<MutationRef> ModifySettingTransformer::Transform(const MutationRef& a, const MutationRef& b,
                                                         bool priority) const {
  const auto& self = static_cast<const ModifySettingMutation&>(*a);
  const DocMutation& other = AsDocMutation(*b);
  switch (other.kind()) {
    case MutationType::kInsertText:
    case MutationType::kDeleteText: {
      RETURN_IF_ERROR(CheckBaseLen(self, other));
      auto moved = std::make_shared<ModifySettingMutation>(self.data());
      moved->set_base_len(int64_t{self.base_len()} + TextChange(other));
      return MutationRef(std::move(moved));
    }
    case MutationType::kModifySetting: {
      RETURN_IF_ERROR(CheckBaseLen(self, other));
      const auto& setting = static_cast<const ModifySettingMutation&>(other);
      if (self.setting_type() != setting.setting_type()) return a;
      auto covered = std::make_shared<ModifySettingMutation>(self.data());
      CoverSettings(covered, std::static_pointer_cast<ModifySettingMutation>(b), priority);
      return MutationRef(std::move(covered));
    }
    default:
      return a;
  }
}

}  // namespace brevane::docs::core::doc::transformer
