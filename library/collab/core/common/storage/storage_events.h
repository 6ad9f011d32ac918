// What a document's storage and its state tell each other. The conversion engine's own storage
// sends nothing; these records are filled by storages of embedding applications, and are carried
// and copied whole, whatever of them the document state reads.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/docs/docs_meta.h"

namespace brevane::docs::core::storage {

enum class EditDataEventType : int32_t {
  AcceptedCommit = 0,  // The server accepted local commits, and may send changes missed.
  ServerChange = 1,
  Open = 2,
};

// One unit of server data. The fields that the state does not read come from the storage side.
struct ServerCollabResult {
  int32_t kind = 0;  // 1: a change that the client has not applied yet.
  int64_t field_2 = 0;
  int32_t field_3 = 0;
  std::string field_4;
  int32_t field_5 = 0;
  CommandList commands;
  int64_t field_7 = 0;
  std::string field_8;
};

struct EditDataEvent {
  EditDataEventType type = EditDataEventType::AcceptedCommit;
  int32_t new_revision = 0;
  CommandList commands;
  CommandList temporary_commands;
  std::vector<ServerCollabResult> server_results;
  // Fulfilled once with the outcome of a server change or an accepted commit.
  std::shared_ptr<std::promise<ErrorOr<void>>> result_promise;
};

struct CollabResult {
  std::vector<ServerCollabResult> server_results;
  CommandList uncommitted_cmds;
  CommandList committing_cmds;
};

struct SheetInfo {
  int64_t first = 0;
  int64_t second = 0;
  std::string text;
};

// The storage's description of a document; see ToDocsMeta for what the state takes of it.
struct DocumentMeta {
  int32_t docs_type = 10;
  std::string field_2;
  std::string field_3;
  std::string field_4;
  std::string field_5;
  int32_t field_6 = -1;
  std::string field_7;
  std::string field_8;
  int64_t field_9 = 0;
  int32_t field_10 = 0;
  std::string field_11;
  int64_t field_12 = -1;
  int64_t field_13 = 0;
  int32_t on_server = 0;
  int64_t field_15 = -1;
  std::string field_16;
  std::unordered_map<std::string, SheetInfo> sheets;
  int32_t field_18 = 0;
  bool field_19 = false;
  std::string field_20;
};

struct DocumentMetaEvent {
  int32_t kind = 0;
  int32_t change = 0;
  DocumentMeta meta;
  DocumentMeta changed_meta;
};

// Fields 3, 4, 8 and 2 become the four texts; a non-zero field 14 the status kOnServer.
DocsMeta ToDocsMeta(const DocumentMeta& meta);

}  // namespace brevane::docs::core::storage
