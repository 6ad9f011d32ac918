// The kinds of fields, layouts, links and files, and their keywords in field instructions.
//
// A value without a keyword has the empty one. Lookups by keyword do not trim, and all but
// GetLayoutType ignore the case of ASCII letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::core::doc {

// What identifies these fields in raw instruction text.
inline constexpr std::u16string_view kAttachmentKeyword = u"ATTACHMENT";
inline constexpr std::u16string_view kTesselKeyword = u" addonTessel ";

namespace field {

// Named by the first word of an instruction.
enum class FieldType : int32_t {
  kUnsupported = 0,
  kPage = 1,
  kHyperlink = 2,
  kMentionRavik = 3,
  kMentionPelnik = 4,
  kAttachment = 5,
  kMemberContactCard = 6,
  kGroupContactCard = 7,
  kPelnikCalender = 8,
  kDateReminder = 9,
  kPelnikGroupChat = 10,
  kPelnikMeeting = 11,
  kToc = 12,
  kTc = 13,
  kPageRef = 14,
};

enum class FieldLayoutType : int32_t {
  kUnknown = -1,
  kNoField = 0,
  kText = 1,
  kInline = 2,
  kCard = 3,
  kPreview = 4,
  kIframe = 5,
  kTessel = 6,
};

// Named by the word after the link of a HYPERLINK instruction.
enum class FieldHyperLinkType : int32_t {
  kDefault = 0,
  kFile = 1,
  kAudio = 2,
  kVideo = 3,
  kLocation = 4,
  kCalendar = 5,
  kDatabase = 6,
  kAddonIframe = 7,
  kAttachment = 8,
  kNormalLink = 9,
  kDocLink = 10,
  kAddonLink = 11,
  kAddonTessel = 12,
  kZuSheetIframe = 13,
};

// The kind of a linked document of the suite. The reserved values are in use there, but have no
// keyword.
enum class FileExtType : int32_t {
  kReservedMinus10 = -10,
  kReservedMinus1 = -1,
  kDoc = 0,
  kSheet = 1,
  kForm = 2,
  kReserved3 = 3,
  kSlide = 4,
  kReserved5 = 5,
  kPdf = 6,
  kReserved7 = 7,
  kReserved8 = 8,
  kUnknown = 10,
  kMind = 90,
  kFlowchart = 91,
  kDrive = 101,
};

enum class AttachmentClassify : int32_t {
  kUnknown = 0,
  kVideo = 1,
  kAudio = 2,
  kDoc = 3,
  kImage = 4,
};

std::string GetTypeString(FieldType type);
std::string GetTypeString(FieldLayoutType type);
std::string GetTypeString(FieldHyperLinkType type);
std::string GetAttachmentClassifyString(AttachmentClassify classify);

std::u16string_view GetTypeU16String(FieldType type);
std::u16string_view GetTypeU16String(FieldLayoutType type);
std::u16string_view GetTypeU16String(FieldHyperLinkType type);
std::u16string_view GetTypeU16String(AttachmentClassify classify);

// kUnsupported for an unknown keyword.
FieldType GetFieldType(std::string_view keyword);
FieldType GetFieldType(std::u16string_view keyword);

// kNormalLink for an unknown keyword.
FieldHyperLinkType GetFieldHyperLinkType(std::string_view keyword);
FieldHyperLinkType GetFieldHyperLinkType(std::u16string_view keyword);

// Each gives kUnknown for an unknown keyword.
FieldLayoutType GetLayoutType(std::string_view keyword);
FieldLayoutType GetLayoutType(std::u16string_view keyword);
FileExtType GetFileExtType(std::string_view keyword);
AttachmentClassify GetAttachmentClassify(std::string_view keyword);
AttachmentClassify GetAttachmentClassify(std::u16string_view keyword);

bool IsDefinedFileExtType(FileExtType type);

}  // namespace field
}  // namespace brevane::docs::core::doc
