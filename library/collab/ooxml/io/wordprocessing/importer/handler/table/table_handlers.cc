#include "collab/ooxml/io/wordprocessing/importer/handler/table/table_handlers.h"

#include <memory>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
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

}  // namespace

ErrorRef TblHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                    const StartEvent& event) {
  level_ = NestingLevel(context) + 1;
  SetNestingLevel(context, level_);
  return RecordHandler::OnProcessStart(context, extractor, event);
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
  return {};
}

void TblHandler::Submit() {
  auto* table = static_cast<model::CTTbl*>(record());
  if (table && table->has_tbl_pr())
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
  return RecordHandler::OnProcessStart(context, extractor, event);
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
