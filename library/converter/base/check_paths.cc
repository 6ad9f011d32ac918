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

}  // namespace brevane::docs::converter
