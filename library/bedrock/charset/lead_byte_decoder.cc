#include "bedrock/charset/lead_byte_decoder.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/byte_tables.h"
#include "bedrock/charset/encoding_labels.h"

namespace brevane::docs::charset {
namespace {

// What `size` bytes read as in `converter`: one character, the start of one that more bytes end,
// or anything else.
enum class Reading : uint8_t { kCharacter, kUnfinished, kOther };

Reading ReadSequence(UConverter* converter, const char* bytes, int32_t size, UChar32& character) {
  UErrorCode status = U_ZERO_ERROR;
  UChar units[4];
  ucnv_resetToUnicode(converter);
  const int32_t length = ucnv_toUChars(converter, units, 4, bytes, size, &status);
  if (status == U_TRUNCATED_CHAR_FOUND) return Reading::kUnfinished;
  if (U_FAILURE(status) || length == 0) return Reading::kOther;
  int32_t at = 0;
  U16_NEXT(units, at, length, character);
  return at == length ? Reading::kCharacter : Reading::kOther;
}

// The length of the characters that `lead` starts, 2 to 4, found by trying the bytes after it;
// 0 where it starts none, -1 where it starts characters of two lengths.
int32_t SequenceLength(UConverter* converter, unsigned char lead) {
  constexpr int32_t kLongest = 4;
  std::vector<std::string> unfinished = {std::string(1, static_cast<char>(lead))};
  for (int32_t size = 2; size <= kLongest && !unfinished.empty(); ++size) {
    bool read = false;
    std::vector<std::string> longer;
    for (const std::string& start : unfinished) {
      for (int next = 0; next < 256; ++next) {
        const std::string bytes = start + static_cast<char>(next);
        UChar32 character = 0;
        const Reading reading = ReadSequence(converter, bytes.data(), size, character);
        if (reading == Reading::kCharacter) read = true;
        if (reading == Reading::kUnfinished) longer.push_back(bytes);
      }
      // The first start tells enough of the longer ones: their next bytes are alike.
      if (size > 2 && read) break;
    }
    if (read) return longer.empty() ? size : -1;
    unfinished = std::move(longer);
    if (size >= 3 && unfinished.size() > 256) unfinished.resize(256);
  }
  return 0;
}

// The encodings whose characters a first byte gives: not those that escapes switch.
bool ReadsByLeadBytes(const UConverter* converter) {
  const UConverterType type = ucnv_getType(converter);
  return type == UCNV_SBCS || type == UCNV_DBCS || type == UCNV_MBCS || type == UCNV_LATIN_1 ||
         type == UCNV_US_ASCII;
}

}  // namespace

void LeadByteDecoder::Close::operator()(UConverter* converter) const { ucnv_close(converter); }

LeadByteDecoder::~LeadByteDecoder() = default;
LeadByteDecoder::LeadByteDecoder(LeadByteDecoder&&) noexcept = default;
LeadByteDecoder& LeadByteDecoder::operator=(LeadByteDecoder&&) noexcept = default;

std::optional<LeadByteDecoder> LeadByteDecoder::Open(std::string_view label) {
  const std::string name = EncodingOfLabel(label);
  if (name.empty()) return std::nullopt;
  LeadByteDecoder decoder;
  if (const ByteTable* table = ByteTableOf(name)) {
    for (size_t byte = 0; byte < table->size(); ++byte) {
      decoder.lead_bytes_[byte] = (*table)[byte] == u'\uFFFD' ? -1 : (*table)[byte];
    }
    return decoder;
  }
  // The label as ICU reads it first: EncodingOfLabel reads some as the wider encodings that
  // browsers read for them (GBK as GB18030), which a first byte does not tell.
  UErrorCode status = U_ZERO_ERROR;
  decoder.converter_.reset(ucnv_open(std::string(label).c_str(), &status));
  if (U_FAILURE(status) || decoder.converter_ == nullptr) {
    status = U_ZERO_ERROR;
    decoder.converter_.reset(ucnv_open(name.c_str(), &status));
  }
  UConverter* converter = decoder.converter_.get();
  if (U_FAILURE(status) || converter == nullptr || !ReadsByLeadBytes(converter)) {
    return std::nullopt;
  }
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int byte = 0; byte < 256; ++byte) {
    const char bytes[] = {static_cast<char>(byte)};
    UChar32 character = 0;
    switch (ReadSequence(converter, bytes, 1, character)) {
      case Reading::kCharacter:
        decoder.lead_bytes_[byte] = character;
        break;
      case Reading::kUnfinished: {
        const int32_t length = SequenceLength(converter, static_cast<unsigned char>(byte));
        if (length < 0) return std::nullopt;
        decoder.lead_bytes_[byte] = length == 0 ? -1 : -length;
        break;
      }
      case Reading::kOther:
        decoder.lead_bytes_[byte] = -1;
        break;
    }
  }
  // One byte a character: nothing is left for Decode.
  if (std::ranges::none_of(decoder.lead_bytes_, [](int32_t value) { return value < -1; })) {
    decoder.converter_.reset();
  }
  return decoder;
}

int32_t LeadByteDecoder::Decode(const char* bytes) const {
  const int32_t lead = lead_bytes_[static_cast<unsigned char>(bytes[0])];
  if (converter_ == nullptr || lead >= -1) return -1;
  UChar32 character = 0;
  return ReadSequence(converter_.get(), bytes, -lead, character) == Reading::kCharacter ? character
                                                                                        : -1;
}

}  // namespace brevane::docs::charset
