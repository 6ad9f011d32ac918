/*
 * Reduces a storage's DocumentMeta to the DocsMeta that the state uses; any non-zero on_server, be
 * it 1 or 7, gives kOnServer.
 */
#include "collab/core/common/storage/storage_events.h"

namespace brevane::docs::core::storage {

DocsMeta ToDocsMeta(const DocumentMeta& meta) {
  return {.id = meta.field_3,
          .text_field_2 = meta.field_4,
          .text_field_3 = meta.field_8,
          .local_id = meta.field_2,
          .status = meta.on_server != 0 ? DocsStatus::kOnServer : DocsStatus::kLocalOnly,
          .docs_type = static_cast<DocsType>(meta.docs_type)};
}

}  // namespace brevane::docs::core::storage
