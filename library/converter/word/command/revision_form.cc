/*
 * Binds the shared JSON and bytes converter to word revisions, one class for each direction, with
 * a common test for empty models.
 */
#include "converter/word/command/revision_form.h"

#include "collab/api/doc/pb/model.pb.h"

namespace brevane::docs::converter::word::command {
namespace {

using api::doc::pb::Revision;

// The cast is unchecked and relies on the base class passing a Revision, the type of the default
// instance given beside this function.
bool HasNoCommands(const google::protobuf::Message& model) {
  return static_cast<const Revision&>(model).commands().empty();
}

}  // namespace

Json2ByteConverter::Json2ByteConverter()
    : ModelFormConverter(Direction::kJsonToBytes, Revision::default_instance(), HasNoCommands) {}

Byte2JsonConverter::Byte2JsonConverter()
    : ModelFormConverter(Direction::kBytesToJson, Revision::default_instance(), HasNoCommands) {}

}  // namespace brevane::docs::converter::word::command
