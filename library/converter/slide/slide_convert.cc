#include "converter/slide/slide_convert.h"

#include <memory>
#include <unordered_map>

#include "bedrock/text/format.h"
#include "converter/base/model_form.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/slide/command/export.h"
#include "converter/slide/command/import.h"
#include "converter/slide/command/import_async.h"
#include "converter/slide/handler/resource.h"

namespace brevane::docs::converter::slide {
namespace {

using Builder = ErrorOr<DocConverter> (*)();

ErrorOr<DocConverter> BuildBytes2Json() {
  return MakeOKWithShared<DocConverter>(std::make_shared<ModelFormConverter>(
      ModelFormConverter::Direction::kBytesToJson, pb::SlideFileData::default_instance()));
}

// The import's resources are connected with the caller's store after the import, the export's
// before the package is written.
ErrorOr<DocConverter> BuildImport() {
  auto converter = std::make_shared<command::SlideImportConverter>();
  converter->AddPostFilter(new handler::ResourceHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

ErrorOr<DocConverter> BuildExport() {
  auto converter = std::make_shared<command::SlideExportConverter>();
  converter->AddPreFilter(new handler::ResourceHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

const std::unordered_map<CmdType, Builder>& Builders() {
  static const auto* builders = new std::unordered_map<CmdType, Builder>{
      {CmdType::kImport, BuildImport},
      {CmdType::kExport, BuildExport},
      {CmdType::kBytes2Json, BuildBytes2Json},
  };
  return *builders;
}

}  // namespace

ErrorOr<DocConverter> SlideConverterFactory(int32_t cmd_type, bool async) {
  // Decided per job, so that a host's jobs in one process each get their own kind of import.
  if (async && cmd_type == static_cast<int32_t>(CmdType::kImport)) {
    return MakeOKWithShared<DocConverter>(std::make_shared<command::AsyncSlideImportConverter>());
  }
  const auto& builders = Builders();
  auto builder = builders.find(static_cast<CmdType>(cmd_type));
  if (builder == builders.end()) {
    return MakeError(pb::kUnknownCmdType, Format("unkown cmd type: {}", cmd_type));
  }
  return builder->second();
}

}  // namespace brevane::docs::converter::slide
