// The handlers of tables, rows and cells, and the rows of the elements of their properties.
//
// A table writes kTableStart, announces itself under "table_start", and ends with kTableEnd
// before it submits its properties and grid under "tbl"; each row ends with kRowEnd and submits
// its properties under "tr", each cell with kCellEnd and "tc". The properties of tables, rows
// and cells carry the nesting level of their table: 1 for a table outside every table, one more
// for each table that holds it. The part counts the level on its own.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "collab/ooxml/io/wordprocessing/importer/base/mapping_rules.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_handler.h"

namespace brevane::docs::ooxml::importer::doc {

// The rows of tables, rows, cells and their properties, for the table of every story part.
std::span<const ElementRow> TableRows();
// The children that mean something of their own under a table element (the sides of borders and
// margins, w:jc, and revision marks of rows).
std::span<const ChildRow> TableChildRows();
// The reading rules of the flags of borders, conditional formats and table looks, which the
// properties that are mapped whole hold too: a paragraph's, a run's, a page's and a revision's.
std::span<const MappingRule> TableMappingRules();

// Shared with the settings: a width, and a style id made the package-wide id of the style.
extern const RecordSpec kTblWidthRecord;
extern const RecordSpec kStyleReferenceRecord;

namespace element::handler {

struct OpenTables;

class TblHandler final : public RecordHandler {
 public:
  explicit TblHandler(const HandlerArgs& args) : RecordHandler(args) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
  void Submit() override;

 private:
  int level_ = 0;
  // The part's tables, on which this one stands last while it is open.
  std::shared_ptr<OpenTables> open_tables_;
};

// w:tr and w:tc.
template <typename Traits>
class TableLineHandler final : public RecordHandler {
 public:
  explicit TableLineHandler(const HandlerArgs& args) : RecordHandler(args) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  int level_ = 0;
  PartContextPtr context_;  // Of a row.
};

struct RowTraits;
struct CellTraits;
using TrHandler = TableLineHandler<RowTraits>;
using TcHandler = TableLineHandler<CellTraits>;

}  // namespace element::handler
}  // namespace brevane::docs::ooxml::importer::doc
