#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::handler {

// Carries a workbook's comment threads between the job and the service through the file that
// `comment_path` names; an empty path switches it off.
//
// After an import: when the file does not exist, the threads that the import collected are
// written there, as the bytes of a `Comments`, each comment under the id of its thread's group
// (nothing is written when there are none). When it exists, it is a JSON `CommentMaps` from group
// ids to numbers, and each listed group takes the decimal text of its number as its new id; an
// empty file changes nothing.
//
// Before an export: the file is a JSON `Anchors`, whose threads (each sorted by time, the first of
// an anchor kept) become the job's comment collector, unless the job has one.
class CommentHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

 private:
  ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);
};

// Before a streamed import, whose comment groups leave in its frames: uses the file that
// `comment_path` names as CommentHandler does after a whole import, so that a file that cannot be
// used fails the job before its first frame. A file that is there is read as a `CommentMaps`
// (1001 when it is none), and since the groups leave before the import ends, their ids stay, with
// a warning where the file would give new ones; where none is, the comments can only be written
// into a folder that is there (1008 with the system's reason). CommentHandler after the import then
// only writes the comments where no file was.
class StreamedCommentFileHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::sheet::handler
