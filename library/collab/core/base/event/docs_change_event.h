#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/base/command/pb/meta.pb.h"
#include "collab/core/base/docs/docs.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_meta.h"

namespace brevane::docs::core {

enum class DocsChangeEventType : int32_t {
  kContentChange = 1,
  kResourceChange = 2,
  kMetaChange = 3,
  kDefaultStyleChange = 4,
  kImportFinish = 5,
  kReadyShow = 9,
  kImportFailed = 10,
  kServerRevisionChange = 11,
};

// What a document's state tells its listeners. Each kind of document derives its own details.
struct DocsChangeEvent {
  explicit DocsChangeEvent(DocsChangeEventType type) : type(type) {}
  virtual ~DocsChangeEvent() = default;

  DocsChangeEventType type;
  DocsType docs_type = DocsType::kWord;
  std::shared_ptr<Docs> docs;  // a clone taken when the event was built; may be null

  // Of the command that caused the event.
  bool is_local = true;       // it was run here, and did not come from the server
  bool is_persistent = true;  // it is neither temporary nor a deletion of text
  int32_t from_history = 0;   // 1 if it came from the undo or redo stack
  base::command::pb::CommandLogicType command_logic_type = base::command::pb::Normal;
  std::string submit_id;
  int32_t revision = -1;  // its server revision, if it has one

  // Of a resource change.
  bool has_local_resource = false;  // the state still holds temporary local commands
  std::vector<ResourceMeta> resources;
  ResourceChangeType resource_change_type = {};

  DocsMetaChangeType meta_change_type = DocsMetaChangeType::kNone;
  ErrorRef error;  // why an import failed
};

}  // namespace brevane::docs::core
