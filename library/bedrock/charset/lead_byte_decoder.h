// A decoder for a parser that reads an encoding it does not know itself, character by character.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

struct UConverter;

namespace brevane::docs::charset {

// An encoding read as a parser reads one that it does not know itself (Expat's unknown encodings):
// character by character, each told by its first byte, which is the character or gives how many
// bytes it takes. Only encodings that read so are opened: those of one byte a character, and those
// of more whose first byte gives the length (Shift_JIS, EUC-JP, EUC-KR, Big5, GBK); not GB18030,
// whose first bytes start characters of two bytes and of four, nor those that escapes switch
// (ISO-2022, HZ, UTF-7).
class LeadByteDecoder {
 public:
  // None for a label that names no encoding that ICU or a table of ours reads, or one that does
  // not read so.
  static std::optional<LeadByteDecoder> Open(std::string_view label);
  ~LeadByteDecoder();
  LeadByteDecoder(LeadByteDecoder&&) noexcept;
  LeadByteDecoder& operator=(LeadByteDecoder&&) noexcept;

  // For each byte: its character; -1 where it starts none; -n where it starts a character of n
  // bytes, 2 to 4.
  const std::array<int32_t, 256>& lead_bytes() const { return lead_bytes_; }
  // The character of the bytes at `bytes`, as many as their first one gives, or -1.
  int32_t Decode(const char* bytes) const;

 private:
  LeadByteDecoder() = default;
  struct Close {
    void operator()(UConverter* converter) const;
  };
  std::array<int32_t, 256> lead_bytes_{};
  // Null for an encoding of one byte a character.
  std::unique_ptr<UConverter, Close> converter_;
};

}  // namespace brevane::docs::charset
