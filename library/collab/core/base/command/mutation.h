#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace brevane::docs::core {

// One indivisible change to a document. Each document kind derives a base of its own, which says
// how its mutations are copied, checked and applied.
class Mutation {
 public:
  virtual ~Mutation() = default;

  // The mutation's number in the mutation enumeration of its document kind.
  virtual int32_t Type() const = 0;

  int32_t version() const { return version_; }
  void set_version(int32_t version) { version_ = version; }

 protected:
  Mutation() = default;
  Mutation(const Mutation&) = default;
  Mutation& operator=(const Mutation&) = default;

 private:
  int32_t version_ = 0;
};

// In the order of application.
using MutationList = std::vector<std::shared_ptr<Mutation>>;

}  // namespace brevane::docs::core
