#include "converter/base/check_paths.h"

#include "bedrock/text/format.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

ErrorRef CheckPaths(const Opts& opts, bool need_destination) {
  if (opts.src_path.empty()) return MakeError(pb::kSrcPathEmpty, "src_path empty");
  if (need_destination && opts.dst_path.empty()) {
    return MakeError(pb::kDstPathEmpty, "dst_path empty");
  }
  return {};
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
  return MakeError(pb::kUnknownOutType, Format("unknown out type: {}", opts.out_type));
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
