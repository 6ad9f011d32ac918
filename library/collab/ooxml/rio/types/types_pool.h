// Chooses the helper that serves a declaration of the schema texts, from its type and its
// annotations `convType` and `mapByKey`, and owns every helper it made.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/rio/types/msg_helpers.h"
#include "collab/ooxml/rio/types/str_helpers.h"

namespace brevane::docs::ooxml::rio {

// Helpers are made on first request and live as long as the pool. Not thread-safe: the schema pool
// asks under its lock.
class TypesPool {
 public:
  TypesPool() = default;
  TypesPool(const TypesPool&) = delete;
  TypesPool& operator=(const TypesPool&) = delete;

  // For an element whose type is a mirror message, or a complex type or group of that name. With
  // `conv_type`, the registered converter of the pair or of `conv_type` alone, else none. With
  // `map_by_key`, a map helper of its own, which files an element without a valid key under
  // `key_fallback` when that is set. Else the one plain helper of the type. Null when the type
  // cannot be mapped.
  const MsgHelper* EnsureMsgHelper(std::string_view type, std::string_view conv_type,
                                   std::string_view map_by_key, MapByKeyHelper::FindKey find_key,
                                   std::string_view key_fallback = {});

  // For an attribute, an element of a simple type or simple content. With `conv_type` as above;
  // else a registered simple type or a mirror enum of that name. Null when none serves.
  const StrHelper* EnsureStrHelper(std::string_view type, std::string_view conv_type);

 private:
  StringMap<std::unique_ptr<MsgHelper>> messages_;  // By type, or type and conversion.
  StringMap<std::unique_ptr<StrHelper>> texts_;     // By type, type and conversion, conversion.
  std::vector<std::unique_ptr<MapByKeyHelper>> map_by_key_helpers_;
};

}  // namespace brevane::docs::ooxml::rio
