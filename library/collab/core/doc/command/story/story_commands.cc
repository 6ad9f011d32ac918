/*
 * Builds commands that insert and delete stories and headers, and the one that puts a watermark
 * picture into a section's headers. A request reads the document, copies the section's properties,
 * adds references to new sub-stories and finds where those go; a builder then turns this into
 * mutations. A reference and its sub-story are tied together by a shared id, and the index of a
 * story property gives the place of its sub-story in the inserted text. Mutations apply in order,
 * so each position must allow for the insertions before it.
 */
#include "collab/core/doc/command/story/story_commands.h"

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/doc/command/text_factory/text_commands.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

namespace pb = mutation::pb;
using propertylist::DefaultPlaceholderPpr;
using propertylist::DefaultPlaceholderRpr;

// The ids of new sub-stories have this many characters.
constexpr size_t kSubStoryIdLength = 6;

// A watermark's sub-story: its start mark, the mark of its one empty paragraph, and its end mark.
constexpr std::u16string_view kWatermarkSubStory = u"\u001C\r\u001D";

// Each sub-story takes three characters, so number `index` starts at pos + 3 * index, and its
// marks are keyed at + 1, at + 2 and at + 3. With pos 20 and index 1, `at` is 23, the keys are 24,
// 25 and 26, and the first run covers [20, 24). The text of the sub-stories must be inserted
// before these mutations, and the indexes taken in ascending order.
template <typename StoryPr>
void AddSubStoryPr(MutationList& out, const SubStoryInfo<StoryPr>& info, int index) {
  const int64_t at = info.pos + 3 * int64_t{index};
  const auto add = [&out](auto mutation) { out.push_back(std::move(mutation)); };
  // The start mark gets an empty story property; the one with the id goes on the end mark, as the
  // last mutation.
  add(std::make_shared<ModifyPropertyMutation>(at + 1, StoryPr(), pb::insert));
  // From the first new sub-story on: the earlier ones have the same run already.
  add(std::make_shared<ModifyPropertyMutation>(info.pos, at + 1, DefaultPlaceholderRpr(),
                                               pb::insert));
  add(std::make_shared<ModifyPropertyMutation>(at + 1, DefaultPlaceholderPpr(), pb::insert));
  add(std::make_shared<ModifyPropertyMutation>(at + 1, at + 2, DefaultPlaceholderRpr(),
                                               pb::insert));
  add(std::make_shared<ModifyPropertyMutation>(at + 2, propertylist::DefaultPpr(), pb::insert));
  add(std::make_shared<ModifyPropertyMutation>(at + 2, at + 3, DefaultPlaceholderRpr(),
                                               pb::insert));
  add(std::make_shared<ModifyPropertyMutation>(at + 3, DefaultPlaceholderPpr(), pb::insert));
  add(std::make_shared<ModifyPropertyMutation>(at + 3, info.story_prs[index], pb::insert));
}

// Whether the picture of the mark keyed at `key` holds every shape of `picture` already, as a
// header that an earlier section shares does once it has been marked.
bool HoldsShapes(const Document& document, int64_t key, const model::CTPictureWml& picture) {
  // The test for an empty picture is needed because all_of is true for an empty range, which would
  // make a picture without shapes count as held. The mark may hold further shapes besides those of
  // `picture`; shapes are compared by their fields.
  const model::CTPictureWml* held = document.pictures().Find(key);
  if (held == nullptr || picture.shape().empty()) return false;
  return std::ranges::all_of(picture.shape(), [held](const model::CTShapeVmlM& shape) {
    return std::ranges::any_of(held->shape(), [&shape](const model::CTShapeVmlM& other) {
      return google::protobuf::util::MessageDifferencer::Equals(shape, other);
    });
  });
}

// Two sub-stories give six characters. The length of the unit must agree with the factor 3 in
// AddSubStoryPr and in BuildInsertWatermarkCommand.
std::u16string SubStoriesText(size_t count) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) text += kWatermarkSubStory;
  return text;
}

// Overwrites a reference that the section already has under one of the three names. The order of
// the loop fixes the order of the sub-stories in the text: even is index 0, default 1 and first 2.
template <typename StoryPr>
void AddReferences(google::protobuf::Map<std::string, model::CTHdrFtrRef>& references,
                   std::vector<StoryPr>& story_prs) {
  for (const model::STHdrFtr type :
       {model::STHdrFtr_even, model::STHdrFtr_default, model::STHdrFtr_first}) {
    references[model::STHdrFtr_Name(type)] = *request::HdrFtrBuilder(type, story_prs);
  }
}

}  // namespace

std::unique_ptr<DocCommand> BuildInsertStoryCommand(model::STStoryType type) {
  switch (type) {
    case model::STStoryType_headerContent:
      return std::make_unique<DocCommand>(command::pb::DocInsertHeader);
    case model::STStoryType_footerContent:
      return std::make_unique<DocCommand>(command::pb::DocInsertFooter);
    case model::STStoryType_footnoteContent:
      return std::make_unique<DocCommand>(command::pb::DocInsertFootnote);
    case model::STStoryType_endnoteContent:
      return std::make_unique<DocCommand>(command::pb::DocInsertEndnote);
    case model::STStoryType_commentContent:
      return std::make_unique<DocCommand>(command::pb::DocInsertComment);
    case model::STStoryType_textboxContent:
      return std::make_unique<DocCommand>(command::pb::DocInsertTextbox);
    // Takes the main story and also any value without a case of its own, so the compiler does not
    // warn when the enum gains a member.
    default:
      return std::make_unique<DocCommand>(command::pb::DocInsertMainStory);
  }
}

// The header made here has just two marks, start and end, with no paragraph between them, unlike
// the three characters of a watermark's sub-story. With pos 20 the start mark is keyed at 21 and
// the end mark, which carries `story_pr`, at 22. The section is changed before the insertion, so
// `sect_pos` is a key of the document as it stands.
std::shared_ptr<DocCommand> BuildInsertHeaderCommand(int64_t sect_pos,
                                                     const model::CTSectPr& sect_pr, int64_t pos,
                                                     const model::CTHdrStoryPr& story_pr,
                                                     const Document& document) {
  auto command = std::make_shared<DocCommand>(command::pb::DocInsertHeader);
  command->AddMutation<ModifyPropertyMutation>(sect_pos, sect_pr);
  command->AddMutation<InsertTextMutation>(u"\u001C\u001D", pos, document.length());
  command->AddMutation<ModifyPropertyMutation>(pos + 1, model::CTHdrStoryPr(), pb::insert);
  command->AddMutation<ModifyPropertyMutation>(pos + 2, story_pr, pb::insert);
  // One run for each mark, [pos, pos + 1) and [pos + 1, pos + 2); the loop below then sets the
  // paragraph properties at the matching keys, pos + 1 and pos + 2.
  for (const int64_t at : {pos, pos + 1}) {
    command->AddMutation<ModifyPropertyMutation>(at, at + 1, DefaultPlaceholderRpr(), pb::insert);
  }
  for (const int64_t at : {pos, pos + 1}) {
    command->AddMutation<ModifyPropertyMutation>(at + 1, DefaultPlaceholderPpr(), pb::insert);
  }
  return command;
}

// The section is changed first, while `sect_pos` is not yet moved by the deletion. Neither
// `sect_pr` nor the span is examined here, so it is up to the caller to pass properties that no
// longer refer to the deleted header.
std::shared_ptr<DocCommand> BuildDeleteHeaderCommand(int64_t sect_pos,
                                                     const model::CTSectPr& sect_pr, int64_t begin,
                                                     int64_t end) {
  auto command = std::make_shared<DocCommand>(command::pb::DocDeleteHeader);
  command->AddMutation<ModifyPropertyMutation>(sect_pos, sect_pr);
  command->AddMutation<DeleteTextMutation>(begin, end);
  return command;
}

// The two overloads are what the header offers; the template behind them stays local to this file.
void SetSubStoryPr(MutationList& out, const HdrInfo& info, int index) {
  AddSubStoryPr(out, info, index);
}

void SetSubStoryPr(MutationList& out, const FtrInfo& info, int index) {
  AddSubStoryPr(out, info, index);
}

std::shared_ptr<DocCommand> BuildInsertWatermarkCommand(
    int64_t sect_pos, const model::CTSectPr& sect_pr, const HdrInfo& headers,
    const FtrInfo& footers, const model::CTPictureWml& picture, const Document& document) {
  auto command = std::make_shared<DocCommand>(command::pb::DocInsertWatermark);
  MutationList& out = command->mutations();
  // The headers that the section has already, before any new story moves what follows it. In the
  // order of the keys, so that equal sections give equal commands.
  const std::map<std::string, model::CTHdrFtrRef> references(sect_pr.header_reference().begin(),
                                                             sect_pr.header_reference().end());
  // A header that two kinds of the section share is marked once.
  std::set<int64_t> marked;
  for (const auto& [key, reference] : references) {
    const int64_t end =
        document.FindSubstoryEndPos(model::STStoryType_headerContent, reference.id().value());
    // A reference to a header that the document lacks, as a new one is yet, gets no picture.
    if (end < 1 || !marked.insert(end).second || HoldsShapes(document, end, picture)) continue;
    out.push_back(std::make_shared<ModifyPropertyMutation>(end, picture));
  }
  // Without new headers the command ends here: `sect_pr` is not written and `footers` is ignored.
  // If each existing header holds the picture already, the command has no mutations.
  if (headers.story_prs.empty()) return command;
  out.push_back(std::make_shared<ModifyPropertyMutation>(sect_pos, sect_pr));
  // Footers go in before headers because both positions are counted in the unchanged document.
  // Where the header story lies first, as in a new document, with headers at 20 and footers at 30,
  // inserting three headers first would move the footers' place to 39.
  if (!footers.story_prs.empty()) {
    // Placed before the section change just added, so the order is footer text, section, footer
    // properties.
    out.insert(out.end() - 1, std::make_shared<InsertTextMutation>(
                                  SubStoriesText(footers.story_prs.size()), footers.pos));
    for (int i = 0; i < std::ssize(footers.story_prs); ++i) SetSubStoryPr(out, footers, i);
  }
  out.push_back(
      std::make_shared<InsertTextMutation>(SubStoriesText(headers.story_prs.size()), headers.pos));
  for (int i = 0; i < std::ssize(headers.story_prs); ++i) {
    SetSubStoryPr(out, headers, i);
    // The same key as the end mark's story property: with pos 20 and i = 2 it is 29.
    out.push_back(
        std::make_shared<ModifyPropertyMutation>(headers.pos + 3 * i + 3, picture, pb::insert));
  }
  return command;
}

namespace request {

// Each call draws a new id and writes it into both the reference and the appended story property,
// which is how the section finds its sub-story. The caller stores the reference; its place in
// `story_prs` decides where the sub-story goes.
template <typename StoryPr>
std::unique_ptr<model::CTHdrFtrRef> HdrFtrBuilder(model::STHdrFtr type,
                                                  std::vector<StoryPr>& story_prs) {
  auto reference = std::make_unique<model::CTHdrFtrRef>();
  const std::string id = uniqueid::GenerateUniqueId(kSubStoryIdLength);
  reference->mutable_id()->set_value(id);
  reference->set_type(type);
  story_prs.emplace_back().mutable_id()->set_value(id);
  return reference;
}

// The header only declares the template, so other files link against these two instantiations. A
// further story property type needs a line here.
template std::unique_ptr<model::CTHdrFtrRef> HdrFtrBuilder(model::STHdrFtr,
                                                           std::vector<model::CTHdrStoryPr>&);
template std::unique_ptr<model::CTHdrFtrRef> HdrFtrBuilder(model::STHdrFtr,
                                                           std::vector<model::CTFtrStoryPr>&);

// Replaces existing references of the three kinds, which is why ToCommand calls it just for a
// section that has none.
void AddHdr(model::CTSectPr& sect_pr, std::vector<model::CTHdrStoryPr>& story_prs) {
  AddReferences(*sect_pr.mutable_header_reference(), story_prs);
}

void AddFtr(model::CTSectPr& sect_pr, std::vector<model::CTFtrStoryPr>& story_prs) {
  AddReferences(*sect_pr.mutable_footer_reference(), story_prs);
}

// `docs` must be a Document, as the cast is not checked. The new references are made on a copy of
// the section's properties, and reach the document through the command.
std::shared_ptr<Command> InsertWatermarkRequest::ToCommand(const Docs& docs) const {
  const auto& document = static_cast<const Document&>(docs);
  const model::CTSectPr* found = document.sections().Find(sect_pos_);
  if (found == nullptr) return std::make_shared<DocCommand>(command::pb::DocInsertWatermark);
  model::CTSectPr sect_pr = *found;
  HdrInfo headers;
  FtrInfo footers;
  // A list that is given but empty also takes this branch: no header is added, and the picture
  // goes to the existing ones.
  if (missing_) {
    auto& references = *sect_pr.mutable_header_reference();
    for (const model::STHdrFtr type : *missing_) {
      const std::string& key = model::STHdrFtr_Name(type);
      // Keeps the headers that the section has, and also skips a kind listed twice, since the
      // first occurrence has added its key.
      if (!references.contains(key)) references[key] = *HdrFtrBuilder(type, headers.story_prs);
    }
  } else if (sect_pr.header_reference().empty()) {
    AddHdr(sect_pr, headers.story_prs);
    // Footers that the section has stay.
    if (sect_pr.footer_reference().empty()) {
      AddFtr(sect_pr, footers.story_prs);
      footers.pos = document.FindStoryEndPos(model::STStoryType_footerContent) - 1;
    }
  }
  // Counted before any insertion, like the footers' position. If there are no new headers, pos
  // stays -1, which the builder does not read.
  if (!headers.story_prs.empty()) {
    headers.pos = document.FindStoryEndPos(model::STStoryType_headerContent) - 1;
  }
  return BuildInsertWatermarkCommand(sect_pos_, sect_pr, headers, footers, picture_, document);
}

// The span is half-open: pos 5 and len 3 delete [5, 8).
std::shared_ptr<Command> DeleteTextRequest::ToCommand(const Docs& docs) const {
  const auto& document = static_cast<const Document&>(docs);
  std::shared_ptr<DocCommand> command =
      BuildDeleteTextCommand(document, pos_, pos_ + len_, origin_);
  // A command has one submit id though the span may touch several temporary texts. The set is
  // ordered, so its first element is the least: of "b" and "a" it is "a". With none, the id stays
  // as BuildDeleteTextCommand left it.
  const std::set<std::string> ids = CollectTempTreeIds(document, pos_, pos_ + len_);
  if (!ids.empty()) command->set_submit_id(*ids.begin());
  return command;
}

}  // namespace request
}  // namespace brevane::docs::core::doc
