#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/io/wordprocessing/importer/committer/scope.h"

namespace brevane::docs::ooxml::importer::doc::committer {

// The stack of one committer's root scopes, the current one last.
class RootScopeObservers {
 public:
  // Makes the observer of the root scope `name`; never null.
  using ObserverProvider = std::function<std::shared_ptr<ScopeObserver>(std::string_view name)>;

  virtual ~RootScopeObservers() = default;

  // Pauses the current observer and starts a new one. Requires a provider.
  virtual void PushRootScopeObserver(std::string_view name);
  // Stops the current observer, if any, and resumes the one below.
  virtual void PopRootScopeObserver();
  void set_observer_provider(ObserverProvider provider) { provider_ = std::move(provider); }

  // Stops and drops all, innermost first, resuming each before it stops.
  void Stop();
  // Drops all without stopping them: what they still hold is never sent.
  void Abandon() { observers_.clear(); }

  // Null when there is none.
  ScopeObserver* RootScopeObserver() const {
    return observers_.empty() ? nullptr : observers_.back().get();
  }

 protected:
  std::vector<std::shared_ptr<ScopeObserver>> observers_;

 private:
  ObserverProvider provider_;
};

// One observer, which is never started, for all root scopes.
class SingleRootScopeObservers final : public RootScopeObservers {
 public:
  explicit SingleRootScopeObservers(std::shared_ptr<ScopeObserver> observer) {
    observers_.push_back(std::move(observer));
  }

  void PushRootScopeObserver(std::string_view name) override {}
  void PopRootScopeObserver() override {}
};

// Takes the results of all handlers of a word import. For each element a handler calls
//
//   (SwitchOwnRootScope), EnterScope, Subscribe, SubmitText..., LeaveScope, Submit,
//   AfterSubmitScope, (ResumeLastRootScope)
//
// so that a message goes into the enclosing scope and describes the scope that was left last.
// Everything but Start, Stop and Complete requires a root scope, which Stop and Complete end.
class DocumentCommitter {
 public:
  explicit DocumentCommitter(std::shared_ptr<RootScopeObservers> root_scope_observers)
      : root_scope_observers_(std::move(root_scope_observers)) {}

  // `name` must outlive the scope, as the names of the handlers and other constants do.
  void EnterScope(std::string_view name);
  // Requires a scope that EnterScope opened in the current root scope.
  void LeaveScope();
  void AfterSubmitScope() { GetObserver().AfterSubmitScope(); }

  // Makes `subscriber` hear the innermost scope until that is left. The first one stays.
  void Subscribe(Observable& subscriber);
  // Offers `message` to the observer, then to the innermost scope's subscriber; else drops it.
  void Submit(std::string_view name, MessagePtr message);

  // Writes into the innermost scope. Invalid UTF-8 counts as no text.
  void SubmitText(std::u16string_view text);
  void SubmitText(std::string_view utf8);
  void SubmitMark(char16_t place_holder) { SubmitText(std::u16string_view(&place_holder, 1)); }

  void SwitchOwnRootScope(std::string_view name) {
    root_scope_observers_->PushRootScopeObserver(name);
  }
  void ResumeLastRootScope() { root_scope_observers_->PopRootScopeObserver(); }

  ScopeObserver& GetObserver() const;
  ScopeRecorder& GetRecorder() const { return GetObserver().recorder(); }
  // The innermost scope. The reference lasts until a scope is entered or left.
  const Scope& current_scope() const { return GetRecorder().scopes.back(); }

  void Start() { running_ = true; }
  bool IsRunning() const { return running_; }
  // Both stop the observers, which flush what they hold.
  void Complete() { root_scope_observers_->Stop(); }
  void Stop() {
    Complete();
    running_ = false;
  }
  // For a part that broke off: the elements that it left open send nothing, and the committer
  // takes nothing more.
  void Abandon() { root_scope_observers_->Abandon(); }

 private:
  std::shared_ptr<RootScopeObservers> root_scope_observers_;
  bool running_ = false;
};

}  // namespace brevane::docs::ooxml::importer::doc::committer
