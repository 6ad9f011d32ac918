#include "collab/ooxml/io/spreadsheet/exporter/workbook/named_formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// The model's code of built-in id 23, which other readers show in their own currency: a store
// format of it is a file's bare 23, and goes out so.
constexpr char kDollars[] = "\\$#,##0_);(\\$#,##0)";

model::CTNumFmtSml Carried(int32_t id, const std::string& code) {
  model::CTNumFmtSml format;
  format.mutable_num_fmt_id()->set_value(id);
  format.mutable_format_code()->set_value(code);
  return format;
}

model::CTNumFmtSml Code(const std::string& code) {
  model::CTNumFmtSml format;
  format.mutable_format_code()->set_value(code);
  return format;
}

TEST(NamedNumberFormats, EachNamedFormatGetsAnIdThatNamesItsCode) {
  // The store's 300 and 301.
  const std::vector<model::CTNumFmtSml> store = {Code("0.0"), Code(kDollars)};
  NamedNumberFormats formats(store);
  // Past the store's 2 ids and the 82 of the built-in codes.
  constexpr int32_t kFirstOwn = 300 + 2 + 82;
  struct Case {
    const char* what;
    int32_t id;
    model::CTNumFmtSml carried;
    std::optional<int32_t> written;
  };
  const Case cases[] = {
      {"a code of its own", 170, Carried(170, "0.000"), kFirstOwn},
      {"a code that the store lists shares its id", 164, Carried(164, "0.0"), 300},
      {"a file's id that the store gives another code", 300, Carried(300, "0.0000"), kFirstOwn + 1},
      {"another id of a code listed already names it", 190, Carried(190, "0.000"), kFirstOwn},
      {"a code that the store writes as a built-in id is spelled out", 171, Carried(171, kDollars),
       kFirstOwn + 2},
      {"a built-in id stays", 4, {}, 4},
      {"a built-in id stays beside a stale format", 10, Carried(170, "0.000"), 10},
      {"a store id", 300, {}, 300},
      {"a store id of a code written as a built-in id", 301, {}, 23},
      {"an id that names nothing", 165, {}, std::nullopt},
      {"an id past the store", 302, {}, std::nullopt},
  };
  for (const Case& entry : cases) formats.AddField(entry.id, entry.carried);
  for (const Case& entry : cases) {
    EXPECT_EQ(formats.FieldIdOf(entry.id, entry.carried), entry.written) << entry.what;
  }
  // A cell style format of a code that a field named shares its format.
  EXPECT_EQ(formats.IdOf("0.000"), kFirstOwn);
  EXPECT_EQ(formats.IdOf("0.00000"), kFirstOwn + 3);
  std::vector<std::pair<int32_t, std::string>> own;
  for (const model::CTNumFmtSml& format : formats.own_formats()) {
    own.emplace_back(format.num_fmt_id().value(), format.format_code().value());
  }
  EXPECT_EQ(own, (std::vector<std::pair<int32_t, std::string>>{{kFirstOwn, "0.000"},
                                                               {kFirstOwn + 1, "0.0000"},
                                                               {kFirstOwn + 2, kDollars},
                                                               {kFirstOwn + 3, "0.00000"}}));
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
