// Decodes, writes back and masks arbitrary fields. The first byte picks how the instruction begins,
// so that every kind is reached at once; the other bytes are the rest of the field.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/decode.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr std::u16string_view kOpenings[] = {
    u"",
    u"TOC ",
    u"MENTION_RAVIK ",
    u"ATTACHMENT 0123456789abcdef0123456789abcdef ",
    u"MEMBER_CONTACT_CARD {\"name\":",
    u"GROUP_CONTACT_CARD ",
    u"PELNIK_CALENDER {\"attend_list\":[",
    u"DATE_REMINDER ",
    u"HYPERLINK ",
    u"HYPERLINK x normalLink \\zufn ",
    u"HYPERLINK x docLink \\zufe ",
    u"HYPERLINK x addonLink \\zul",
    u"HYPERLINK x addonTessel \\zus ",
    u"HYPERLINK x addonIframe \\zuw ",
    u"HYPERLINK x addonIframe \\zued ",
    u"HYPERLINK x zuSheetIframe \\zupid ",
    u"HYPERLINK x audio \\zued ",
    u"HYPERLINK x location \\zued ",
};

// A byte outside ASCII is the high half of a code unit, which reaches ideographs and surrogates.
char16_t ToCodeUnit(uint8_t byte) { return static_cast<char16_t>(byte < 0x80 ? byte : byte << 8); }

void Check(std::u16string_view text) {
  const auto field = Decode(text);
  const std::u16string written = field->FullText();
  const std::u16string masked = field->ConfusedFullText();
  // Masking keeps the length of the instruction and of the result. Writing may change both, so
  // this holds where the field was read as it would be written.
  if (written == text && masked.size() != text.size()) std::abort();
  Decode(masked);

  // Words move when switches are sorted, so field characters among them need not pair up again.
  if (!field->IsValid() || field->Code().find_first_of("\023\024\025") != std::string::npos) return;
  const auto again = Decode(written);
  if (!again->IsValid() || again->Type() != field->Type() || again->FullText() != written)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::u16string text = u"\023";
  text += kOpenings[data[0] % std::size(kOpenings)];
  for (size_t i = 1; i < size; ++i) text += ToCodeUnit(data[i]);
  FindEndIndex(text, 0);
  Check(text + u'\025');
  return 0;
}

}  // namespace brevane::docs::core::doc::field
