// Checks of word command lists: that their base lengths follow each other, and that they set no
// property that the document's feature set forbids.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/doc/command/verification/feature_set.h"

namespace brevane::docs::core {

// How the starting text length of a command list is found.
enum class ValidateCmdMode : int32_t {
  kStartFromKeyframe = 0,  // the list opens with the document's key frame
  kStartFromBaseLen = 1,   // the first mutation's base length; any non-zero value
};

struct CommandsValidatorResult {
  bool valid = true;
  std::shared_ptr<Command> command;  // The first command that failed; null when valid.
  std::string message;               // Empty when valid.
};

using CommandList = std::vector<std::shared_ptr<Command>>;

class CommandValidator {
 public:
  virtual ~CommandValidator() = default;
  virtual CommandsValidatorResult ValidateBaseLength(const CommandList& commands,
                                                     ValidateCmdMode mode) const = 0;
};

namespace feature {

// The outcome of verifying one command: success, or the refused command's type and error 11030.
struct VerifyResult {
  std::string command_type;
  ErrorRef status;
};

VerifyResult MakeSuccessResult();

class Verificator {
 public:
  virtual ~Verificator() = default;
  // Whether there is nothing to verify.
  virtual bool IsEmpty() const = 0;
  VerifyResult Verify(const std::shared_ptr<Command>& command,
                      const std::shared_ptr<Docs>& document) const {
    return VerifyInternal(command, document);
  }

 protected:
  virtual VerifyResult VerifyInternal(const std::shared_ptr<Command>& command,
                                      const std::shared_ptr<Docs>& document) const = 0;
};

}  // namespace feature
}  // namespace brevane::docs::core

namespace brevane::docs::core::doc {

inline constexpr ErrorConst kUnsupportedPropertyError{11030, "unsupported property"};

// Every text insertion and deletion of a word command list must carry, as its base length, the
// text length that everything before it leaves. Other mutations are neither checked nor counted.
class DocCommandValidor final : public CommandValidator {
 public:
  CommandsValidatorResult ValidateBaseLength(const CommandList& commands,
                                             ValidateCmdMode mode) const override;
};

// Walks `commands` from a text of `length` units; the first mismatch makes `result` invalid with
// "base_len not equal: {running length} != {base length}".
CommandsValidatorResult ValidateCommandList(const CommandList& commands,
                                            CommandsValidatorResult result, int64_t length);

// Refuses a command that modifies a property of a kind its feature set forbids (math and content
// controls). The document is not consulted.
class DocVerificator final : public feature::Verificator {
 public:
  DocVerificator(FeatureSetType type, std::optional<DocFeatureSet> feature_set);

  bool IsEmpty() const override { return feature_set_.empty(); }
  FeatureSetType type() const { return type_; }
  const DocFeatureSet& feature_set() const { return feature_set_; }

 protected:
  feature::VerifyResult VerifyInternal(const std::shared_ptr<Command>& command,
                                       const std::shared_ptr<Docs>& document) const override;

 private:
  FeatureSetType type_;
  DocFeatureSet feature_set_;
};

}  // namespace brevane::docs::core::doc
