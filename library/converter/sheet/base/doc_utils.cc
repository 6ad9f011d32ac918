#include "converter/sheet/base/doc_utils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/free_memory.h"
#include "bedrock/lexconv/utf.h"
#include "collab/api/sheet/fetch/file_data_cells.h"
#include "collab/api/sheet/fetch/file_data_options.h"
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "converter/base/timer_watcher.h"
#include "converter/sheet/base/stored_sheet.h"

namespace brevane::docs::converter::sheet {
namespace {

constexpr ErrorConst kParseWorkbook{api::sheet::pb::RET_PARSE_KEYFRAME_ERR,
                                    "Parse workbook failed."};
constexpr ErrorConst kParseSheet{api::sheet::pb::RET_PARSE_KEYFRAME_ERR, "Parse sheet failed."};
constexpr ErrorConst kParseRevision{api::sheet::pb::RET_PARSE_REVISION_ERR,
                                    "Parse revision failed."};
constexpr std::string_view kGridmerePrefix = "gq_";

// The bytes of a Revision holding the one command.
std::string RevisionOf(core::sheet::SheetCommand& command) {
  api::sheet::pb::Revision revision;
  revision.mutable_commands()->AddAllocated(command.ReleaseData().release());
  std::string bytes;
  revision.SerializeToString(&bytes);
  return bytes;
}

// A sheet whose value table and cells take at least this many bytes gives back the memory freed
// by their making before they are joined.
constexpr size_t kReleaseBeforeJoining = size_t{8} << 20;

// The bytes that RevisionOf gives for `command` once its last mutation, the set range of its
// cells, holds the value table and the cells of `tail`.
//
// Each message on the way down ends with the field that leads to the cells, the highest numbered
// one it holds: the revision's command, the command's last mutation, the mutation's set range and
// the set range's cells. So the bytes are those of the messages without the cells, each followed
// by the head of its last field, and then the cells.
std::string RevisionWithCells(core::sheet::SheetCommand& command,
                              api::sheet::collab::SetRangeTail tail) {
  using api::sheet::collab::AppendFieldHead;
  // The stores that made a large sheet's cells have just been freed, in pieces that its joined
  // bytes, made next in one piece, cannot take: they go back first, or the join would add to them.
  if (tail.values.size() + tail.cells.size() >= kReleaseBeforeJoining) ReleaseFreeMemory();
  const std::unique_ptr<core::sheet::SheetCommandData> data = command.ReleaseData();
  const std::unique_ptr<core::sheet::mutation::pb::MutationData> mutation(
      data->mutable_mutations()->ReleaseLast());
  const std::unique_ptr<core::sheet::mutation::pb::SetRangeMutationData> range(
      mutation->release_set_range());
  range->clear_value_delta();
  std::string range_head = range->SerializeAsString();
  range_head += tail.values;
  tail.values = {};
  const size_t range_size = range_head.size() + tail.cells.size();
  std::string mutation_head = mutation->SerializeAsString();
  AppendFieldHead(mutation_head, core::sheet::mutation::pb::MutationData::kSetRangeFieldNumber,
                  range_size);
  const size_t mutation_size = mutation_head.size() + range_size;
  std::string command_head = data->SerializeAsString();
  AppendFieldHead(command_head, core::sheet::SheetCommandData::kMutationsFieldNumber,
                  mutation_size);
  std::string bytes;
  AppendFieldHead(bytes, api::sheet::pb::Revision::kCommandsFieldNumber,
                  command_head.size() + mutation_size);
  bytes.reserve(bytes.size() + command_head.size() + mutation_size);
  bytes += command_head;
  bytes += mutation_head;
  bytes += range_head;
  bytes += tail.cells;
  return bytes;
}

// The dynamic dependencies of the worksheet `id`, where the workbook keeps its formula graphs.
const core::sheet::DynamicDependencyManager* ArraysOf(const core::sheet::Workbook& workbook,
                                                      const std::string& id) {
  const auto* support = static_cast<const core::sheet::FormulaSupport*>(workbook.formula_support());
  if (support == nullptr) return nullptr;
  const auto found = support->sheets().find(id);
  return found == support->sheets().end() ? nullptr : &found->second->dynamic;
}

ErrorOr<core::sheet::SheetCommandList> ParseCommands(const std::string& bytes,
                                                     const ErrorConst& failure) {
  api::sheet::pb::Revision revision;
  if (!revision.ParseFromString(bytes)) return failure();
  core::sheet::SheetCommandList commands;
  for (core::sheet::SheetCommandData& data : *revision.mutable_commands()) {
    ErrorOr<core::sheet::SheetCommand> command =
        core::sheet::SheetCommand::FromMessage(std::move(data));
    RETURN_IF_ERROR(command);
    commands.push_back(command.val);
  }
  return commands;
}

// The commands of the workbook, of each sheet and of each later revision of `file`, a FileData or
// a MissingData. For a rebuild, the positions of a sheet's large set ranges stay bytes
// (ReadStoredSheet), those of `consumed`, the file itself, when it is given: it loses its sheets.
template <typename File>
ErrorOr<core::sheet::SerializedMissingData> ParseParts(const File& file, bool for_rebuild = false,
                                                       File* consumed = nullptr) {
  auto parsed = std::make_shared<core::sheet::SerializedMissingData>();
  ErrorOr<core::sheet::SheetCommandList> workbook = ParseCommands(file.workbook(), kParseWorkbook);
  RETURN_IF_ERROR(workbook);
  parsed->workbook_commands = std::move(*workbook);
  for (const auto& [id, bytes] : file.sheets()) {
    ErrorOr<core::sheet::SheetCommandList> sheet;
    if (!for_rebuild) {
      sheet = ParseCommands(bytes, kParseSheet);
    } else {
      auto stored =
          consumed != nullptr
              ? std::make_shared<const std::string>(std::move((*consumed->mutable_sheets())[id]))
              : std::make_shared<const std::string>(bytes);
      sheet = ReadStoredSheet(std::move(stored), kParseSheet, parsed->stored_positions);
    }
    RETURN_IF_ERROR(sheet);
    parsed->sheet_commands[id] = std::move(*sheet);
  }
  for (const std::string& bytes : file.revisions()) {
    ErrorOr<core::sheet::SheetCommandList> revision = ParseCommands(bytes, kParseRevision);
    RETURN_IF_ERROR(revision);
    parsed->revisions.push_back(std::move(*revision));
  }
  return MakeOKWithShared(std::move(parsed));
}

}  // namespace

std::vector<api::sheet::pb::SheetInfo> GetSheetInfos(const core::sheet::Workbook& workbook) {
  std::vector<api::sheet::pb::SheetInfo> infos;
  const core::sheet::SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetByIndex(i);
    api::sheet::pb::SheetInfo& info = infos.emplace_back();
    info.set_sheet_id(sheet->id());
    switch (sheet->type()) {
      case model::STSheetType_gridmere:
        info.set_sheet_type(api::sheet::pb::SHEET_TYPE_GRIDMERE);
        break;
      case model::STSheetType_pavinet:
        info.set_sheet_type(api::sheet::pb::SHEET_TYPE_PAVINET);
        break;
      default:
        info.set_sheet_type(api::sheet::pb::SHEET_TYPE_WORKSHEET);
    }
    info.set_hidden(sheet->hidden());
    if (std::optional<std::string> name = lexconv::UtfConv<char>(sheet->name())) {
      info.set_sheet_name(std::move(*name));
    }
    if (const std::optional<model::CTColorSml>& color = sheet->tab_color()) {
      api::sheet::pb::Color& tab = *info.mutable_tab_color();
      tab.set_auto_keyword(color->auto_keyword().value());
      tab.set_indexed(color->indexed().value());
      tab.set_rgb(color->rgb().value());
      tab.set_theme(color->theme().value());
      tab.set_tint(color->tint().value());
    }
  }
  return infos;
}

ErrorOr<pb::FileData> DocToCmds(const std::shared_ptr<core::sheet::Workbook>& workbook) {
  TimerWatcher<> timer("ImportSheetSerialize");
  // The workbook is what is left of the reading: the room of the rest is wanted for the model.
  ReleaseFreeMemory();
  auto file = std::make_shared<pb::FileData>();
  core::permission::pb::PermissionInfo everything;
  everything.set_file_permission(3);
  api::sheet::collab::FileDataOptions options{
      .permission = std::make_shared<core::sheet::SheetPermission>(everything, workbook)};
  api::sheet::collab::FileDataContext context(options);
  // Cells that external data fills are known by the ranges of every source, whatever its sheet.
  if (context.formula_external_data) {
    for (const auto& [id, data] : workbook->external_data_manager().entries()) {
      context.external_data_ranges.insert(context.external_data_ranges.end(),
                                          data.referenced_ranges.begin(),
                                          data.referenced_ranges.end());
    }
  }
  const core::sheet::SerializeOptions serialize{
      .skip_protected_ranges = options.protected_range,
      .skip_comments = options.comment,
      .skip_formula_model = options.cross_sheet_formula_model,
      .viewer = options.permission.get()};

  core::sheet::SheetCommand workbook_command(core::sheet::command::pb::Keyframe);
  core::sheet::SerializeWorkbook(*workbook, serialize, workbook_command);
  file->set_workbook(RevisionOf(workbook_command));
  const core::sheet::SheetManager& sheets = workbook->sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::shared_ptr<core::sheet::Sheet> sheet = sheets.GetSheetByIndex(i);
    core::sheet::SheetCommand command(core::sheet::command::pb::Keyframe);
    core::sheet::SerializeSheet(*workbook, sheet->id(), serialize, command);
    // The cells and their values go to bytes as they are made: as messages they would take
    // many times the room.
    api::sheet::collab::SetRangeTail cells;
    if (const std::shared_ptr<core::sheet::Worksheet> worksheet =
            sheets.GetWorksheetById(sheet->id());
        worksheet != nullptr && options.permission->CanViewSheet(sheet->id())) {
      api::sheet::collab::SerializeAndProcessSetRangeMutation(
          *worksheet, context, ArraysOf(*workbook, sheet->id()), command, &cells);
    }
    if (command.mutations().empty() || file->sheets().contains(sheet->id())) continue;
    (*file->mutable_sheets())[sheet->id()] =
        cells.values.empty() ? RevisionOf(command) : RevisionWithCells(command, std::move(cells));
  }
  for (api::sheet::pb::SheetInfo& info : GetSheetInfos(*workbook)) {
    *file->add_sheet_infos() = std::move(info);
  }
  // The model is made: what its making took goes back before the model is written.
  ReleaseFreeMemory();
  return MakeOKWithShared(std::move(file));
}

ErrorOr<core::sheet::SerializedMissingData> ParseMissingData(
    const api::sheet::pb::MissingData& data) {
  return ParseParts(data);
}

namespace {

// CmdsToDoc; `consumed`, when set, is `file` itself, emptied once its commands are read.
ErrorOr<core::sheet::Workbook> Rebuild(const pb::FileData& file,
                                       const std::shared_ptr<SheetInfoMap>& sheet_infos,
                                       pb::FileData* consumed) {
  TimerWatcher<> timer("ExportSheetApply");
  // Where a workbook was just made into this model and freed, its room is given back first.
  ReleaseFreeMemory();
  ErrorOr<core::sheet::SerializedMissingData> parsed = ParseParts(file, true, consumed);
  RETURN_IF_ERROR(parsed);
  if (sheet_infos != nullptr) {
    for (const api::sheet::pb::SheetInfo& info : file.sheet_infos()) {
      const size_t prefix = info.sheet_id().find(kGridmerePrefix);
      if (prefix == std::string::npos) continue;
      const std::string key = info.sheet_id().substr(kGridmerePrefix.size());
      if (key.empty() || (!info.has_tab_color() && !info.hidden())) continue;
      sheet_infos->try_emplace(key, info);
    }
  }
  if (consumed != nullptr) *consumed = pb::FileData();
  ReleaseFreeMemory();
  auto workbook = std::make_shared<core::sheet::Workbook>();
  RETURN_IF_ERROR(core::sheet::RebuildDocument(*workbook, *parsed));
  return MakeOKWithShared(std::move(workbook));
}

}  // namespace

// What the rebuilding took beside the workbook is wanted for what is made of it.
ErrorOr<core::sheet::Workbook> CmdsToDoc(const pb::FileData& file,
                                         const std::shared_ptr<SheetInfoMap>& sheet_infos) {
  ErrorOr<core::sheet::Workbook> workbook = Rebuild(file, sheet_infos, nullptr);
  ReleaseFreeMemory();
  return workbook;
}

ErrorOr<core::sheet::Workbook> CmdsToDoc(pb::FileData&& file,
                                         const std::shared_ptr<SheetInfoMap>& sheet_infos) {
  ErrorOr<core::sheet::Workbook> workbook = Rebuild(file, sheet_infos, &file);
  ReleaseFreeMemory();
  return workbook;
}

}  // namespace brevane::docs::converter::sheet
