#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"

#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

namespace brevane::docs::ooxml::importer::doc::committer {

CommandPtr BuildInsertStoryCommand(model::STStoryType story) {
  return std::make_shared<core::doc::DocCommand>(core::InsertStoryCommandType(story));
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
