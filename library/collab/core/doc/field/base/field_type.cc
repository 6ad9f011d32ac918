#include "collab/core/doc/field/base/field_type.h"

#include <algorithm>
#include <span>

#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::core::doc::field {
namespace {

template <typename Enum>
struct Keyword {
  Enum value;
  std::u16string_view text;
};

constexpr Keyword<FieldType> kFieldTypes[] = {
    {FieldType::kPage, u"PAGE"},
    {FieldType::kHyperlink, u"HYPERLINK"},
    {FieldType::kMentionRavik, u"MENTION_RAVIK"},
    {FieldType::kMentionPelnik, u"MENTION_PELNIK"},
    {FieldType::kAttachment, u"ATTACHMENT"},
    {FieldType::kMemberContactCard, u"MEMBER_CONTACT_CARD"},
    {FieldType::kGroupContactCard, u"GROUP_CONTACT_CARD"},
    {FieldType::kPelnikCalender, u"PELNIK_CALENDER"},
    {FieldType::kDateReminder, u"DATE_REMINDER"},
    {FieldType::kPelnikGroupChat, u"PELNIK_GROUP_CHAT"},
    {FieldType::kPelnikMeeting, u"PELNIK_MEETING"},
    {FieldType::kToc, u"TOC"},
    {FieldType::kTc, u"TC"},
    {FieldType::kPageRef, u"PAGEREF"},
};

constexpr Keyword<FieldLayoutType> kLayoutTypes[] = {
    {FieldLayoutType::kNoField, u"noField"}, {FieldLayoutType::kText, u"text"},
    {FieldLayoutType::kInline, u"inline"},   {FieldLayoutType::kCard, u"card"},
    {FieldLayoutType::kPreview, u"preview"}, {FieldLayoutType::kIframe, u"iframe"},
    {FieldLayoutType::kTessel, u"tessel"},
};

constexpr Keyword<FieldHyperLinkType> kHyperlinkTypes[] = {
    {FieldHyperLinkType::kDefault, u"default"},
    {FieldHyperLinkType::kFile, u"file"},
    {FieldHyperLinkType::kAudio, u"audio"},
    {FieldHyperLinkType::kVideo, u"video"},
    {FieldHyperLinkType::kLocation, u"location"},
    {FieldHyperLinkType::kCalendar, u"calendar"},
    {FieldHyperLinkType::kDatabase, u"database"},
    {FieldHyperLinkType::kAddonIframe, u"addonIframe"},
    {FieldHyperLinkType::kAttachment, u"attachment"},
    {FieldHyperLinkType::kNormalLink, u"normalLink"},
    {FieldHyperLinkType::kDocLink, u"docLink"},
    {FieldHyperLinkType::kAddonLink, u"addonLink"},
    {FieldHyperLinkType::kAddonTessel, u"addonTessel"},
    {FieldHyperLinkType::kZuSheetIframe, u"zuSheetIframe"},
};

constexpr Keyword<FileExtType> kFileExtTypes[] = {
    {FileExtType::kDoc, u"doc"},
    {FileExtType::kSheet, u"sheet"},
    {FileExtType::kForm, u"form"},
    {FileExtType::kSlide, u"slide"},
    {FileExtType::kPdf, u"pdf"},
    {FileExtType::kMind, u"mind"},
    {FileExtType::kFlowchart, u"flowchart"},
    {FileExtType::kDrive, u"drive"},
};

constexpr Keyword<AttachmentClassify> kClassifies[] = {
    {AttachmentClassify::kVideo, u"video"},
    {AttachmentClassify::kAudio, u"audio"},
    {AttachmentClassify::kDoc, u"doc"},
    {AttachmentClassify::kImage, u"image"},
};

template <typename Enum>
std::u16string_view KeywordOf(std::span<const Keyword<Enum>> table, Enum value) {
  const auto row = std::ranges::find(table, value, &Keyword<Enum>::value);
  return row == table.end() ? std::u16string_view() : row->text;
}

template <typename Enum>
Enum FindIgnoringCase(std::span<const Keyword<Enum>> table, std::u16string_view keyword,
                      Enum fallback) {
  for (const Keyword<Enum>& row : table) {
    if (EqualsIgnoreCase(row.text, keyword)) return row.value;
  }
  return fallback;
}

}  // namespace

std::u16string_view GetTypeU16String(FieldType type) {
  return KeywordOf<FieldType>(kFieldTypes, type);
}
std::string GetTypeString(FieldType type) { return lexconv::ToU8String(GetTypeU16String(type)); }

std::u16string_view GetTypeU16String(FieldLayoutType type) {
  return KeywordOf<FieldLayoutType>(kLayoutTypes, type);
}
std::string GetTypeString(FieldLayoutType type) {
  return lexconv::ToU8String(GetTypeU16String(type));
}

std::u16string_view GetTypeU16String(FieldHyperLinkType type) {
  return KeywordOf<FieldHyperLinkType>(kHyperlinkTypes, type);
}
std::string GetTypeString(FieldHyperLinkType type) {
  return lexconv::ToU8String(GetTypeU16String(type));
}

std::u16string_view GetTypeU16String(AttachmentClassify classify) {
  return KeywordOf<AttachmentClassify>(kClassifies, classify);
}
std::string GetAttachmentClassifyString(AttachmentClassify classify) {
  return lexconv::ToU8String(GetTypeU16String(classify));
}

FieldType GetFieldType(std::u16string_view keyword) {
  return FindIgnoringCase<FieldType>(kFieldTypes, keyword, FieldType::kUnsupported);
}
FieldType GetFieldType(std::string_view keyword) {
  return GetFieldType(lexconv::ToU16String(keyword));
}

FieldHyperLinkType GetFieldHyperLinkType(std::u16string_view keyword) {
  return FindIgnoringCase<FieldHyperLinkType>(kHyperlinkTypes, keyword,
                                              FieldHyperLinkType::kNormalLink);
}
FieldHyperLinkType GetFieldHyperLinkType(std::string_view keyword) {
  return GetFieldHyperLinkType(lexconv::ToU16String(keyword));
}

AttachmentClassify GetAttachmentClassify(std::u16string_view keyword) {
  return FindIgnoringCase<AttachmentClassify>(kClassifies, keyword, AttachmentClassify::kUnknown);
}
AttachmentClassify GetAttachmentClassify(std::string_view keyword) {
  return GetAttachmentClassify(lexconv::ToU16String(keyword));
}

FieldLayoutType GetLayoutType(std::u16string_view keyword) {
  const auto* row = std::ranges::find(kLayoutTypes, keyword, &Keyword<FieldLayoutType>::text);
  return row == std::end(kLayoutTypes) ? FieldLayoutType::kUnknown : row->value;
}
FieldLayoutType GetLayoutType(std::string_view keyword) {
  return GetLayoutType(lexconv::ToU16String(keyword));
}

FileExtType GetFileExtType(std::string_view keyword) {
  return FindIgnoringCase<FileExtType>(kFileExtTypes, lexconv::ToU16String(keyword),
                                       FileExtType::kUnknown);
}

bool IsDefinedFileExtType(FileExtType type) {
  using enum FileExtType;
  return (type >= kReservedMinus1 && type <= kReserved8) || type == kReservedMinus10 ||
         type == kUnknown || type == kMind || type == kFlowchart || type == kDrive;
}

}  // namespace brevane::docs::core::doc::field
