#pragma once

#include <cstdint>
#include <string>

namespace brevane::docs::core {

// The kind of a document. Callers outside the process give these numbers.
enum class DocsType : int32_t { kWord = 0, kSheet = 1, kSlide = 4, kUnknown = 10 };

enum class DocsStatus : int32_t { kLocalOnly = 0, kOnServer = 1 };

enum class DocsMetaChangeType : int32_t { kNone = 0, kInitialized = 1 };

// The identity of one document. Any of the texts may be empty.
struct DocsMeta {
  std::string id;            // Reported as "origin_id".
  std::string text_field_2;  // Carried for the host; the engine never reads it.
  std::string text_field_3;  // Likewise.
  std::string local_id;
  DocsStatus status = DocsStatus::kLocalOnly;
  DocsType docs_type = DocsType::kUnknown;
  bool is_local_file = false;

  friend bool operator==(const DocsMeta&, const DocsMeta&) = default;
};

}  // namespace brevane::docs::core
