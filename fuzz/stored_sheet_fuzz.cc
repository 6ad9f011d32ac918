// Strangers' model files: a large sheet's cells and value table, read by their bytes as they are
// applied, must give the workbook, or the failure, that parsing the whole sheet first gives.
//
// The input is split at "\n--\n" into a head, a value table and cell records: the cells, taken in
// turn, fill one set range of more cells than the stored read starts from, whose fields come after
// those of a small workbook's own set range and the head's, and whose value table is the one
// given. It is appended to that workbook's sheet as a command of its own.

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/api/sheet/pb/model.pb.h"
#include "collab/core/sheet/command/rebuild/rebuild_document.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/sheet/base/doc_utils.h"
#include "converter/sheet/base/stored_sheet.h"

namespace {

namespace docs = brevane::docs;
namespace sheet = docs::converter::sheet;
using docs::core::sheet::SheetCommandData;
using docs::core::sheet::mutation::pb::MutationData;
using docs::core::sheet::mutation::pb::SetRangeMutationData;

constexpr std::string_view kSeparator = "\n--\n";

// A small workbook's model file, and the bytes of its sheet's first set range and of the command
// that holds it, each without the cells and values.
struct Base {
  docs::converter::pb::FileData file;
  std::string mutation;
  std::string command;
};

const Base& TheBase() {
  static const Base* const base = [] {
    auto workbook = std::make_shared<docs::core::sheet::Workbook>();
    docs::core::sheet::SheetManager& sheets = workbook->mutable_sheet_manager();
    sheets.InsertWorksheet(0, "sheet1", u"Data", 200, 12);
    sheets.InitWorksheetFromTemporary("sheet1");
    docs::core::sheet::Worksheet& grid = *sheets.GetWorksheetById("sheet1");
    docs::core::sheet::ValueStore& values = workbook->mutable_value_store();
    grid.SetCellData(0, 0, {docs::model::STCellType_string, values.SetString("text"), 0});
    grid.SetCellData(1, 1, {docs::model::STCellType_number, values.numbers.Add(2.5), 0});
    auto* made = new Base;
    made->file = std::move(*sheet::DocToCmds(workbook));
    docs::api::sheet::pb::Revision revision;
    if (!revision.ParseFromString(made->file.sheets().at("sheet1"))) __builtin_trap();
    for (SheetCommandData& command : *revision.mutable_commands()) {
      for (MutationData& mutation : *command.mutable_mutations()) {
        if (!mutation.has_set_range()) continue;
        mutation.mutable_set_range()->clear_cell_delta_at_positions();
        mutation.mutable_set_range()->clear_value_delta();
        made->mutation = mutation.SerializeAsString();
        command.clear_mutations();
        made->command = command.SerializeAsString();
        return made;
      }
    }
    __builtin_trap();
  }();
  return *base;
}

// `bytes` with a length-delimited record of field `number` holding `content` appended.
void AppendRecord(std::string& bytes, int number, std::string_view content) {
  google::protobuf::io::StringOutputStream stream(&bytes);
  google::protobuf::io::CodedOutputStream output(&stream);
  output.WriteTag(static_cast<uint32_t>(number) << 3 | 2);
  output.WriteVarint32(static_cast<uint32_t>(content.size()));
  if (!content.empty()) output.WriteRaw(content.data(), static_cast<int>(content.size()));
}

std::vector<std::string_view> Split(std::string_view input) {
  std::vector<std::string_view> pieces;
  for (size_t at; (at = input.find(kSeparator)) != std::string_view::npos;) {
    pieces.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  pieces.push_back(input);
  return pieces;
}

// The sheet's model file with the cells of `input` appended.
docs::converter::pb::FileData FileOf(std::string_view input) {
  const Base& base = TheBase();
  const std::vector<std::string_view> pieces = Split(input);
  const std::string_view head = pieces[0];
  const std::string_view values = pieces.size() > 1 ? pieces[1] : std::string_view();
  const size_t cells = pieces.size() > 2 ? pieces.size() - 2 : 1;
  std::string range(head);
  for (size_t i = 0; i < sheet::kStoredPositionsFrom + 1 + cells; ++i) {
    AppendRecord(range, SetRangeMutationData::kCellDeltaAtPositionsFieldNumber,
                 pieces.size() > 2 ? pieces[2 + i % cells] : std::string_view());
  }
  AppendRecord(range, SetRangeMutationData::kValueDeltaFieldNumber, values);
  std::string mutation = base.mutation;
  AppendRecord(mutation, MutationData::kSetRangeFieldNumber, range);
  std::string command = base.command;
  AppendRecord(command, SheetCommandData::kMutationsFieldNumber, mutation);
  docs::converter::pb::FileData file = base.file;
  AppendRecord((*file.mutable_sheets())["sheet1"],
               docs::api::sheet::pb::Revision::kCommandsFieldNumber, command);
  return file;
}

// The model file of `workbook`, or nothing without one.
std::string Bytes(const std::shared_ptr<docs::core::sheet::Workbook>& workbook) {
  if (!workbook) return {};
  docs::ErrorOr<docs::converter::pb::FileData> file = sheet::DocToCmds(workbook);
  if (!file.ok()) __builtin_trap();
  return file->SerializeAsString();
}

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  const docs::converter::pb::FileData file =
      FileOf(std::string_view(reinterpret_cast<const char*>(data), size));

  // The whole sheet parsed first, as a model file's later revisions are.
  docs::api::sheet::pb::MissingData missing;
  missing.set_workbook(file.workbook());
  missing.mutable_sheets()->insert(file.sheets().begin(), file.sheets().end());
  docs::ErrorOr<docs::core::sheet::SerializedMissingData> parsed = sheet::ParseMissingData(missing);
  int32_t whole_code = parsed.code();
  std::shared_ptr<docs::core::sheet::Workbook> whole;
  if (parsed.ok()) {
    whole = std::make_shared<docs::core::sheet::Workbook>();
    whole_code = docs::core::sheet::RebuildDocument(*whole, *parsed).code();
    if (whole_code != 0) whole = nullptr;
  }

  const docs::ErrorOr<docs::core::sheet::Workbook> stored = sheet::CmdsToDoc(file, nullptr);
  if (stored.code() != whole_code) __builtin_trap();
  if (Bytes(stored.ok() ? stored.val : nullptr) != Bytes(whole)) __builtin_trap();
  return 0;
}
