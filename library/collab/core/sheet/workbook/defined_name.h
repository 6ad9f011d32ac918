#pragma once

#include <absl/container/flat_hash_map.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/worksheet/sheet_manager.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// A defined name: its record (the name's text in `name`, what it stands for in `character_data`:
// a reference, several areas, a constant or a formula) and, where its formula has been parsed,
// the parsed form.
struct DefinedName {
  std::string id;
  std::shared_ptr<const model::CTDefinedName> defined_name;
  std::optional<model::CTFormulaModel> parsed_formula;
};

// The registry of every defined name of a workbook, by id and by name text. Names are compared as
// spreadsheets compare them, by simple case folding, so that a formula's "total" or "GRÖẞE" finds
// "Total" or "Größe"; a name's scope plays no part in the key. Two ids under one name are one key:
// the newer answers for it, and removing or renaming either drops it. Stored names are the
// registry's own copies and are replaced, never changed. Refused input changes nothing: a duplicate
// id on Add, an unknown id on Update or Remove, an empty id, a record without `name` or
// `character_data`.
class DefinedNameManager {
 public:
  void Add(const DefinedName& name) { Add(name, name.parsed_formula); }
  void Add(const DefinedName& name, std::optional<model::CTFormulaModel> parsed_formula);
  void Update(const DefinedName& name) { Update(name, name.parsed_formula); }
  void Update(const DefinedName& name, std::optional<model::CTFormulaModel> parsed_formula);
  void Remove(const std::string& id);

  // The newest name entered under the text, in any letter case, or null. O(length of the text).
  std::shared_ptr<const DefinedName> GetByName(const std::string& name_text) const;
  std::shared_ptr<const DefinedName> GetById(const std::string& id) const;
  // Every stored name, in the order first added.
  std::vector<std::shared_ptr<const DefinedName>> defined_names() const;

 private:
  static bool IsComplete(const DefinedName& name);
  static std::shared_ptr<const DefinedName> OwnCopy(const DefinedName& name,
                                                    std::optional<model::CTFormulaModel> parsed);

  absl::flat_hash_map<std::string, std::shared_ptr<const DefinedName>> definitions_;
  // By the name's folded text.
  absl::flat_hash_map<std::string, std::string> id_of_name_;
  std::vector<std::string> order_;
};

// What a formula parser asks of a workbook while it parses a defined name's formula: sheets by name
// and id (grid sheets only), and other defined names. Texts are UTF-8; a sheet name that is not
// valid UTF-16 reads as the empty text.
class DefinedNameParseDataSource {
 public:
  DefinedNameParseDataSource(const SheetManager& sheets, const DefinedNameManager& names)
      : sheets_(sheets), names_(names) {}

  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& second) const {
    return sheets_.GetSheetIdsAmongTwoSheets(first, second);
  }
  std::vector<std::string> GetSheetNames() const;
  std::optional<std::string> GetSheetNameBySheetId(const std::string& id) const;
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) const;
  std::shared_ptr<const DefinedName> GetDefinedNameByName(const std::string& name) const {
    return names_.GetByName(name);
  }

 private:
  const SheetManager& sheets_;
  const DefinedNameManager& names_;
};

}  // namespace brevane::docs::core::sheet
