#include "converter/base/check_paths.h"

#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

ErrorRef CheckPaths(const Opts& opts, bool need_destination) {
  if (opts.src_path.empty()) return MakeError(pb::kSrcPathEmpty, "src_path empty");
  if (need_destination && opts.dst_path.empty()) {
    return MakeError(pb::kDstPathEmpty, "dst_path empty");
  }
  return {};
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
