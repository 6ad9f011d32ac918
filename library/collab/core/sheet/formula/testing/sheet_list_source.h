// A parse data source over a list of sheet names, for tests: the sheet named N has the id "id-N",
// and the one defined name is "rate".
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/parser.h"

namespace brevane::docs::core::sheet::formula {

class SheetListSource : public SupportedParseDataSource {
 public:
  explicit SheetListSource(std::vector<std::string> names) : names_(std::move(names)) {}

  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& second) override {
    auto a = Find(NameOf(first));
    auto b = Find(NameOf(second));
    if (b < a) std::swap(a, b);
    std::vector<std::string> ids;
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
    auto record = std::make_shared<model::CTDefinedName>();
    record->mutable_name()->set_value("rate");
    record->mutable_character_data()->set_value("Sheet1!$A$1");
    return std::make_shared<DefinedName>(DefinedName{.id = "n1", .defined_name = record});
  }

 private:
  static std::string NameOf(const std::string& id) { return id.size() < 3 ? "" : id.substr(3); }
  std::vector<std::string>::const_iterator Find(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name);
  }

  std::vector<std::string> names_;
};

}  // namespace brevane::docs::core::sheet::formula
