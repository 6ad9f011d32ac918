#include "collab/core/base/grapheme/character_breaker.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <atomic>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLogger("ICU");

// Units that never join their neighbours, CR LF aside: all before the combining marks, and Han.
constexpr bool StandsAlone(char16_t unit) {
  return unit < 0x0300 || (unit >= 0x4E00 && unit <= 0x9FFF);
}

// Opening an iterator costs far more than setting its text, so each thread keeps one.
class SharedIterator {
 public:
  SharedIterator() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_.adoptInstead(ubrk_open(UBRK_CHARACTER, nullptr, nullptr, 0, &status));
    if (iterator_.isNull()) {
      kLogger.W("ICU BreakIterator is not loaded in CharacterBreaker. Error Code: {}",
                static_cast<int>(status));
    }
  }

  // Sets the iterator to `text`, unless `binding` shows that it still is.
  UBreakIterator* Bind(std::u16string_view text, uint64_t& binding) {
    // Process-wide, since a breaker may move from one thread to another.
    static std::atomic<uint64_t> last_binding = 0;
    if (iterator_.isNull()) return nullptr;
    if (binding == 0 || binding != binding_) {
      if (!SetText(text)) return nullptr;
      binding = binding_ = ++last_binding;
    }
    return iterator_.getAlias();
  }

 private:
  bool SetText(std::u16string_view text) {
    binding_ = 0;
    UErrorCode status = U_ZERO_ERROR;
    UText handle = UTEXT_INITIALIZER;
    utext_openUChars(&handle, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) {
      kLogger.E("ICU UText load error in CharacterBreaker. Error Code: {}",
                static_cast<int>(status));
      return false;
    }
    ubrk_setUText(iterator_.getAlias(), &handle, &status);  // Copies the handle, not the text.
    utext_close(&handle);
    if (U_FAILURE(status)) {
      kLogger.E("ICU BreakIterator set text error in CharacterBreaker. Error Code: {}",
                static_cast<int>(status));
    }
    return U_SUCCESS(status);
  }

  icu::LocalUBreakIteratorPointer iterator_;
  uint64_t binding_ = 0;
};

}  // namespace

CharacterBreaker::CharacterBreaker(std::u16string text) : text_(std::move(text)) {}

bool CharacterBreaker::IsBoundary(int64_t pos) const {
  if (pos <= 0 || pos >= size()) return pos == 0 || pos == size();
  if (StandsAlone(text_[pos - 1]) && StandsAlone(text_[pos])) return true;
  if (UBreakIterator* icu = Icu()) return ubrk_isBoundary(icu, static_cast<int32_t>(pos));
  return !FollowsHighSurrogate(pos);
}

int64_t CharacterBreaker::FindUpper(int64_t pos) const {
  if (pos < 0) return 0;
  if (pos >= size()) return -1;
  int64_t upper = pos + 1;
  if (upper == size() || IsPlainBoundary(upper)) return upper;
  if (UBreakIterator* icu = Icu()) return ubrk_following(icu, static_cast<int32_t>(pos));
  while (upper < size() && FollowsHighSurrogate(upper)) ++upper;
  return upper;
}

int64_t CharacterBreaker::FindLower(int64_t pos) const {
  if (pos <= 0) return -1;
  if (pos > size()) return size();
  int64_t lower = pos - 1;
  if (lower == 0 || IsPlainBoundary(lower)) return lower;
  if (UBreakIterator* icu = Icu()) {
    // Inside a surrogate pair ICU searches from the pair's start, and so can pass one boundary.
    const int32_t preceding = ubrk_preceding(icu, static_cast<int32_t>(pos));
    if (preceding < 0) return 0;
    const int32_t next = ubrk_next(icu);
    return next < pos ? next : preceding;
  }
  while (lower > 0 && FollowsHighSurrogate(lower)) --lower;
  return lower;
}

std::u16string_view CharacterBreaker::Front() const { return SubstringView(0, FindUpper(0)); }

std::u16string_view CharacterBreaker::Back() const { return SubstringView(FindLower(size()), -1); }

std::u16string_view CharacterBreaker::SubstringView(int64_t index, int64_t length) const {
  if (index < 0 || index >= size()) return {};
  const std::u16string_view rest = std::u16string_view(text_).substr(index);
  return rest.substr(0, length < 0 ? rest.find(u'\0') : static_cast<size_t>(length));
}

std::u16string_view CharacterBreaker::Substr(const Iterator& first, const Iterator& last) const {
  return SubstringView(first.start, last.start - first.start);
}

CharacterBreaker::Iterator CharacterBreaker::ClusterFrom(int64_t start) const {
  if (start < 0 || start >= size()) return End();
  return {.text = text_, .start = start, .end = FindUpper(start)};
}

bool CharacterBreaker::IsPlainBoundary(int64_t pos) const {
  const char16_t before = text_[pos - 1];
  const char16_t after = text_[pos];
  return StandsAlone(before) && StandsAlone(after) && !(before == u'\r' && after == u'\n');
}

bool CharacterBreaker::FollowsHighSurrogate(int64_t pos) const {
  return lexconv::IsHighSurrogate(text_[pos - 1]);
}

UBreakIterator* CharacterBreaker::Icu() const {
  thread_local SharedIterator iterator;
  return iterator.Bind(text_, binding_);
}

}  // namespace brevane::docs::core
