#include "collab/ooxml/reader/event_stream.h"

// Expat declares its protection against entity expansion only when told that it was built with it.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/reader/namespace_scopes.h"

namespace brevane::docs::ooxml::importer {
namespace {

constexpr Logger kLog{"xml parse"};

// Small enough for the events of a step to stay in the processor's cache.
constexpr int64_t kFirstStepSize = 16 << 10;
constexpr int64_t kLargestStepSize = 256 << 20;
// Enough for the texts of a first step.
constexpr size_t kFirstTextsCapacity = 32 << 10;

constexpr ErrorConst kTooDeepError{XML_ERROR_ABORTED, "elements are nested too deeply"};
constexpr ErrorConst kTooManyNamespacesError{XML_ERROR_ABORTED, "too many namespace declarations"};

}  // namespace

// Feeds Expat from the source and queues in the stream what Expat reports.
class EventStream::Parser {
 public:
  static constexpr size_t kNoCharacters = SIZE_MAX;

  Parser(EventStream& stream, nio::Source source);

  // Reads and parses `size` bytes, or all that are left.
  void Step(int64_t size);

  // Once the queue is used up: drops the texts of its events, keeping characters not yet queued.
  void ForgetTexts();

  bool finished() const { return finished_; }
  bool complete() const { return complete_; }
  const ErrorRef& error() const { return error_; }
  uint64_t line() const { return XML_GetCurrentLineNumber(expat_.get()); }

 private:
  // Fills `input_`. EndOfFileError when the source ends first.
  ErrorRef Read(int64_t size);
  void Parse(bool is_final);
  void Abort(const ErrorConst& error);

  void OnStart(const char* name, const char** attributes);
  void OnEnd(const char* name);
  void OnCharacters(const char* text, size_t size);
  void QueueCharacters();

  // Room for `size` more bytes at the end of the texts.
  char* Extend(size_t size);
  // Moves the texts to a block with room for `size` more bytes, and the queued events' views with
  // them.
  void Grow(size_t size);
  std::string_view Keep(std::string_view text);

  EventStream& stream_;
  nio::Source source_;
  nio::Buffer input_;
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> expat_;
  NamespaceScopes scopes_;
  // The texts of the queued events, end to end, then the characters since the last tag.
  std::unique_ptr<char[]> texts_;
  size_t texts_size_ = 0;
  size_t texts_capacity_ = 0;
  size_t characters_from_ = kNoCharacters;
  ErrorRef error_;
  bool finished_ = false;
  bool complete_ = false;
};

EventStream::Parser::Parser(EventStream& stream, nio::Source source)
    : stream_(stream),
      source_(std::move(source)),
      expat_(XML_ParserCreate(nullptr), &XML_ParserFree) {
  if (!expat_) throw std::bad_alloc();
  XML_SetUserData(expat_.get(), this);
  XML_SetElementHandler(
      expat_.get(),
      [](void* self, const char* name, const char** attributes) {
        static_cast<Parser*>(self)->OnStart(name, attributes);
      },
      [](void* self, const char* name) { static_cast<Parser*>(self)->OnEnd(name); });
  XML_SetCharacterDataHandler(expat_.get(), [](void* self, const char* text, int size) {
    static_cast<Parser*>(self)->OnCharacters(text, static_cast<size_t>(size));
  });
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(expat_.get(),
                                                           limits::kMaxXmlEntityAmplification);
}

void EventStream::Parser::Step(int64_t size) {
  ErrorRef read = Read(size);
  const bool at_end = read.code() == EndOfFileError.code;
  Parse(at_end);
  // A damaged source explains whatever the parser made of its bytes.
  if (!read.ok() && !at_end) error_ = std::move(read);
  finished_ = at_end || !error_.ok();
  if (finished_) QueueCharacters();
}

ErrorRef EventStream::Parser::Read(int64_t size) {
  while (input_.Size() < size) RETURN_IF_ERROR(source_.Read(input_, size - input_.Size()));
  return {};
}

void EventStream::Parser::Parse(bool is_final) {
  const int size = static_cast<int>(input_.Size());
  // Even for no bytes: Expat refuses to parse before it has had a buffer.
  if (void* bytes = XML_GetBuffer(expat_.get(), std::max(size, 1))) {
    input_.Read(bytes, size);
    if (XML_ParseBuffer(expat_.get(), size, is_final) == XML_STATUS_OK) return;
  }
  const XML_Error code = XML_GetErrorCode(expat_.get());
  if (code == XML_ERROR_NO_ELEMENTS) {
    kLog.W("XML_ERROR_NO_ELEMENTS");
  } else if (error_.ok()) {
    error_ = MakeError(code, XML_ErrorString(code));
  }
}

void EventStream::Parser::Abort(const ErrorConst& error) {
  error_ = error();
  // A stopped parser would still report the end of an empty element.
  XML_SetElementHandler(expat_.get(), nullptr, nullptr);
  XML_StopParser(expat_.get(), /*resumable=*/XML_FALSE);
}

void EventStream::Parser::OnStart(const char* name, const char** attributes) {
  if (scopes_.depth() == limits::kMaxXmlDepth) return Abort(kTooDeepError);
  QueueCharacters();
  const std::string_view kept_name = Keep(name);
  XmlEvent& event = stream_.Queue(EventType::kStart);
  event.text = kept_name;
  event.attributes.clear();
  const int specified = *attributes ? XML_GetSpecifiedAttributeCount(expat_.get()) : 0;
  for (int i = 0; i < specified; i += 2) {
    const std::string_view attribute = attributes[i];
    if (const std::optional<std::string_view> prefix = XmlnsAttrPrefix(attribute)) {
      scopes_.Declare(*prefix, attributes[i + 1]);
    } else {
      event.attributes.Append(attribute, attributes[i + 1]);  // Expat refuses duplicates.
    }
  }
  event.namespace_map = scopes_.OpenElement();
  if (!event.namespace_map) {
    --stream_.queued_;
    Abort(kTooManyNamespacesError);
  }
}

void EventStream::Parser::OnEnd(const char* name) {
  QueueCharacters();
  const std::string_view kept_name = Keep(name);
  stream_.Queue(EventType::kEnd).text = kept_name;
  scopes_.CloseElement();
  complete_ = scopes_.depth() == 0;
}

void EventStream::Parser::OnCharacters(const char* text, size_t size) {
  if (characters_from_ == kNoCharacters) characters_from_ = texts_size_;
  std::memcpy(Extend(size), text, size);
}

void EventStream::Parser::QueueCharacters() {
  if (characters_from_ == kNoCharacters) return;
  const std::string_view characters(texts_.get() + characters_from_,
                                    texts_size_ - characters_from_);
  characters_from_ = kNoCharacters;
  stream_.Queue(EventType::kCharacter).text = characters;
}

void EventStream::Parser::ForgetTexts() {
  if (characters_from_ == kNoCharacters) {
    texts_size_ = 0;
    return;
  }
  texts_size_ -= characters_from_;
  std::memmove(texts_.get(), texts_.get() + characters_from_, texts_size_);
  characters_from_ = 0;
}

char* EventStream::Parser::Extend(size_t size) {
  if (size > texts_capacity_ - texts_size_) [[unlikely]]
    Grow(size);
  char* const end = texts_.get() + texts_size_;
  texts_size_ += size;
  return end;
}

void EventStream::Parser::Grow(size_t size) {
  const size_t capacity = std::max({kFirstTextsCapacity, 2 * texts_capacity_, texts_size_ + size});
  auto texts = std::make_unique_for_overwrite<char[]>(capacity);
  if (texts_size_ > 0) std::memcpy(texts.get(), texts_.get(), texts_size_);
  for (size_t i = 0; i < stream_.queued_; ++i) {
    std::string_view& text = stream_.events_[i].text;
    text = {texts.get() + (text.data() - texts_.get()), text.size()};
  }
  texts_ = std::move(texts);
  texts_capacity_ = capacity;
}

std::string_view EventStream::Parser::Keep(std::string_view text) {
  char* const kept = Extend(text.size());
  std::memcpy(kept, text.data(), text.size());
  return {kept, text.size()};
}

EventStream::EventStream(nio::Source source)
    : parser_(std::make_unique<Parser>(*this, std::move(source))) {}

EventStream::~EventStream() = default;

void EventStream::RestoreConsumedEvents() {
  if (kept_from_ != kNothingKept) next_ = std::exchange(kept_from_, kNothingKept);
}

ErrorRef EventStream::error() const {
  return next_ == queued_ && !AtLimit() ? parser_->error().Clone() : ErrorRef();
}

bool EventStream::complete() const { return AtLimit() || parser_->complete(); }

uint64_t EventStream::CurrentLineNumber() const { return parser_->line(); }

bool EventStream::ParseMore() {
  if (kept_from_ == kNothingKept) {
    popped_before_ += next_;
    next_ = queued_ = 0;
    parser_->ForgetTexts();
  }
  // Expat scans an unfinished token again at every step, so the steps grow while nothing comes of
  // them; otherwise a huge attribute would take quadratic time.
  for (int64_t size = kFirstStepSize; next_ == queued_ && !parser_->finished();
       size = std::min(2 * size, kLargestStepSize)) {
    parser_->Step(size);
  }
  return next_ < queued_;
}

XmlEvent& EventStream::Queue(EventType type) {
  if (queued_ == events_.size()) events_.emplace_back();
  XmlEvent& event = events_[queued_++];
  event.type = type;
  return event;
}

}  // namespace brevane::docs::ooxml::importer
