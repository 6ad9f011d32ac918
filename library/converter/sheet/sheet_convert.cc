#include "converter/sheet/sheet_convert.h"

#include <memory>
#include <utility>

#include "collab/api/sheet/pb/model.pb.h"
#include "converter/base/command_table.h"
#include "converter/base/job_outputs.h"
#include "converter/base/model_form.h"
#include "converter/base/opts.h"
#include "converter/impexp/package_commands.h"
#include "converter/pb/convert.pb.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/sheet/base/doc_utils.h"
#include "converter/sheet/command/export.h"
#include "converter/sheet/command/import.h"
#include "converter/sheet/command/import_async.h"
#include "converter/sheet/command/query.h"
#include "converter/sheet/command/z2j.h"
#include "converter/sheet/handler/comment.h"
#include "converter/sheet/handler/gridmere.h"
#include "converter/sheet/handler/hyperlink.h"
#include "converter/sheet/handler/resource.h"
#include "converter/sheet/handler/userinfo.h"

namespace brevane::docs::converter::sheet {
namespace {

// The importing user reaches the import before it; after it the comment threads leave, the
// pictures are connected with the caller's store and the links of an earlier export come back.
ErrorOr<DocConverter> BuildSheetImportConverter() {
  auto converter = std::make_shared<command::SheetImportConverter>();
  converter->AddPreFilter(new handler::UserInfoHandler());
  converter->AddPostFilter(new handler::CommentHandler());
  converter->AddPostFilter(new handler::ResourceHandler());
  converter->AddPostFilter(new handler::HyperlinkHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

// The streamed import's pictures are connected with the caller's store by its resource collector
// as the import reads them, and its slices have left when the import ends; its comment threads
// leave as the whole import's do, through a comment file that is known to be usable before the
// first slice leaves.
ErrorOr<DocConverter> BuildStreamedSheetImportConverter() {
  auto converter = std::make_shared<command::AsyncSheetImportConverter>();
  converter->AddPreFilter(new handler::StreamedCommentFileHandler());
  converter->AddPostFilter(new handler::CommentHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

// The pictures are connected with the caller's store, the links are pointed at what the file
// holds, and the comment threads of the side file reach the export, before the package is written.
ErrorOr<DocConverter> BuildSheetExportConverter() {
  auto converter = std::make_shared<command::SheetExportConverter>();
  converter->AddPreFilter(new handler::ResourceHandler());
  converter->AddPreFilter(new handler::GridMereHandler());
  converter->AddPreFilter(new handler::HyperlinkHandler());
  converter->AddPreFilter(new handler::CommentHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

ErrorOr<DocConverter> BuildBytes2JsonConverter() {
  return MakeOKWithShared<DocConverter>(std::make_shared<ModelDumpConverter>(
      pb::FileData::default_instance(), api::sheet::pb::Revision::default_instance(), "sheet:"));
}

ErrorOr<DocConverter> BuildConvertOOXMLConverter() {
  return MakeOKWithShared<DocConverter>(std::make_shared<ConvertOOXMLConverter>(OpenType::kSheet));
}

// A workbook through the model file and back, as an export reads it. The imported workbook is
// freed before the rebuilt one is made.
ErrorOr<core::Docs> ThroughModel(ImportExportContext& imported, ooxml::AllowedFiles&) {
  auto workbook = std::dynamic_pointer_cast<core::sheet::Workbook>(std::move(imported.docs));
  if (workbook == nullptr) return MakeError(pb::kX2xExpError);
  ErrorOr<pb::FileData> file = DocToCmds(workbook);
  workbook.reset();
  RETURN_IF_ERROR(file);
  ErrorOr<core::sheet::Workbook> rebuilt = CmdsToDoc(std::move(*file), nullptr);
  RETURN_IF_ERROR(rebuilt);
  return MakeOKWithShared<core::Docs>(rebuilt.val);
}

ErrorOr<DocConverter> BuildW2WConverter() {
  return MakeOKWithShared<DocConverter>(std::make_shared<PackageRoundTripConverter>(RoundTrip{
      .kind = OpenType::kSheet,
      .type = ImportFileType::kXlsx,
      .import_error = pb::kX2xImpError,
      .model_error = pb::kX2xExpError,
      .through_model = ThroughModel,
      .carried_collector = ooxml::CollectorType::kSheetComment,
  }));
}

// The import writes its comments to a comment file only where none is, and reads the one there
// otherwise. The export writes the original attributes of local attachments before the package,
// the query the ids of the comment groups, each placed with the job.
constexpr JobOutput kCommentsOutput{.flag = &Opts::comment_path,
                                    .flag_name = "comment_path",
                                    .placement = Placement::kWithTheJobWhereNone};
constexpr JobOutput kImportOutputs[] = {kDestination, kCommentsOutput};
// The streamed import writes no model: its slices leave as frames. Its comment file is refused
// where the whole import's would be, at the model's name too.
constexpr JobOutput kStreamedImportOutputs[] = {
    {.flag = &Opts::dst_path, .flag_name = "dst_path", .placement = Placement::kNotWritten},
    kCommentsOutput};
constexpr JobOutput kExportOutputs[] = {kDestination,
                                        {.flag = &Opts::meta_path,
                                         .flag_name = "meta_path",
                                         .code = pb::kWiteTxtFileError,
                                         .placement = Placement::kWithTheJob}};
constexpr JobOutput kQueryOutputs[] = {{.flag = &Opts::comment_path,
                                        .flag_name = "comment_path",
                                        .code = pb::kWiteCommentFileError,
                                        .placement = Placement::kWithTheJob}};

// Commands 5, 10 and 11 have none.
constexpr CommandRow kSheetCommands[] = {
    {CmdType::kImport, BuildSheetImportConverter, kImportOutputs},
    {CmdType::kExport, BuildSheetExportConverter, kExportOutputs},
    {CmdType::kQuery, BuildCommand<command::SheetQueryConverter>, kQueryOutputs},
    {CmdType::kW2W, BuildW2WConverter, kWritesDestination},
    {CmdType::kConvertOOXML, BuildConvertOOXMLConverter, kWritesDestination},
    {CmdType::kBytes2Json, BuildBytes2JsonConverter, kWritesDestination},
    {CmdType::kZlib2Json, BuildCommand<command::Zlib2JsonConverter>, kWritesDestination},
};

constexpr CommandRow kStreamedImport{CmdType::kImport, BuildStreamedSheetImportConverter,
                                     kStreamedImportOutputs};

}  // namespace

const CommandTable& SheetCommands() {
  static constexpr CommandTable kTable{.kind = core::DocsType::kSheet,
                                       .commands = kSheetCommands,
                                       .streamed_import = &kStreamedImport};
  return kTable;
}

}  // namespace brevane::docs::converter::sheet
