// Fixtures for the tests of the spreadsheet import: packages written from a few texts, and their
// import through the whole road into the commands and events it sends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/command/command.h"
#include "collab/core/base/command/import_event.h"
#include "collab/core/sheet/mutation/base/sheet_mutation.h"
#include "collab/ooxml/io/importer/base/import_config.h"

namespace brevane::docs::ooxml::importer::sheet::testing {

struct Worksheet {
  std::string name;
  std::string state;    // The workbook's `state` attribute; empty for none.
  std::string content;  // The children of the worksheet element.
  // Relationship elements of the worksheet part; targets are taken from xl/worksheets/.
  std::string relationships;
};

// A workbook of `sheets`, with the shared strings and styles parts holding `shared_strings` and
// `styles` inside their roots. The workbook names its worksheets rId10, rId11, ...
struct Workbook {
  std::vector<Worksheet> sheets;
  std::string shared_strings;
  std::string styles;
  std::string workbook;  // Children of the workbook element after `sheets`, such as definedNames.
  // More Relationship elements of the workbook part.
  std::string relationships;
  // More ZIP entries, such as the parts that the worksheets' relationships lead to.
  std::vector<std::pair<std::string, std::string>> parts;
};

struct Imported {
  ErrorRef error;
  std::vector<std::shared_ptr<core::Command>> commands;
  std::vector<core::ImportEventType> events;
  // What the import gave the job beside its commands.
  std::shared_ptr<CollectorTable> collectors;

  // The data of every mutation of kind `Data`, in the order of the commands.
  template <typename Data>
  std::vector<std::unique_ptr<Data>> Find() const {
    std::vector<std::unique_ptr<Data>> found;
    for (const auto& command : commands) {
      for (const auto& mutation : command->mutations()) {
        if (const auto* typed =
                dynamic_cast<const core::sheet::SheetMutation<Data>*>(mutation.get())) {
          found.push_back(typed->GenerateData());
        }
      }
    }
    return found;
  }
};

// Every imported cell by sheet id, row and column, with what its delta names resolved in the
// tables of its mutation, so that imports cut into different mutations compare equal.
using ResolvedCells = std::map<std::tuple<std::string, int32_t, int32_t>, std::string>;
ResolvedCells CellsOf(const Imported& imported);

class SheetImportTest {
 public:
  // The ZIP entries of the package.
  static std::vector<std::pair<std::string, std::string>> PackageFiles(const Workbook& workbook);
  // Writes the package and returns its path.
  std::string Write(const Workbook& workbook);

  // Imports the package at `path` with the spreadsheet importer; the job's collectors are
  // `collectors`, or an empty table, and its switches `meta`, or none.
  static Imported Import(const std::string& path, SliceOption option = {},
                         std::shared_ptr<CollectorTable> collectors = nullptr,
                         std::shared_ptr<Meta> meta = nullptr);
  Imported Import(const Workbook& workbook, SliceOption option = {}) {
    return Import(Write(workbook), option);
  }

 private:
  nio::TemporaryDirectory dir_ = nio::TemporaryDirectory::Create().Take();
  int count_ = 0;
};

}  // namespace brevane::docs::ooxml::importer::sheet::testing
