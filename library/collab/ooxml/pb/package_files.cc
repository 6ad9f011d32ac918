#include "collab/ooxml/pb/package_files.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_message_reflection.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string>

#include "collab/ooxml/pb/schema_texts.h"

// Declares the descriptor tables, which protoc puts in the global namespace, and defines
// kPackageFiles, kMirrorTypes and kMirrorFields.
using brevane::docs::model::MirrorField;
using brevane::docs::model::MirrorType;
#include "collab/ooxml/pb/package_files.inc"

namespace brevane::docs::model {
namespace {

// Registering a file adds it to the generated pool's database, which protobuf does without a lock
// while the pool reads that database under its own: the lookups by name take turns.
std::mutex lookups;

// Registers and builds the file that defines `bare_name`; false when no file does. Called under
// `lookups`.
bool EnsureFileOf(std::string_view bare_name) {
  const std::optional<size_t> type = FindMirrorType(bare_name);
  if (!type) return false;
  // Runs once per file.
  google::protobuf::internal::AssignDescriptors(kPackageFiles[kMirrorTypes[*type].file]);
  return true;
}

std::string FullName(std::string_view bare_name) {
  return std::string(ooxml::rio::kTypeNamespacePrefix).append(bare_name);
}

}  // namespace

const google::protobuf::Descriptor* FindMirrorMessage(std::string_view bare_name) {
  const std::lock_guard lock(lookups);
  if (!EnsureFileOf(bare_name)) return nullptr;
  return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
      FullName(bare_name));
}

const google::protobuf::EnumDescriptor* FindMirrorEnum(std::string_view bare_name) {
  const std::lock_guard lock(lookups);
  if (!EnsureFileOf(bare_name)) return nullptr;
  return google::protobuf::DescriptorPool::generated_pool()->FindEnumTypeByName(
      FullName(bare_name));
}

std::span<const MirrorType> MirrorTypes() { return kMirrorTypes; }

std::span<const MirrorField> MirrorFields(const MirrorType& type) {
  return std::span(kMirrorFields).subspan(type.first_field, type.field_count);
}

std::optional<size_t> FindMirrorType(std::string_view bare_name) {
  const std::string_view outer = bare_name.substr(0, bare_name.find('.'));
  const auto* found = std::ranges::lower_bound(kMirrorTypes, outer, {}, &MirrorType::name);
  if (found == std::end(kMirrorTypes) || found->name != outer) return std::nullopt;
  return found - std::begin(kMirrorTypes);
}

}  // namespace brevane::docs::model
