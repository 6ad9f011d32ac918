#include "collab/ooxml/reader/event_stream.h"

// Expat declares its protection against entity expansion only when told that it was built with it.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "bedrock/charset/encoding_labels.h"
#include "bedrock/charset/lead_byte_decoder.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/reader/namespace_scopes.h"
#include "collab/ooxml/reader/plain_markup.h"

namespace brevane::docs::ooxml::importer {
namespace {

constexpr Logger kLog{"xml parse"};

// Small enough for the events of a step to stay in the processor's cache.
constexpr int64_t kFirstStepSize = 16 << 10;
constexpr int64_t kLargestStepSize = 256 << 20;
// Enough for the texts of a first step.
constexpr size_t kFirstTextsCapacity = 32 << 10;
// A token of the plain form that is still unfinished after this many bytes is left to Expat, with
// the rest of the part, so that no token is scanned again and again.
constexpr size_t kLargestPlainToken = 1 << 20;

constexpr ErrorConst kTooDeepError{XML_ERROR_ABORTED, "elements are nested too deeply"};
constexpr ErrorConst kTooManyNamespacesError{XML_ERROR_ABORTED, "too many namespace declarations"};

// An encoding that the program knows and does not read, with Expat's code for it: that of an
// encoding it does not know, or for UTF-32, whose bytes it reads as UTF-16 or UTF-8, that of the
// token it cannot read there.
ErrorRef RefusedEncodingError(std::string_view name, XML_Error code = XML_ERROR_UNKNOWN_ENCODING) {
  return MakeError(
      code,
      Format("refused encoding \"{}\": its characters are not told by their first bytes", name));
}

// Whether `bytes` begin as a document in UTF-32 does, with its byte-order mark or with "<" (XML
// 1.0, appendix F). Expat takes such bytes for no XML at all, since it never reads the declaration.
bool BeginsAsUtf32(std::string_view bytes) {
  constexpr std::string_view kStarts[] = {
      {"\0\0\xFE\xFF", 4}, {"\xFF\xFE\0\0", 4}, {"\0\0\0<", 4}, {"<\0\0\0", 4}};
  return std::ranges::any_of(kStarts,
                             [bytes](std::string_view start) { return bytes.starts_with(start); });
}

}  // namespace

// Reads the source and queues in the stream what it holds: markup of the plain form (see
// plain_markup.h) straight off the bytes, and the rest through Expat, which reads the prolog and
// the root's start and end tags, and all of any part with a document type declaration or in another
// encoding than UTF-8. The handlers below queue the events of both alike.
//
// Expat never sees the plain markup, so it does not know the elements that the plain reading
// opened. Before the bytes of an element still open go to Expat, it is given those start tags
// again with the handlers mute, so that it matches their end tags as it would have.
class EventStream::Parser {
 public:
  static constexpr size_t kNoCharacters = SIZE_MAX;

  Parser(EventStream& stream, nio::Source source, std::string_view part);

  // Reads and parses `size` bytes, or all that are left.
  void Step(int64_t size);

  // Once the queue is used up: drops the texts of its events, keeping characters not yet queued.
  void ForgetTexts();

  bool finished() const { return finished_; }
  bool complete() const { return complete_; }
  const ErrorRef& error() const { return error_; }
  uint64_t line() const { return XML_GetCurrentLineNumber(expat_.get()) + plain_lines_; }

 private:
  enum class Reading : uint8_t {
    kProlog,   // Up to the root's start tag, which Expat reads.
    kContent,  // The root's content: plain markup here, the rest through Expat.
    kExpat,    // All that is left, through Expat.
  };

  // Fills `input_`. EndOfFileError when the source ends first.
  ErrorRef Read(int64_t size);
  // Reads what it can of `bytes_`, keeping an unfinished token for the next call; `last` reads
  // everything, and `is_final` tells Expat that the input ends there.
  void Consume(bool is_final, bool last);
  // Reads plain markup from `bytes_[at]` up to what is not of the plain form (kOther) or is
  // unfinished (kMore), and answers where that begins.
  size_t ReadPlain(size_t at, markup::Scan& stop);
  // Gives Expat the next `size` bytes, which `fill` copies to where it points.
  template <typename Fill>
  void Parse(size_t size, bool is_final, const Fill& fill);
  void Parse(std::string_view bytes, bool is_final);
  // Gives Expat the start tags of the elements that the plain reading opened and that are open.
  void Reopen();
  void Abort(const ErrorConst& error);

  // Gives Expat the characters of an encoding that it does not know itself, where it reads them
  // by their first bytes (charset::LeadByteDecoder); answers false for any other, which it names.
  bool OnUnknownEncoding(const char* name, XML_Encoding& encoding);
  void OnStart(const char* name, const char** attributes);
  // The start event of `name`, whose attributes follow; null when the parse is stopped instead.
  XmlEvent* BeginStart(std::string_view name);
  void AddAttribute(XmlEvent& event, std::string_view name, std::string_view value);
  void EndStart();
  void OnEnd(std::string_view name);
  void OnCharacters(std::string_view text);
  void QueueCharacters();

  // Room for `size` more bytes at the end of the texts.
  char* Extend(size_t size);
  // Moves the texts to a block with room for `size` more bytes, and the queued events' views with
  // them.
  void Grow(size_t size);
  std::string_view Keep(std::string_view text);

  EventStream& stream_;
  nio::Source source_;
  // The name of the part, for the warnings of its encoding; empty where none is told.
  std::string part_;
  nio::Buffer input_;
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> expat_;
  NamespaceScopes scopes_;
  // The bytes read and not yet consumed.
  std::string bytes_;
  Reading reading_ = Reading::kProlog;
  // The names of the elements that the plain reading opened and Expat does not know, outermost
  // first, end to end, and their sizes.
  std::string plain_open_;
  std::vector<size_t> plain_open_sizes_;
  markup::StartTag tag_;
  // The line ends in the bytes that Expat did not see.
  uint64_t plain_lines_ = 0;
  // While Expat is given start tags again.
  bool mute_ = false;
  // Whether Expat has been told the encoding of the part, where it would refuse the declared one.
  bool encoding_chosen_ = false;
  // The encoding that the part declares and that is not read, for the message.
  std::string refused_encoding_;
  // The reading of an encoding that Expat does not know itself, which its table points to.
  std::optional<charset::LeadByteDecoder> decoder_;
  // The texts of the queued events, end to end, then the characters since the last tag.
  std::unique_ptr<char[]> texts_;
  size_t texts_size_ = 0;
  size_t texts_capacity_ = 0;
  size_t characters_from_ = kNoCharacters;
  ErrorRef error_;
  bool finished_ = false;
  bool complete_ = false;
};

EventStream::Parser::Parser(EventStream& stream, nio::Source source, std::string_view part)
    : stream_(stream),
      source_(std::move(source)),
      part_(part),
      expat_(XML_ParserCreate(nullptr), &XML_ParserFree) {
  if (!expat_) throw std::bad_alloc();
  XML_SetUserData(expat_.get(), this);
  XML_SetElementHandler(
      expat_.get(),
      [](void* self, const char* name, const char** attributes) {
        static_cast<Parser*>(self)->OnStart(name, attributes);
      },
      [](void* self, const char* name) {
        auto& parser = *static_cast<Parser*>(self);
        if (!parser.mute_) parser.OnEnd(name);
      });
  XML_SetCharacterDataHandler(expat_.get(), [](void* self, const char* text, int size) {
    static_cast<Parser*>(self)->OnCharacters({text, static_cast<size_t>(size)});
  });
  XML_SetUnknownEncodingHandler(
      expat_.get(),
      [](void* self, const char* name, XML_Encoding* encoding) -> int {
        return static_cast<Parser*>(self)->OnUnknownEncoding(name, *encoding) ? XML_STATUS_OK
                                                                              : XML_STATUS_ERROR;
      },
      this);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(expat_.get(),
                                                           limits::kMaxXmlEntityAmplification);
}

void EventStream::Parser::Step(int64_t size) {
  ErrorRef read = Read(size);
  const bool at_end = read.code() == EndOfFileError.code;
  const auto input_size = static_cast<size_t>(input_.Size());
  // Once all that is left goes to Expat, the input goes there straight.
  if (reading_ == Reading::kExpat && bytes_.empty()) {
    Parse(input_size, at_end, [this](char* to) { input_.Read(to, input_.Size()); });
  } else {
    const size_t before = bytes_.size();
    bytes_.resize(before + input_size);
    input_.Read(bytes_.data() + before, input_.Size());
    Consume(at_end, !read.ok());
  }
  // A damaged source explains whatever the parser made of its bytes.
  if (!read.ok() && !at_end) error_ = std::move(read);
  finished_ = at_end || !error_.ok();
  if (finished_) QueueCharacters();
}

ErrorRef EventStream::Parser::Read(int64_t size) {
  while (input_.Size() < size) RETURN_IF_ERROR(source_.Read(input_, size - input_.Size()));
  return {};
}

void EventStream::Parser::Consume(bool is_final, bool last) {
  using markup::Scan;
  const std::string_view bytes = bytes_;
  size_t at = 0;
  if (reading_ == Reading::kProlog && BeginsAsUtf32(bytes)) {
    error_ = RefusedEncodingError("UTF-32", XML_ERROR_INVALID_TOKEN);
    return;
  }
  // Before Expat has seen a byte: the first step holds the declaration.
  if (reading_ == Reading::kProlog && !encoding_chosen_) {
    encoding_chosen_ = true;
    const char* encoding = markup::ReadingEncoding(bytes);
    if (encoding != nullptr) XML_SetEncoding(expat_.get(), encoding);
    // A mark that overrules the declaration tells the encoding read.
    if (!part_.empty()) {
      if (const std::string overruled = markup::OverruledEncoding(bytes); !overruled.empty()) {
        kLog.W(
            "part {} begins with the byte-order mark of {} and declares \"{}\": it is read as {}, "
            "as the mark tells",
            part_, encoding, overruled, encoding);
      }
    }
  }
  while (error_.ok() && reading_ != Reading::kExpat) {
    Scan scan = Scan::kOther;
    size_t end = 0;
    if (reading_ == Reading::kProlog) {
      scan = markup::FindRootStartEnd(bytes, end);
      if (scan == Scan::kRead) {
        Parse(bytes.substr(0, end), /*is_final=*/false);
        at = end;
        reading_ = scopes_.depth() == 1 ? Reading::kContent : Reading::kExpat;
        continue;
      }
    } else {
      at = ReadPlain(at, scan);
      if (!error_.ok()) return;
      if (scan == Scan::kOther) {
        scan = markup::FindMarkupEnd(bytes, at, end);
        if (scan == Scan::kRead) {
          Reopen();
          Parse(bytes.substr(at, end - at), /*is_final=*/false);
          at = end;
          // Past the root, whatever follows is Expat's to judge.
          if (scopes_.depth() == 0) reading_ = Reading::kExpat;
          continue;
        }
      }
    }
    if (scan == Scan::kOther || bytes.size() - at > kLargestPlainToken) reading_ = Reading::kExpat;
    break;
  }
  if (error_.ok() && (last || reading_ == Reading::kExpat)) {
    Reopen();
    Parse(bytes.substr(at), is_final);
    at = bytes.size();
  }
  bytes_.erase(0, at);
}

size_t EventStream::Parser::ReadPlain(size_t at, markup::Scan& stop) {
  using markup::Scan;
  const std::string_view bytes = bytes_;
  while (at < bytes.size()) {
    size_t next = at;
    uint64_t lines = 0;
    Scan scan = Scan::kMore;
    if (bytes[at] != '<') {
      std::string_view text;
      bool replaced = false;
      scan = markup::ReadCharacters(bytes, next, text, replaced, lines);
      if (scan == Scan::kRead) {
        if (replaced) {
          markup::Replace(text, [this](std::string_view piece) { OnCharacters(piece); });
        } else {
          OnCharacters(text);
        }
      }
    } else if (bytes.size() - at < 2) {
      scan = Scan::kMore;
    } else if (bytes[at + 1] == '/') {
      std::string_view name;
      scan = markup::ReadEndTag(bytes, next, name, lines);
      // An element that Expat opened is Expat's to close, and a wrong name Expat's to report.
      const size_t size = plain_open_sizes_.empty() ? 0 : plain_open_sizes_.back();
      if (scan == Scan::kRead &&
          (size == 0 || std::string_view(plain_open_).substr(plain_open_.size() - size) != name)) {
        scan = Scan::kOther;
      }
      if (scan == Scan::kRead) {
        plain_open_.resize(plain_open_.size() - size);
        plain_open_sizes_.pop_back();
        OnEnd(name);
      }
    } else {
      scan = markup::ReadStartTag(bytes, next, tag_, lines);
      if (scan == Scan::kRead) {
        XmlEvent* const event = BeginStart(tag_.name);
        if (event == nullptr) return at;
        for (const Attribute& attribute : tag_.attributes) {
          AddAttribute(*event, attribute.name, attribute.value);
        }
        EndStart();
        if (!error_.ok()) return at;
        if (tag_.empty) {
          OnEnd(tag_.name);
        } else {
          plain_open_.append(tag_.name);
          plain_open_sizes_.push_back(tag_.name.size());
        }
      }
    }
    if (scan != Scan::kRead) {
      stop = scan;
      return at;
    }
    plain_lines_ += lines;
    at = next;
  }
  stop = Scan::kMore;
  return at;
}

void EventStream::Parser::Reopen() {
  if (plain_open_sizes_.empty()) return;
  std::string tags;
  size_t from = 0;
  for (const size_t size : plain_open_sizes_) {
    tags.append(1, '<').append(plain_open_, from, size).append(1, '>');
    from += size;
  }
  plain_open_.clear();
  plain_open_sizes_.clear();
  mute_ = true;
  Parse(tags, /*is_final=*/false);
  mute_ = false;
}

void EventStream::Parser::Parse(std::string_view bytes, bool is_final) {
  Parse(bytes.size(), is_final, [bytes](char* to) { std::memcpy(to, bytes.data(), bytes.size()); });
}

template <typename Fill>
void EventStream::Parser::Parse(size_t size, bool is_final, const Fill& fill) {
  const int length = static_cast<int>(size);
  // Even for no bytes: Expat refuses to parse before it has had a buffer.
  if (void* buffer = XML_GetBuffer(expat_.get(), std::max(length, 1))) {
    fill(static_cast<char*>(buffer));
    if (XML_ParseBuffer(expat_.get(), length, is_final) == XML_STATUS_OK) return;
  }
  const XML_Error code = XML_GetErrorCode(expat_.get());
  // Input that ends inside a tag, a character or a CDATA section ends as input that ends between
  // two tokens does: what came before it stands, and the elements open there are incomplete.
  const bool ends_inside_token =
      is_final && (code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR ||
                   code == XML_ERROR_UNCLOSED_CDATA_SECTION);
  if (code == XML_ERROR_NO_ELEMENTS || ends_inside_token) {
    kLog.W("{}", XML_ErrorString(code));
  } else if (error_.ok() && code == XML_ERROR_UNKNOWN_ENCODING) {
    // An encoding that is known but not read by its first bytes is refused, not unknown.
    error_ = charset::EncodingOfLabel(refused_encoding_).empty()
                 ? MakeError(code, Format("{} \"{}\"", XML_ErrorString(code), refused_encoding_))
                 : RefusedEncodingError(refused_encoding_);
  } else if (error_.ok()) {
    error_ = MakeError(code, XML_ErrorString(code));
  }
}

bool EventStream::Parser::OnUnknownEncoding(const char* name, XML_Encoding& encoding) {
  encoding.data = nullptr;
  encoding.convert = nullptr;
  encoding.release = nullptr;
  // Expat also refuses a table in which the characters of markup are not those of ASCII.
  refused_encoding_ = name;
  decoder_ = charset::LeadByteDecoder::Open(name);
  if (!decoder_) return false;
  std::ranges::copy(decoder_->lead_bytes(), encoding.map);
  encoding.data = &*decoder_;
  encoding.convert = [](void* decoder, const char* bytes) {
    return static_cast<const charset::LeadByteDecoder*>(decoder)->Decode(bytes);
  };
  return true;
}

void EventStream::Parser::Abort(const ErrorConst& error) {
  error_ = error();
  // A stopped parser would still report the end of an empty element.
  XML_SetElementHandler(expat_.get(), nullptr, nullptr);
  XML_StopParser(expat_.get(), /*resumable=*/XML_FALSE);
}

void EventStream::Parser::OnStart(const char* name, const char** attributes) {
  if (mute_) return;
  XmlEvent* const event = BeginStart(name);
  if (event == nullptr) return;
  const int specified = *attributes ? XML_GetSpecifiedAttributeCount(expat_.get()) : 0;
  for (int i = 0; i < specified; i += 2) AddAttribute(*event, attributes[i], attributes[i + 1]);
  EndStart();
}

XmlEvent* EventStream::Parser::BeginStart(std::string_view name) {
  if (scopes_.depth() == limits::kMaxXmlDepth) {
    Abort(kTooDeepError);
    return nullptr;
  }
  QueueCharacters();
  const std::string_view kept_name = Keep(name);
  XmlEvent& event = stream_.Queue(EventType::kStart);
  event.text = kept_name;
  event.attributes.clear();
  return &event;
}

void EventStream::Parser::AddAttribute(XmlEvent& event, std::string_view name,
                                       std::string_view value) {
  if (const std::optional<std::string_view> prefix = XmlnsAttrPrefix(name)) {
    scopes_.Declare(*prefix, value);
  } else {
    event.attributes.Append(name, value);  // Both readers refuse duplicates.
  }
}

void EventStream::Parser::EndStart() {
  XmlEvent& event = stream_.events_[stream_.queued_ - 1];
  event.namespace_map = scopes_.OpenElement();
  if (!event.namespace_map) {
    --stream_.queued_;
    Abort(kTooManyNamespacesError);
  }
}

void EventStream::Parser::OnEnd(std::string_view name) {
  QueueCharacters();
  const std::string_view kept_name = Keep(name);
  stream_.Queue(EventType::kEnd).text = kept_name;
  scopes_.CloseElement();
  complete_ = scopes_.depth() == 0;
}

void EventStream::Parser::OnCharacters(std::string_view text) {
  if (characters_from_ == kNoCharacters) characters_from_ = texts_size_;
  std::memcpy(Extend(text.size()), text.data(), text.size());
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

EventStream::EventStream(nio::Source source, std::string_view part)
    : parser_(std::make_unique<Parser>(*this, std::move(source), part)) {}

EventStream::~EventStream() = default;

void EventStream::RestoreConsumedEvents() {
  if (kept_from_ != kNothingKept) next_ = std::exchange(kept_from_, kNothingKept);
}

ErrorRef EventStream::error() const {
  return next_ == queued_ && !AtLimit() ? parser_->error().Clone() : ErrorRef();
}

bool EventStream::complete() const { return AtLimit() || parser_->complete(); }

bool IsMalformedXml(const Error& error) {
  const auto in = [&](XML_Error first, XML_Error last) {
    return error.code >= first && error.code <= last;
  };
  return in(XML_ERROR_SYNTAX, XML_ERROR_PUBLICID) ||
         in(XML_ERROR_RESERVED_PREFIX_XML, XML_ERROR_RESERVED_NAMESPACE_URI);
}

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
