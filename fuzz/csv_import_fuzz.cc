// CSV files come from strangers: any bytes either import into a sheet that the executor accepts,
// with its checks on, or fail with one of the road's codes: bytes that are no text, or a sheet past
// a limit of its rows, columns or cells (which the job answers as the workbook's limit).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "collab/core/sheet/command/executor/workbook_command_executor.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"
#include "collab/ooxml/io/spreadsheet/importer/csv/csv_importer.h"

using namespace brevane::docs;

namespace {

class Collect : public ooxml::importer::CommandListener {
 public:
  void Notify(std::shared_ptr<core::Command> command) override { commands.push_back(command); }
  std::vector<std::shared_ptr<core::Command>> commands;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto listener = std::make_shared<Collect>();
  auto sender = std::make_shared<ooxml::importer::SubjectSender>();
  sender->Regist(listener);
  ooxml::importer::sheet::SpreadsheetCommitter committer(sender);
  const ErrorRef result = ooxml::importer::csv::CsvProcessor().ProcessBytes(
      committer, std::string(reinterpret_cast<const char*>(data), size));
  if (!result.ok()) {
    namespace sheet = ooxml::importer::sheet;
    const int32_t code = result.code();
    CHECK_NOT_FALSE(code == ooxml::importer::csv::kCsvNotTextError.code ||
                    code == sheet::kRowLimitCode || code == sheet::kColumnLimitCode ||
                    code == sheet::kCellLimitCode);
    CHECK_NOT_FALSE(listener->commands.empty());
    return 0;
  }
  CHECK_NOT_FALSE(listener->commands.size() == 1);
  core::sheet::Workbook workbook;
  core::sheet::WorkbookCommandExecutor executor;
  CHECK_NOT_FALSE(executor.ExecuteCommand(workbook, *listener->commands[0]).ok());
  return 0;
}
