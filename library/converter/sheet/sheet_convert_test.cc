#include "converter/sheet/sheet_convert.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "converter/sheet/command/export.h"
#include "converter/sheet/command/import.h"
#include "converter/sheet/command/import_async.h"
#include "converter/sheet/handler/comment.h"
#include "converter/sheet/handler/gridmere.h"
#include "converter/sheet/handler/hyperlink.h"
#include "converter/sheet/handler/resource.h"
#include "converter/sheet/handler/userinfo.h"

namespace brevane::docs::converter::sheet {
namespace {

// The filters of each command, by kind, in the order they run. The streamed import's collectors do
// their work as the rows are read, after which the job holds no workbook: it looks at its comment
// file before, and writes its comments there after.
TEST(SheetCommands, EachCommandCarriesItsFilters) {
  struct Case {
    CmdType cmd;
    bool streamed;
    const std::type_info& converter;
    std::vector<const std::type_info*> pre;
    std::vector<const std::type_info*> post;
  };
  const Case cases[] = {
      {CmdType::kImport,
       false,
       typeid(command::SheetImportConverter),
       {&typeid(handler::UserInfoHandler)},
       {&typeid(handler::CommentHandler), &typeid(handler::ResourceHandler),
        &typeid(handler::HyperlinkHandler)}},
      {CmdType::kImport,
       true,
       typeid(command::AsyncSheetImportConverter),
       {&typeid(handler::StreamedCommentFileHandler)},
       {&typeid(handler::CommentHandler)}},
      {CmdType::kExport,
       false,
       typeid(command::SheetExportConverter),
       {&typeid(handler::ResourceHandler), &typeid(handler::GridMereHandler),
        &typeid(handler::HyperlinkHandler), &typeid(handler::CommentHandler)},
       {}},
  };
  const auto kinds = [](const std::vector<DocHandler*>& filters) {
    std::vector<const std::type_info*> found;
    for (const DocHandler* filter : filters) found.push_back(&typeid(*filter));
    return found;
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(static_cast<int>(expected.cmd) * 10 + expected.streamed);
    ErrorOr<DocConverter> built =
        BuildCommand(SheetCommands(), static_cast<int32_t>(expected.cmd), expected.streamed);
    ASSERT_TRUE(built.ok());
    const DocConverter& converter = *built.val;
    EXPECT_EQ(typeid(converter), expected.converter);
    EXPECT_EQ(kinds(converter.pre_filters()), expected.pre);
    EXPECT_EQ(kinds(converter.post_filters()), expected.post);
  }
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
