#include "collab/core/doc/field/decode.h"

#include <algorithm>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/base/words.h"
#include "collab/core/doc/field/hyperlink/addon_link.h"
#include "collab/core/doc/field/hyperlink/addon_tessel.h"
#include "collab/core/doc/field/hyperlink/audio.h"
#include "collab/core/doc/field/hyperlink/doc_link.h"
#include "collab/core/doc/field/hyperlink/iframe.h"
#include "collab/core/doc/field/hyperlink/location.h"
#include "collab/core/doc/field/hyperlink/normal_link.h"
#include "collab/core/doc/field/hyperlink/sheet_frame.h"
#include "collab/core/doc/field/kinds/attachment.h"
#include "collab/core/doc/field/kinds/mention.h"
#include "collab/core/doc/field/kinds/messenger.h"
#include "collab/core/doc/field/kinds/verbatim.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr Logger kLogger{"FieldDecoder"};

template <typename Kind>
std::shared_ptr<FieldCode> Make(std::u16string_view code, std::u16string_view result) {
  return std::make_shared<Kind>(code, result);
}

template <typename Kind>
std::shared_ptr<FieldCode> MakeIfValid(std::u16string_view code, std::u16string_view result) {
  std::shared_ptr<FieldCode> field = Make<Kind>(code, result);
  return field->IsValid() ? field : Make<UnsupportedFieldCode>(code, result);
}

template <typename Kind>
std::shared_ptr<FieldCode> MakeLink(const HyperlinkWords& code, std::u16string_view result) {
  return std::make_shared<Kind>(code, result);
}

struct Decoder {
  FieldType type;
  std::shared_ptr<FieldCode> (*decode)(std::u16string_view code, std::u16string_view result);
};

constexpr Decoder kDecoders[] = {
    {FieldType::kPage, Make<PageFieldCode>},
    {FieldType::kHyperlink, DecodeHyperlink},
    {FieldType::kMentionRavik, MakeIfValid<MentionRavikFieldCode>},
    {FieldType::kMentionPelnik, MakeIfValid<MentionPelnikFieldCode>},
    {FieldType::kAttachment, Make<AttachmentFieldCode>},
    {FieldType::kMemberContactCard, Make<MemberContactCardFieldCode>},
    {FieldType::kGroupContactCard, Make<GroupContactCardFieldCode>},
    {FieldType::kPelnikCalender, Make<PelnikCalenderFieldCode>},
    {FieldType::kDateReminder, Make<DateReminderFieldCode>},
    {FieldType::kPelnikGroupChat, Make<PelnikGroupChatFieldCode>},
    {FieldType::kPelnikMeeting, Make<PelnikMeetingFieldCode>},
    {FieldType::kToc, Make<TOCFieldCode>},
    {FieldType::kTc, Make<TCFieldCode>},
    {FieldType::kPageRef, Make<PageRefFieldCode>},
};

struct HyperlinkDecoder {
  FieldHyperLinkType type;
  std::shared_ptr<FieldCode> (*decode)(const HyperlinkWords& code, std::u16string_view result);
};

constexpr HyperlinkDecoder kHyperlinkDecoders[] = {
    {FieldHyperLinkType::kNormalLink, MakeLink<NormalLinkFieldCode>},
    {FieldHyperLinkType::kDocLink, MakeLink<DocLinkFieldCode>},
    {FieldHyperLinkType::kAddonLink, MakeLink<AddonLinkFieldCode>},
    {FieldHyperLinkType::kAddonTessel, MakeLink<AddonTesselFieldCode>},
    {FieldHyperLinkType::kAddonIframe, MakeLink<AddonIframeFieldCode>},
    {FieldHyperLinkType::kZuSheetIframe, MakeLink<ZuSheetIFrameFieldCode>},
    {FieldHyperLinkType::kAudio, MakeLink<AudioFieldCode>},
    {FieldHyperLinkType::kLocation, MakeLink<LocationFieldCode>},
};

// Leading white space moves to the end, as spaces, so that the instruction keeps its length.
std::u16string NormalizeInstruction(std::u16string_view written) {
  const size_t start = std::min(written.find_first_not_of(u" \t\n\v\f\r"), written.size());
  return Builder().Append(written.substr(start)).FillLengthTo(written.size()).U16String();
}

std::shared_ptr<FieldCode> DecodeInstruction(std::u16string_view code, std::u16string_view result) {
  const FieldType type = GetFieldType(code.substr(0, code.find(u' ')));
  const auto* row = std::ranges::find(kDecoders, type, &Decoder::type);
  if (row == std::end(kDecoders)) return Make<UnsupportedFieldCode>(code, result);
  return row->decode(code, result);
}

}  // namespace

std::shared_ptr<FieldCode> Decode(std::u16string_view text) {
  const int64_t separate_index = FindSeparateIndex(text, 0);
  if (separate_index < 0) {
    kLogger.E("Cannot find separate_index.");
    return Make<UnsupportedFieldCode>(u"", u"");
  }
  const std::u16string_view inner = text.substr(1, text.size() - 2);
  const std::u16string_view code = inner.substr(0, static_cast<size_t>(separate_index) - 1);
  const bool has_separate = code.size() < inner.size();
  const std::u16string_view result = has_separate ? inner.substr(code.size() + 1) : u"";
  std::shared_ptr<FieldCode> field = DecodeInstruction(NormalizeInstruction(code), result);
  field->set_has_separate(has_separate);
  return field;
}

std::shared_ptr<FieldCode> DecodeHyperlink(std::u16string_view code, std::u16string_view result) {
  const HyperlinkWords words(code);
  const auto* row = std::ranges::find(kHyperlinkDecoders, words.sub_type, &HyperlinkDecoder::type);
  if (words.words.size() < 2 || row == std::end(kHyperlinkDecoders)) {
    return Make<UnsupportedFieldCode>(code, result);
  }
  return row->decode(words, result);
}

}  // namespace brevane::docs::core::doc::field
