#include "collab/ooxml/io/wordprocessing/importer/handler/table/table_handlers.h"

#include <fmt/format.h>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// The tables of the part, for the rows' exceptions and the places that name them.
struct OpenTables final : Extra {
  struct Open {
    int64_t number;    // From 1, in the order of the part.
    int64_t rows = 0;  // Begun so far.
    // The table's own, once they are read. A copy, so that a table whose walk broke off, and
    // which so never left the list, holds nothing of a handler gone.
    model::CTTblPr properties;
  };

  bool empty() const override { return begun == 0; }

  std::vector<Open> tables;  // Innermost last.
  int64_t begun = 0;
};

namespace {

using core::PlaceHolder;

// The level of the innermost table open in the part: 0 outside every table.
int NestingLevel(const PartContextPtr& context) {
  if (!context) return 0;
  const std::shared_ptr<IntExtra> level =
      context->FindExtra<IntExtra>(ExtraType::kTableNestingLevel);
  return level && level->value ? *level->value : 0;
}

void SetNestingLevel(const PartContextPtr& context, int level) {
  if (!context) return;
  if (const std::shared_ptr<IntExtra> counter =
          context->FindExtra<IntExtra>(ExtraType::kTableNestingLevel)) {
    counter->value = level;
  } else {
    context->PutExtra(ExtraType::kTableNestingLevel, std::make_shared<IntExtra>(level));
  }
}

std::shared_ptr<OpenTables> FindOpenTables(const PartContextPtr& context) {
  return context ? context->FindExtra<OpenTables>(ExtraType::kOpenTables) : nullptr;
}

using google::protobuf::FieldDescriptor;
using google::protobuf::util::MessageDifferencer;

// Whether a row's exceptions give it anything that the model holds nowhere and its table's own
// properties do not give: the row's width, indent, layout, look, and a tracked change of them. Its
// borders, shading, cell margins, cell spacing and justification go to its cells and the row.
bool ChangesTable(const model::CTTblPrEx& exceptions, const model::CTTblPr& table) {
  using Exceptions = model::CTTblPrEx;
  static constexpr int kKept[] = {Exceptions::kTblBordersFieldNumber, Exceptions::kShdFieldNumber,
                                  Exceptions::kTblCellMarFieldNumber,
                                  Exceptions::kTblCellSpacingFieldNumber,
                                  Exceptions::kJcFieldNumber};
  std::vector<const FieldDescriptor*> fields;
  exceptions.GetReflection()->ListFields(exceptions, &fields);
  for (const FieldDescriptor* field : fields) {
    // The companions of the fields mean nothing here.
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (std::ranges::find(kKept, field->number()) != std::end(kKept)) continue;
    const FieldDescriptor* own = table.GetDescriptor()->FindFieldByName(field->name());
    if (!own || !table.GetReflection()->HasField(table, own) ||
        !MessageDifferencer::Equals(exceptions.GetReflection()->GetMessage(exceptions, field),
                                    table.GetReflection()->GetMessage(table, own))) {
      return true;
    }
  }
  return false;
}

}  // namespace

ErrorRef TblHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                    const StartEvent& event) {
  level_ = NestingLevel(context) + 1;
  SetNestingLevel(context, level_);
  if (context) {
    open_tables_ = context->FindExtra<OpenTables>(ExtraType::kOpenTables);
    if (!open_tables_) {
      open_tables_ = std::make_shared<OpenTables>();
      context->PutExtra(ExtraType::kOpenTables, open_tables_);
    }
    open_tables_->tables.push_back({.number = ++open_tables_->begun});
  }
  return RecordHandler::OnProcessStart(context, extractor, event);
}

void TblHandler::Receive(std::string_view name, MessagePtr message) {
  const auto* properties = dynamic_cast<const model::CTTblPr*>(message.get());
  if (properties && name == "tblPr" && open_tables_ && !open_tables_->tables.empty()) {
    open_tables_->tables.back().properties = *properties;
  }
  RecordHandler::Receive(name, std::move(message));
}

// The start mark goes into a scope of its own, so that the announcement that follows attaches to
// it.
void TblHandler::AfterEnterScope() {
  committer().EnterScope(name());
  WriteMark(PlaceHolder::kTableStart);
  committer().LeaveScope();
  SubmitAs("table_start", std::make_unique<model::CTTbl>());
}

void TblHandler::BeforeLeaveScope() { WriteMark(PlaceHolder::kTableEnd); }

ErrorRef TblHandler::OnProcessEnd(const PartContextPtr& context) {
  SetNestingLevel(context, level_ - 1);
  if (open_tables_ && !open_tables_->tables.empty()) open_tables_->tables.pop_back();
  return {};
}

// The properties are there, with the level, even when the element had none, as a table from
// another program may lack them: the package read back gives them, with the level, to the table
// the export writes.
void TblHandler::Submit() {
  if (auto* table = static_cast<model::CTTbl*>(record()))
    table->mutable_tbl_pr()->mutable_nesting_level()->set_value(level_);
  RecordHandler::Submit();
}

struct RowTraits {
  using Message = model::CTRowWml;
  static constexpr char16_t kMark = PlaceHolder::kTableRowBreak;
  static model::CTTrPr& Properties(Message& row) { return *row.mutable_tr_pr(); }
};

struct CellTraits {
  using Message = model::CTTc;
  static constexpr char16_t kMark = PlaceHolder::kTableCellBreak;
  static model::CTTcPr& Properties(Message& cell) { return *cell.mutable_tc_pr(); }
};

template <typename Traits>
ErrorRef TableLineHandler<Traits>::OnProcessStart(const PartContextPtr& context,
                                                  Extractor& extractor, const StartEvent& event) {
  level_ = NestingLevel(context);
  if constexpr (std::is_same_v<Traits, RowTraits>) {
    context_ = context;
    if (const auto open = FindOpenTables(context); open && !open->tables.empty()) {
      ++open->tables.back().rows;
    }
  }
  return RecordHandler::OnProcessStart(context, extractor, event);
}

// Exceptions of the row that the model holds nowhere, and that change what its table gives it, are
// counted as left out, where the row begins.
template <typename Traits>
void TableLineHandler<Traits>::Receive(std::string_view name, MessagePtr message) {
  if constexpr (std::is_same_v<Traits, RowTraits>) {
    const auto* exceptions = dynamic_cast<const model::CTTblPrEx*>(message.get());
    const auto open = exceptions && name == "tblPrEx" ? FindOpenTables(context_) : nullptr;
    if (open && !open->tables.empty()) {
      const OpenTables::Open& table = open->tables.back();
      if (ChangesTable(*exceptions, table.properties)) {
        CountLeftOut(context_, LeftOutKind::kRowException,
                     fmt::format("in row {} of table {} of {}", table.rows, table.number,
                                 context_->PartLocation()));
      }
    }
  }
  RecordHandler::Receive(name, std::move(message));
}

template <typename Traits>
void TableLineHandler<Traits>::BeforeLeaveScope() {
  WriteMark(Traits::kMark);
}

// The properties are there, with the level, even when the element had none.
template <typename Traits>
void TableLineHandler<Traits>::Submit() {
  if (auto* line = static_cast<typename Traits::Message*>(record())) {
    Traits::Properties(*line).mutable_nesting_level()->set_value(level_);
  }
  RecordHandler::Submit();
}

template class TableLineHandler<RowTraits>;
template class TableLineHandler<CellTraits>;

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
