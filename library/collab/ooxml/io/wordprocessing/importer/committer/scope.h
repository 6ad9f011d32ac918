// Where element handlers and the committer's observers meet: one scope for each open element.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/range/range.h"

namespace brevane::docs::ooxml::importer::doc::committer {

using MessagePtr = std::unique_ptr<google::protobuf::Message>;

// Takes `message` over if it is a `T`. Otherwise returns null and leaves it alone: a file can put
// any element under any other, so a name says nothing certain about the type.
template <typename T>
std::unique_ptr<T> TakeAs(MessagePtr& message) {
  if (dynamic_cast<T*>(message.get()) == nullptr) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(message.release()));
}

// Hears what is submitted into one scope, unless the root scope's observer takes it.
class Observable {
 public:
  virtual void Receive(std::string_view name, MessagePtr message) = 0;

 protected:
  ~Observable() = default;
};

// One open element. Positions count UTF-16 code units from the start of the root scope.
struct Scope {
  core::Int64Range range() const { return {start, end}; }

  std::string_view name;  // A constant.
  int64_t start = 0;
  int64_t end = 0;
  Observable* subscriber = nullptr;
};

inline constexpr std::string_view kRoot = "rootScope";

// The open scopes of one root scope, innermost last. The first is never left.
struct ScopeRecorder {
  std::vector<Scope> scopes = {Scope{.name = kRoot}};
};

// Observes one root scope: the story of a part, a sub-story, or a part without a story.
class ScopeObserver {
 public:
  virtual ~ScopeObserver() = default;

  // Text that was written into the innermost scope, whose `end` has moved past it already.
  virtual void OnText(std::u16string_view text) {}
  // A message that was submitted into the innermost scope. Returns whether it was the observer's;
  // if not, `message` must be left as it is, and goes on to the scope's subscriber.
  virtual bool OnMessage(std::string_view name, MessagePtr& message) = 0;

  // `scope` has just been pushed, or popped. The reference lasts for the call.
  virtual void EnterScope(const Scope& scope) {}
  virtual void LeaveScope(const Scope& scope) {}
  virtual void AfterSubmitScope() {}

  // Pause and Resume bracket the time in which another root scope lies on top of this one.
  virtual void Start() {}
  virtual void Stop() {}
  virtual void Pause() {}
  virtual void Resume() {}

  ScopeRecorder& recorder() { return recorder_; }
  const ScopeRecorder& recorder() const { return recorder_; }

 private:
  ScopeRecorder recorder_;
};

}  // namespace brevane::docs::ooxml::importer::doc::committer
