/*
 * Checks a job's options and the files that they name, and answers the first fault as an error
 * with a code, or a null ErrorRef when there is none. The option checks read only the fields of
 * `opts`; the import and export checks run CheckPaths first, so an empty path is told before a
 * fault in any other option. The checks for files that are not plain share one helper, which asks
 * the local file system for a status and opens nothing.
 */
#include "converter/base/check_paths.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "bedrock/error/path_error.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/text/format.h"
#include "collab/core/base/docs/docs_meta.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {
namespace {

// What the command of `opts` answers for a source that it cannot read.
int32_t UnreadableSourceCode(const Opts& opts) {
  // `cmd_type` is a plain number from the options, so one that matches no listed command lands in
  // the default and gets kFileOpenError.
  switch (static_cast<CmdType>(opts.cmd_type)) {
    case CmdType::kImport:
    case CmdType::kConvertOOXML:
      return pb::kUnSupportFileType;
    case CmdType::kW2W:
      // A `docs_type` that is neither sheet nor slide, an unknown number included, gets the
      // kW2wImpError code.
      switch (static_cast<core::DocsType>(opts.docs_type)) {
        case core::DocsType::kSheet:
          return pb::kX2xImpError;
        case core::DocsType::kSlide:
          return pb::kP2pImpError;
        default:
          return pb::kW2wImpError;
      }
    case CmdType::kApply:
    case CmdType::kJson2Bytes:
    case CmdType::kZlib2Json:
      return pb::kReadJsonFileError;
    default:
      return pb::kFileOpenError;
  }
}

std::string_view KindOfFile(mode_t mode) {
  // The caller has already let regular files pass, so what the three tests leave over is told as a
  // device.
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

// "PATH cannot be ACTION: it is a pipe; FLAG must name a file" for a file that is there but is no
// plain file.
ErrorRef RefuseNoFileTo(std::string_view action, int32_t code, const std::string& path,
                        std::string_view flag_name) {
  if (path.empty()) return {};
  ErrorOr<nio::FileStatus> status = nio::GetLocalFileSystem().GetFileStatus(nio::Path(path));
  // A status that cannot be had passes just as a missing file does: only a file known to be
  // something else is refused. The tests run in this order because `status` may be read only once
  // it is ok, and the last one guards the read of `st_mode` below.
  if (!status.ok() || !status->Exists() || status->type == nio::FileKind::kRegular ||
      status->native == nullptr) {
    return {};
  }
  return PathError(
      code, path, Format("cannot be {}", action),
      Format("it is {}; {} must name a file", KindOfFile(status->native->st_mode), flag_name));
}

}  // namespace

ErrorRef CheckPaths(const Opts& opts, bool need_destination) {
  if (opts.src_path.empty()) return MakeError(pb::kSrcPathEmpty, "src_path empty");
  if (need_destination && opts.dst_path.empty()) {
    return MakeError(pb::kDstPathEmpty, "dst_path empty");
  }
  return {};
}

ErrorRef RefuseNoFile(int32_t code, const std::string& path, std::string_view flag_name) {
  return RefuseNoFileTo("read", code, path, flag_name);
}

ErrorRef RefuseNoFileToWrite(int32_t code, const std::string& path, std::string_view flag_name) {
  return RefuseNoFileTo("written", code, path, flag_name);
}

ErrorRef RefuseSourceThatIsNoFile(const Opts& opts) {
  // The code is chosen before the file is looked at and goes unused when the source passes. For
  // kW2W with kSheet, a folder as `src_path` answers kX2xImpError.
  return RefuseNoFile(UnreadableSourceCode(opts), opts.src_path, "src_path");
}

ErrorRef CheckImportOpts(const Opts& opts) {
  RETURN_IF_ERROR(CheckPaths(opts));
  return CheckOutType(opts);
}

ErrorRef CheckOutType(const Opts& opts) {
  const auto out_type = static_cast<OutType>(opts.out_type);
  if (out_type != OutType::kJson && out_type != OutType::kBytes) return UnknownOutType(opts);
  return {};
}

ErrorRef CheckExportOpts(const Opts& opts, bool by_patterns) {
  RETURN_IF_ERROR(CheckPaths(opts));
  if (by_patterns && opts.tmp_path.empty()) return MakeError(pb::kTmpPathEmpty, "tmp_path empty");
  return {};
}

ErrorRef UnknownOutType(const Opts& opts) {
  // An `out_type` of 7 reads "unknown out type: 7; ...". The flag's not-given value is put into
  // words instead, since its bare number would tell the user nothing.
  return MakeError(pb::kUnknownOutType,
                   Format("unknown out type: {}; --out_type takes 1 (JSON) or 2 (protobuf bytes)",
                          opts.out_type == kFlagNotGiven ? std::string("--out_type is missing")
                                                         : Format("{}", opts.out_type)));
}

ErrorRef CheckStreamedImportOpts(const Opts& opts) {
  RETURN_IF_ERROR(CheckPaths(opts));
  if (opts.img_uri_pattern.empty()) {
    return MakeError(pb::kUriPatternEmpty, "img_uri_pattern empty");
  }
  if (opts.att_uri_pattern.empty()) {
    return MakeError(pb::kUriPatternEmpty, "att_uri_pattern empty");
  }
  return {};
}

}  // namespace brevane::docs::converter
