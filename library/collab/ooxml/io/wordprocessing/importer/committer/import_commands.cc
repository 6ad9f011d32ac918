#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"

namespace brevane::docs::ooxml::importer::doc::committer {

CommandPtr BuildInsertStoryCommand(model::STStoryType story) {
  namespace pb = core::doc::command::pb;
  pb::Type type = pb::DocInsertMainStory;
  switch (story) {
    case model::STStoryType_headerContent:
      type = pb::DocInsertHeader;
      break;
    case model::STStoryType_footerContent:
      type = pb::DocInsertFooter;
      break;
    case model::STStoryType_footnoteContent:
      type = pb::DocInsertFootnote;
      break;
    case model::STStoryType_endnoteContent:
      type = pb::DocInsertEndnote;
      break;
    case model::STStoryType_commentContent:
      type = pb::DocInsertComment;
      break;
    case model::STStoryType_textboxContent:
      type = pb::DocInsertTextbox;
      break;
    default:
      break;
  }
  return std::make_shared<core::doc::DocCommand>(type);
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
