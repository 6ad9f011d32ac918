// A parse data source over a list of sheet names, for tests: the sheet named N has the id "id-N",
// and the one defined name is "rate".
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "collab/core/sheet/formula/graph/dependency_data.h"
#include "collab/core/sheet/formula/graph/graph_data_source.h"
#include "collab/core/sheet/formula/parser.h"

namespace brevane::docs::core::sheet::formula {

// Keeps nothing but the names; ids are computed from them and back, so the order of the list is
// the order of the sheets. Names are compared exactly, including case.
class SheetListSource : public SupportedParseDataSource {
 public:
  explicit SheetListSource(std::vector<std::string> names) : names_(std::move(names)) {}

  // Both ends are included and may come in either order: "id-Sheet3" and "id-Sheet1" give the ids
  // of Sheet1, Sheet2 and Sheet3. An unknown id counts as the position after the last sheet, so
  // two unknown ids give an empty list.
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& second) override {
    auto a = Find(NameOf(first));
    auto b = Find(NameOf(second));
    if (b < a) std::swap(a, b);
    std::vector<std::string> ids;
    // The second condition matters when `b` is the end iterator, which must not be dereferenced.
    for (auto it = a; it <= b && it != names_.end(); ++it) ids.push_back("id-" + *it);
    return ids;
  }
  std::vector<std::string> GetSheetNames() override { return names_; }
  std::optional<std::string> GetSheetNameBySheetId(const std::string& id) override {
    if (Find(NameOf(id)) == names_.end()) return std::nullopt;
    return NameOf(id);
  }
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override {
    if (Find(name) == names_.end()) return std::nullopt;
    return "id-" + name;
  }
  std::shared_ptr<const DefinedName> GetDefinedNameByName(const std::string& name) const override {
    if (name != "rate") return nullptr;
    // A new record is built on each call, so two lookups give equal contents at different
    // addresses.
    auto record = std::make_shared<model::CTDefinedName>();
    record->mutable_name()->set_value("rate");
    record->mutable_character_data()->set_value("Sheet1!$A$1");
    return std::make_shared<DefinedName>(DefinedName{.id = "n1", .defined_name = record});
  }
  bool HasSheetId(const std::string& id) const { return Find(NameOf(id)) != names_.end(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  // Drops the three characters of "id-". Shorter ids become the empty name, because substr(3)
  // would throw on them.
  static std::string NameOf(const std::string& id) { return id.size() < 3 ? "" : id.substr(3); }
  std::vector<std::string>::const_iterator Find(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name);
  }

  std::vector<std::string> names_;
};

// A graph source over the sheets Sheet1 to Sheet3 of a SheetListSource, for tests: a cell's formula
// model comes from `cells`, or from the node's own record when `cells` has none for it.
class SheetListGraphSource : public SupportedGraphStoreDataSource {
 public:
  using Cell = std::tuple<std::string, int64_t, int64_t>;

  const model::CTFormulaModel* GetCellFormulaModel(int64_t row, int64_t col,
                                                   const std::string& sheet_id,
                                                   const CustomNodeOption& option) override {
    // The key puts the sheet id first, unlike the parameters. The result is a raw pointer into
    // `cells`, valid only while that entry keeps its model.
    const auto it = cells.find({sheet_id, row, col});
    return it == cells.end() ? FormulaModelOfNode(option) : it->second.get();
  }
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& last) override {
    return names.GetSheetIdsAmongTwoSheets(first, last);
  }
  bool IsSheetExist(const std::string& id) const override { return names.HasSheetId(id); }
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t index) const override {
    const std::vector<std::string>& all = names.names();
    // The index is zero-based: 0 gives "id-Sheet1", 2 gives "id-Sheet3", and -1 or 3 gives no
    // value.
    if (index < 0 || index >= static_cast<int32_t>(all.size())) return std::nullopt;
    return "id-" + all[index];
  }

  SheetListSource names{{"Sheet1", "Sheet2", "Sheet3"}};
  // Filled by the test, keyed by sheet id, row and column; the id is "id-Sheet1", not the bare
  // name.
  std::map<Cell, std::shared_ptr<model::CTFormulaModel>> cells;
};

}  // namespace brevane::docs::core::sheet::formula
