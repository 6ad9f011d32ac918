/*
 * Ties each word command to the function that builds its converter and to the outputs that it
 * writes. Import and export get their converters here, with handlers added as filters that work on
 * one shared document, so the order of the Add calls matters. The remaining rows use converters
 * that bring their own work.
 */
#include "converter/word/word_convert.h"

#include <memory>

#include "converter/base/command_table.h"
#include "converter/base/job_outputs.h"
#include "converter/base/opts.h"
#include "converter/impexp/package_commands.h"
#include "converter/pb/convert.pb.h"
#include "converter/word/command/apply.h"
#include "converter/word/command/export.h"
#include "converter/word/command/import.h"
#include "converter/word/command/query.h"
#include "converter/word/command/revision_form.h"
#include "converter/word/command/w2w.h"
#include "converter/word/handler/drawings.h"
#include "converter/word/handler/export_options.h"
#include "converter/word/handler/field.h"
#include "converter/word/handler/font.h"
#include "converter/word/handler/numbering.h"
#include "converter/word/handler/orphans.h"
#include "converter/word/handler/resource.h"
#include "converter/word/handler/run.h"
#include "converter/word/handler/structure.h"
#include "converter/word/handler/template.h"
#include "converter/word/handler/watermark.h"

namespace brevane::docs::converter::word {
namespace {

// The import's post-filters adjust the imported document before it is written.
ErrorOr<DocConverter> BuildWordImportConverter() {
  auto converter = std::make_shared<command::WordImportConverter>();
  converter->AddPostFilter(new handler::ResourceHandler());
  // The section comes before the paragraph: for a text with only a story mark, SectionHandler
  // first adds the section mark, and ParagraphHandler then puts a paragraph mark in front of it.
  converter->AddPostFilter(new handler::SectionHandler());
  converter->AddPostFilter(new handler::ParagraphHandler());
  converter->AddPostFilter(new handler::TableHandler());
  // The same handler serves both chains and chooses its work by `cmd_type`. On import it does
  // nothing unless `disable_watermark_switch` is set.
  converter->AddPostFilter(new handler::WatermarkHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

// The export's pre-filters rebuild the document from the model file, then repair it in place.
ErrorOr<DocConverter> BuildWordExportConverter() {
  auto converter = std::make_shared<command::WordExportConverter>();
  // This has to stay first: it creates the context and the document that the later filters change.
  // Placed further down, it would discard their work.
  converter->AddPreFilter(new handler::TemplateDocHandler());
  converter->AddPreFilter(new handler::RunHandler());
  converter->AddPreFilter(new handler::PlaceholderHandler());
  converter->AddPreFilter(new handler::ZuSheetIfFrameHandler());
  converter->AddPreFilter(new handler::HdrFtrHandler());
  converter->AddPreFilter(new handler::SectionHandler());
  converter->AddPreFilter(new handler::ResourceHandler());
  converter->AddPreFilter(new handler::TesselHandler());
  // Stamping fails on a document without sections, and it reads each section's header references
  // to decide which headers to make. Steps that add sections or change those references therefore
  // belong before it.
  converter->AddPreFilter(new handler::WatermarkHandler());
  converter->AddPreFilter(new handler::FontHandler());
  converter->AddPreFilter(new handler::NumberingHandler());
  // On export this step also drops paragraph style references without a name, so a step that may
  // add such references should come earlier.
  converter->AddPreFilter(new handler::ParagraphHandler());
  converter->AddPreFilter(new handler::FieldHandler());
  converter->AddPreFilter(new handler::RevisionsHandler());
  return MakeOKWithShared<DocConverter>(std::move(converter));
}

// This converter takes the document type as a constructor argument, so it has a builder of its own
// where other rows use BuildCommand.
ErrorOr<DocConverter> BuildConvertOOXML() {
  return MakeOKWithShared<DocConverter>(std::make_shared<ConvertOOXMLConverter>(OpenType::kDoc));
}

// The query writes the users' ids, placed with the job as a result is, so that a job that fails,
// is stopped or crashes leaves the file that was there; apply writes the model of what it applied
// beside the package.
constexpr JobOutput kQueryOutputs[] = {{.flag = &Opts::uid_path,
                                        .flag_name = "uid_path",
                                        .code = pb::kWiteUidFileError,
                                        .placement = Placement::kWithTheJob}};
constexpr JobOutput kApplyOutputs[] = {kDestination, kDestinationModel};

// A row holds the command, its builder and the outputs of the job. A new command needs a row here,
// and a converter that writes another file needs that file in its outputs. The row of kAtt lists
// none.
constexpr CommandRow kWordCommands[] = {
    {CmdType::kImport, BuildWordImportConverter, kWritesDestination},
    {CmdType::kExport, BuildWordExportConverter, kWritesDestination},
    {CmdType::kQuery, BuildCommand<command::WordQueryConverter>, kQueryOutputs},
    {CmdType::kW2W, command::BuildW2WConverter, kWritesDestination},
    {CmdType::kAtt, BuildCommand<command::AttConverter>},
    {CmdType::kConvertOOXML, BuildConvertOOXML, kWritesDestination},
    {CmdType::kApply, BuildCommand<command::ApplyConverter>, kApplyOutputs},
    {CmdType::kJson2Bytes, BuildCommand<command::Json2ByteConverter>, kWritesDestination},
    {CmdType::kBytes2Json, BuildCommand<command::Byte2JsonConverter>, kWritesDestination},
};

}  // namespace

// The table is a constant with static storage, so the returned reference stays valid for the whole
// run and callers need not copy it.
const CommandTable& WordCommands() {
  static constexpr CommandTable kTable{.kind = core::DocsType::kWord, .commands = kWordCommands};
  return kTable;
}

}  // namespace brevane::docs::converter::word
