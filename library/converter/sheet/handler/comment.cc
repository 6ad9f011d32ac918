/*
 * Carries comments between a job's comment file and its workbook, in the direction that the
 * command gives. On import a file that exists is read as a map that renames the workbook's comment
 * groups, while a missing one is written from the comments that the import collected. On export
 * the file's comments become threads in a collector that joins the job's others. The streamed
 * handler changes no workbook and writes no file: it only finds out early whether the comment file
 * can be used. An empty path makes each of them succeed without doing anything.
 */
#include "converter/sheet/handler/comment.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_comments.h"
#include "converter/base/file.h"
#include "converter/base/resource_names.h"

namespace brevane::docs::converter::sheet::handler {
namespace {

using ooxml::sheet::SheetComment;
using ooxml::sheet::SheetCommentCollector;

constexpr Logger kLog{"CommentHandler"};

// Null both when the job has no context and when its document is no workbook, so a caller needs
// one test for the two.
std::shared_ptr<core::sheet::Workbook> WorkbookOf(const DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr) return nullptr;
  return std::dynamic_pointer_cast<core::sheet::Workbook>(ctx.impexp_ctx->docs);
}

// The groups named in `maps` take the decimal text of their numbers as their ids. Of two groups
// given one new id the later by old id wins; a new id that names a group kept already loses.
void RekeyGroups(core::sheet::CommentManager& comments, const pb::CommentMaps& maps) {
  // The groups are listed first so that none is removed from the map while it is being walked. The
  // shared pointers keep them alive after their removal.
  std::vector<std::pair<std::string, std::shared_ptr<const core::sheet::CommentGroup>>> listed;
  for (const auto& [id, group] : comments.comment_groups()) {
    if (maps.commentmaps().contains(id)) listed.emplace_back(id, group);
  }
  std::ranges::sort(listed, {}, [](const auto& entry) { return entry.first; });
  std::map<std::string, core::sheet::CommentGroup> renamed;
  for (const auto& [id, group] : listed) {
    comments.RemoveCommentGroup(id);
    if (group != nullptr) {
      renamed.insert_or_assign(std::to_string(maps.commentmaps().at(id).value()), *group);
    }
  }
  // Added only once each listed group is gone, so that ids can trade places: groups "1" and "2"
  // mapped to 2 and 1 are both removed, then come back as "2" and "1".
  for (auto& [id, group] : renamed) comments.AddCommentGroup(id, std::move(group));
}

// What an import does with its comment file, for the person whose file it cannot use.
constexpr std::string_view kCommentFileUse =
    "an import reads a comment_path that exists as the JSON of a CommentMaps, "
    "{\"commentMaps\": {\"<comment group id>\": <the number that becomes its id>}}, and writes the "
    "workbook's comments to comment_path only when no file is there";

// The comment file that an import finds at `path`: 1001 with what the file must hold when it is
// not JSON, as the comments that an earlier import wrote there are not, or not the message.
ErrorRef ReadCommentMaps(const std::string& path, pb::CommentMaps& maps) {
  ErrorOr<unsigned char> first = GetFirstValidCharFromFile(path);
  if (!first.ok()) return UnusableFile(pb::kReadJsonFileError, path);
  // Only '{' and 0 go on to ReadOptionFile; another first character is refused here, where the
  // message can say what the file should hold.
  if (*first != '{' && *first != 0) {
    return PathError(pb::kJsonToPbError, path, "cannot be used",
                     Format("it is not JSON (the comments that an earlier import wrote are not "
                            "read back): {}",
                            kCommentFileUse));
  }
  ErrorRef read = ReadOptionFile(path, false, maps);
  // Success leaves here too, as its code is not kJsonToPbError. Only a failed parse goes on to
  // have the expected form added to its message.
  if (read.code() != pb::kJsonToPbError) return read;
  return MakeError(pb::kJsonToPbError, Format("{}; {}", read->message, kCommentFileUse));
}

}  // namespace

ErrorRef CommentHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  switch (static_cast<CmdType>(ctx->opts->cmd_type)) {
    case CmdType::kImport:
      return ProcessImport(ctx);
    case CmdType::kExport:
      return ProcessExport(ctx);
    default:
      return {};
  }
}

ErrorRef CommentHandler::ProcessImport(const std::shared_ptr<DocContext>& ctx) {
  const std::string& path = ctx->opts->comment_path;
  if (path.empty()) return {};
  // A streamed import has read the file before its first frame.
  if (IsFileExist(path) && ctx->opts->async_switch == 1) return {};
  // From here a file means a map to read and no file means comments to write; a streamed import
  // gets this far only for the second.
  if (IsFileExist(path)) {
    pb::CommentMaps maps;
    if (ErrorRef read = ReadCommentMaps(path, maps)) {
      // An empty comment file asks for no renaming: the import succeeds and the file is left as it
      // is.
      if (read.code() == pb::kFileEmpty) return {};
      return read;
    }
    std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(*ctx);
    if (workbook != nullptr) RekeyGroups(workbook->mutable_comment_manager(), maps);
    return {};
  }
  const auto collector = ooxml::FindCollector<SheetCommentCollector>(
      ctx->impexp_ctx == nullptr ? nullptr : ctx->impexp_ctx->collectors,
      ooxml::CollectorType::kSheetComment);
  // Without comments no file is written, so a missing file after an import is no sign of a
  // failure.
  if (collector == nullptr || collector->empty()) return {};
  pb::Comments comments;
  // The threads are flattened into one list, in which each comment keeps its own anchor.
  for (const auto& [anchor, thread] : collector->threads()) {
    for (const std::shared_ptr<SheetComment>& comment : thread) {
      if (comment == nullptr) continue;
      pb::Comment& written = *comments.add_comments();
      written.set_author_name(comment->author_name);
      written.set_anchor(comment->anchor);
      written.set_content(comment->content);
      written.set_ctime(static_cast<uint64_t>(comment->time));
    }
  }
  return WritePbBytesFile(comments, path);
}

ErrorRef CommentHandler::ProcessExport(const std::shared_ptr<DocContext>& ctx) {
  const std::string& path = ctx->opts->comment_path;
  if (path.empty()) return {};
  pb::Anchors anchors;
  // Unlike on import, kFileEmpty is not singled out here: a failed read of the file, whatever its
  // code, ends the export.
  RETURN_IF_ERROR(ReadOptionFile(path, false, anchors));
  auto collector = std::make_shared<SheetCommentCollector>();
  for (const pb::Anchor& anchor : anchors.anchors()) {
    ooxml::sheet::CommentThread thread;
    for (const pb::Comment& comment : anchor.comments()) {
      auto made = std::make_shared<SheetComment>();
      made->author_name = comment.author_name();
      made->content = comment.content();
      made->anchor = comment.anchor();
      // The file counts seconds; the collector milliseconds.
      made->time = static_cast<int64_t>(comment.ctime() * 1000);
      thread.push_back(std::move(made));
    }
    // Oldest first. The sort is stable, so comments of the same second stay in the file's order.
    std::ranges::stable_sort(thread, {}, [](const std::shared_ptr<SheetComment>& comment) {
      return static_cast<uint64_t>(comment->time);
    });
    // The thread is filed under the anchor of its entry in the file, whatever anchors its comments
    // carry.
    collector->AddComments(anchor.anchor(), std::move(thread));
  }
  if (collector->empty()) return {};
  // try_emplace keeps a sheet comment collector that the job already has; the file's comments are
  // then not used.
  CollectorsOf(*ctx).try_emplace(ooxml::CollectorType::kSheetComment, std::move(collector));
  return {};
}

ErrorRef StreamedCommentFileHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  const std::string& path = ctx->opts->comment_path;
  if (path.empty()) return {};
  if (IsFileExist(path)) {
    pb::CommentMaps maps;
    if (ErrorRef read = ReadCommentMaps(path, maps)) {
      if (read.code() == pb::kFileEmpty) return {};
      return read;
    }
    // A map that cannot take effect is worth a warning but does not fail the job.
    if (!maps.commentmaps().empty()) {
      kLog.W(
          "the comment groups keep their ids: a streamed import sends them in its frames, before "
          "the comment maps of {} could give them new ones",
          path);
    }
    return {};
  }
  const size_t slash = path.rfind('/');
  // The slash is kept so that "/c.bin" gives "/" and not an empty name; "out/c.bin" gives "out/",
  // and a bare "c.bin" the current folder.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // Creating a file takes both write and search permission on its folder. Asking for them creates
  // nothing, so ProcessImport still finds no file there and writes the comments.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return PathError(pb::kWiteBinFileError, path, "cannot be written", std::strerror(errno));
  }
  return {};
}

}  // namespace brevane::docs::converter::sheet::handler
