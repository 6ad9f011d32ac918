/*
 * Tracks the position of each element and routes text and messages to the observer of the current
 * root scope. Text lengthens the innermost scope, and a closed scope adds its length to its
 * parent, so a new scope starts where its parent ends so far. Each root scope's observer has its
 * own stack of scopes, so switching root scopes leaves the outer positions as they were.
 */
#include "collab/ooxml/io/wordprocessing/importer/committer/document_committer.h"

#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/utf.h"

namespace brevane::docs::ooxml::importer::doc::committer {

void RootScopeObservers::PushRootScopeObserver(std::string_view name) {
  std::shared_ptr<ScopeObserver> observer = provider_(name);
  if (!observers_.empty()) observers_.back()->Pause();
  observers_.push_back(std::move(observer));
  observers_.back()->Start();
}

void RootScopeObservers::PopRootScopeObserver() {
  if (observers_.empty()) return;
  observers_.back()->Stop();
  observers_.pop_back();
  if (!observers_.empty()) observers_.back()->Resume();
}

void RootScopeObservers::Stop() {
  // Root scopes left open by a part that breaks off: each outer story is resumed before it flushes,
  // so that its commands land in its own story.
  while (!observers_.empty()) {
    observers_.back()->Stop();
    observers_.pop_back();
    if (!observers_.empty()) observers_.back()->Resume();
  }
}

ScopeObserver& DocumentCommitter::GetObserver() const {
  ScopeObserver* observer = root_scope_observers_->RootScopeObserver();
  // Fails once Stop or Abandon has emptied the stack.
  CHECK_NOT_NULL(observer);
  return *observer;
}

void DocumentCommitter::EnterScope(std::string_view name) {
  ScopeObserver& observer = GetObserver();
  std::vector<Scope>& scopes = observer.recorder().scopes;
  // Copied before push_back, which may move the scopes.
  const int64_t position = scopes.back().end;
  scopes.push_back({.name = name, .start = position, .end = position});
  observer.EnterScope(scopes.back());
}

void DocumentCommitter::LeaveScope() {
  ScopeObserver& observer = GetObserver();
  std::vector<Scope>& scopes = observer.recorder().scopes;
  // The first scope belongs to the observer itself and is never left here.
  CHECK_NOT_FALSE(scopes.size() > 1);
  const Scope left = scopes.back();
  scopes.pop_back();
  // A parent over [0,2) whose child covered [2,5) now ends at 5.
  scopes.back().end += left.range().length();
  observer.LeaveScope(left);
}

void DocumentCommitter::Subscribe(Observable& subscriber) {
  Scope& scope = GetRecorder().scopes.back();
  if (!scope.subscriber) scope.subscriber = &subscriber;
}

void DocumentCommitter::Submit(std::string_view name, MessagePtr message) {
  ScopeObserver& observer = GetObserver();
  // The message is still needed when this returns false, as it then goes to the subscriber.
  if (observer.OnMessage(name, message)) return;
  if (Observable* subscriber = observer.recorder().scopes.back().subscriber) {
    subscriber->Receive(name, std::move(message));
  }
}

void DocumentCommitter::SubmitText(std::u16string_view text) {
  ScopeObserver& observer = GetObserver();
  observer.recorder().scopes.back().end += static_cast<int64_t>(text.size());
  observer.OnText(text);
}

void DocumentCommitter::SubmitText(std::string_view utf8) {
  if (const auto text = lexconv::UtfConv<char16_t>(utf8)) SubmitText(*text);
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
