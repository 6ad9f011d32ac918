// The two kinds of part that describe the package itself.
#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/ooxml/package/package.h"

namespace brevane::docs::ooxml::exporter {

class ContentTypeWriter {
 public:
  explicit ContentTypeWriter(nio::FileSystem file_system) : file_system_(std::move(file_system)) {}

  // An entry with an extension is a Default, in whichever list it stands.
  ErrorRef Write(std::string_view path, std::span<const ContentType> defaults,
                 std::span<const ContentType> overrides) const;

 private:
  nio::FileSystem file_system_;
};

class RelationshipWriter {
 public:
  explicit RelationshipWriter(nio::FileSystem file_system) : file_system_(std::move(file_system)) {}

  // No relationships make no part.
  ErrorRef Write(std::string_view path, std::span<const Relationship> relationships) const;

 private:
  nio::FileSystem file_system_;
};

}  // namespace brevane::docs::ooxml::exporter
