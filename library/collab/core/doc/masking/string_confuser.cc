/*
 * Replaces characters by random ones of their class, one UTF-16 unit at a time. The UTF-8 overload
 * converts, calls the UTF-16 one and converts back. That one walks the character clusters and
 * hands those of a single unit to ConfuseNormalChar, which returns units of other classes
 * unchanged.
 */
#include "collab/core/doc/masking/string_confuser.h"

#include <cstdlib>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/grapheme/character_breaker.h"

namespace brevane::docs::core::doc {
namespace {

constexpr std::u16string_view kIdeographPool =
    u"嗟乎时运不齐命途多舛冯唐易老李广难封屈贾谊于长沙非无圣主窜"
    u"梁鸿于海曲岂乏明时所赖君子见机达人知命老当益壮宁移白首之心"
    u"穷且益坚不坠青云之志酌贪泉而觉爽处涸辙以犹欢北海虽赊扶摇可"
    u"接东隅已逝桑榆非晚孟尝高洁空余报国之情阮籍猖狂岂效穷途之哭";
static_assert(kIdeographPool.size() == 116);

// Both ends can be drawn: for '0' to '9' the remainder is taken by 10, which gives offsets 0 to 9.
char16_t RandomBetween(char16_t first, char16_t last) {
  return static_cast<char16_t>(first + std::rand() % (last - first + 1));
}

bool IsIdeograph(char16_t unit) {
  return (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF) ||
         (unit >= 0xF900 && unit <= 0xFAFF);
}

}  // namespace

char16_t RandomNumber() { return RandomBetween(u'0', u'9'); }
char16_t Randomaz() { return RandomBetween(u'a', u'z'); }
char16_t RandomAZ() { return RandomBetween(u'A', u'Z'); }
char16_t RandomChar() {
  return kIdeographPool[static_cast<size_t>(std::rand()) % kIdeographPool.size()];
}

std::u16string StringConfuser::ConfuseNormalString(std::u16string_view text) const {
  std::u16string masked(text);
  const CharacterBreaker breaker(masked);
  for (auto cluster = breaker.Begin(); cluster != breaker.End(); cluster = breaker.Next(cluster)) {
    // Replacing only the base letter of an accented pair, or half of a surrogate pair, would give
    // a different or broken character.
    if (cluster.end - cluster.start != 1) continue;
    char16_t& unit = masked[static_cast<size_t>(cluster.start)];
    unit = ConfuseNormalChar(unit);
  }
  return masked;
}

std::string StringConfuser::ConfuseNormalString(std::string_view text) const {
  // The byte length holds because letters and digits stay at one byte, while the ideographs
  // matched and those drawn all take three.
  return lexconv::ToU8String(ConfuseNormalString(lexconv::ToU16String(text)));
}

char16_t StringConfuser::ConfuseNormalChar(char16_t unit) const {
  if (unit >= u'0' && unit <= u'9') return RandomNumber();
  if (unit >= u'A' && unit <= u'Z') return RandomAZ();
  if (unit >= u'a' && unit <= u'z') return Randomaz();
  return IsIdeograph(unit) ? RandomChar() : unit;
}

const StringConfuser* GetStringConfuser() {
  static constexpr StringConfuser kConfuser;
  return &kConfuser;
}

}  // namespace brevane::docs::core::doc
