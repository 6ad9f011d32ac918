// What a document state tells its error listeners: a failure that reached it from storage or from
// an importer, with the level at which a host should take it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/docs/docs.h"

namespace brevane::docs::core {

enum class DocsErrorLevel : int32_t { kNone = 0, kLow = 1, kMiddle = 2, kHigh = 3, kFatal = 4 };

// 1 for 16006; 3 for 16009 to 16014, 16019 and 16025; 4 for 16018 and 16021; 0 for any other.
DocsErrorLevel MapLevelWithErrorCode(int32_t code);

// The base of what an error event carries besides its error.
struct ExtraMsg {
  virtual ~ExtraMsg() = default;
};

// Which operations that the feature set forbids were met, each text once.
struct FeatureSetExtraMsg final : ExtraMsg {
  FeatureSetExtraMsg(int32_t kind, std::vector<std::string> features)
      : kind(kind), features(std::move(features)) {}
  int32_t kind = 0;
  std::vector<std::string> features;
};

struct StateExtraMsg final : ExtraMsg {
  StateExtraMsg(int32_t kind, DocsType docs_type, int32_t revision)
      : kind(kind), docs_type(docs_type), revision(revision) {}
  int32_t kind = 0;
  DocsType docs_type = DocsType::kWord;
  int32_t revision = -1;
};

// The document needs the fix whose id this is; a host repairs it with DocState::FixDocument(id).
struct DocumentFixMsg final : ExtraMsg {
  DocumentFixMsg(int32_t kind, std::string id) : kind(kind), id(std::move(id)) {}
  int32_t kind = 0;
  std::string id;
};

struct DocsErrorEvent {
  DocsErrorEvent(ErrorOr<void> failure, std::shared_ptr<ExtraMsg> extra_msg)
      : level(MapLevelWithErrorCode(failure.code())),
        error(std::move(failure)),
        cause(error.error && error.error->cause ? ErrorOr<void>(error.error->cause.Clone())
                                                : ErrorOr<void>()),
        extra(std::move(extra_msg)) {}

  DocsErrorLevel level;
  ErrorOr<void> error;
  ErrorOr<void> cause;              // a copy of the error's cause; success when it has none
  std::shared_ptr<ExtraMsg> extra;  // may be null
};

}  // namespace brevane::docs::core
