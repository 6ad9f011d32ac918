#pragma once

#include <memory>

namespace brevane::docs::core::designpattern {

// Receives events of type T.
template <typename T>
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void Notify(std::shared_ptr<T> event) = 0;
};

// Delivers events of type T to its listeners.
template <typename T>
class Subject {
 public:
  virtual ~Subject() = default;

  // Returns whether the listener was added.
  virtual bool Regist(std::shared_ptr<Listener<T>> listener) = 0;
  virtual void Notify(std::shared_ptr<T> event) = 0;
};

}  // namespace brevane::docs::core::designpattern
