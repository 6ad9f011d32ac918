// XML bytes as a sequence of start, character and end events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "collab/ooxml/tree/attributes.h"
#include "collab/ooxml/xmlns/namespace_map.h"

namespace brevane::docs::ooxml::importer {

enum class EventType : uint8_t { kStart = 0, kCharacter = 1, kEnd = 2 };

struct XmlEvent {
  EventType type = EventType::kStart;
  // The qualified name as written, or the characters with their references replaced. UTF-8.
  // Lasts as long as the event.
  std::string_view text;
  // Of a start event only. The map is the one in force at the element, its own declarations
  // included; the pointer lasts as long as the stream.
  Attributes attributes;
  const NamespaceMapPtr* namespace_map = nullptr;
};

// Parses a step at a time, when the consumer runs out of events, so that memory does not grow with
// the part. The events do not depend on how the source cuts its bytes: all the characters between
// two tags are one event, and everything before a failure is delivered before the failure shows.
//
// Prefixes are not resolved, external entities are never read, and attributes that a DTD defaults
// are left out. Input that ends between two tokens, or inside a tag, a character or a CDATA
// section, is no error, only a logged warning, even when elements are open or there were none: see
// complete(). What stood before the token that it cuts is delivered.
class EventStream {
 public:
  // Reads nothing yet, and never closes the source. The stream of a part that it is told the name
  // of warns where the part's byte-order mark overrules the encoding that it declares, naming the
  // part; one that is not told it (a look ahead at a part that is read again, a fragment) is
  // silent about it.
  explicit EventStream(nio::Source source, std::string_view part = {});
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;
  ~EventStream();

  // Whether the events are used up, by the end of the input or by a failure.
  bool Empty() { return AtLimit() || (next_ == queued_ && !ParseMore()); }
  // Both require that Empty() was false. The event lasts until the next call of Empty().
  const XmlEvent& Front() const { return events_[next_]; }
  void Pop() { ++next_; }

  // Looking ahead: RestoreConsumedEvents puts back all events popped since KeepConsumedEvents.
  void KeepConsumedEvents() { kept_from_ = next_; }
  void RestoreConsumedEvents();
  // Ends the looking ahead, leaving the events popped since KeepConsumedEvents popped.
  void DropConsumedEvents() { kept_from_ = kNothingKept; }

  // Ends the events once `count` of them have been popped, as though the input stopped there with
  // no failure and whole: for a part that is read only up to a point.
  void EndAfter(uint64_t count) { limit_ = count; }
  // Whether the events ended at that count.
  bool AtLimit() const { return popped_before_ + next_ >= limit_; }
  // Once Empty() is true: the source's error, or the parser's with Expat's code and text. Input
  // beyond one of our limits has the code of XML_ERROR_ABORTED.
  ErrorRef error() const;
  // Once Empty() is true: whether there was a root element, and it ended.
  bool complete() const;

  // How far the parser has read, which is ahead of the events.
  uint64_t CurrentLineNumber() const;

 private:
  class Parser;
  static constexpr size_t kNothingKept = SIZE_MAX;

  // Returns whether it queued anything.
  bool ParseMore();
  XmlEvent& Queue(EventType type);

  // The slots are reused from step to step, and their attributes' strings with them; the texts lie
  // in one block of the parser's.
  std::vector<XmlEvent> events_;
  size_t next_ = 0;
  size_t queued_ = 0;
  size_t kept_from_ = kNothingKept;
  // The events popped in the steps before the current one, and EndAfter's count.
  uint64_t popped_before_ = 0;
  uint64_t limit_ = UINT64_MAX;
  std::unique_ptr<Parser> parser_;
};

// Whether `error`, a stream's, says that the input is no well-formed XML: not that it reached one
// of the limits, nor that its source could not be read.
bool IsMalformedXml(const Error& error);

}  // namespace brevane::docs::ooxml::importer
