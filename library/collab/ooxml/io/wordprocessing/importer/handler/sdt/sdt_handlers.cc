/*
 * Turns a w:sdt of a Word document into two marks in the text and two records, one for its start
 * and one for its end. A control takes its depth from a counter in the part context as it starts
 * and writes the counter back as it ends, so that siblings get equal depths. In between it gathers
 * its properties, which go out only with the end record. Among runs, cells and rows the content
 * handler passes the level down to nested controls, while a block control leaves the choice of
 * handlers to the base class.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/sdt/sdt_handlers.h"

#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

using committer::TakeAs;
using core::PlaceHolder;

constexpr std::string_view kW = xmlns::kW;

constexpr SdtLevel kBlock{model::STSdtType_block};
constexpr SdtLevel kRun{model::STSdtType_run};
constexpr SdtLevel kCell{model::STSdtType_cell};
constexpr SdtLevel kRow{model::STSdtType_row};

// The rows that a content control and its content make for what they hold, by level.
const ElementRow kSdtOf[] = {
    Row<CTSdtHandler>(kW, "sdt", &kRun),
    Row<CTSdtHandler>(kW, "sdt", &kCell),
    Row<CTSdtHandler>(kW, "sdt", &kRow),
};
const ElementRow kContentOf[] = {
    Row<CTSdtContentHandler>(kW, "sdtContent", &kRun),
    Row<CTSdtContentHandler>(kW, "sdtContent", &kCell),
    Row<CTSdtContentHandler>(kW, "sdtContent", &kRow),
};

// The cast is unchecked, so the spec of each row passed in must point to an SdtLevel. Neither
// table above has a block row: a block type gives null, and the caller falls back to the base
// class.
const ElementRow* RowOfLevel(std::span<const ElementRow> rows, model::STSdtType type) {
  for (const ElementRow& row : rows) {
    if (static_cast<const SdtLevel*>(row.spec)->type == type) return &row;
  }
  return nullptr;
}

std::shared_ptr<IntExtra> StoredDepth(const PartContextPtr& context) {
  return context ? context->FindExtra<IntExtra>(ExtraType::kSdtNestingLevel) : nullptr;
}

// What a file leaves out of the properties means the defaults.
void CompleteProperties(model::CTSdtPr& properties) {
  // Only a lock that is present without a value is filled in; a missing lock stays missing.
  if (properties.has_lock() && properties.lock().val() == model::STLock_PBDEFAULT) {
    properties.mutable_lock()->set_val(model::STLock_unlocked);
  }
  if (!properties.has_date()) return;
  model::CTSdtDate& date = *properties.mutable_date();
  if (date.has_calendar() && date.calendar().val() == model::STCalendarType_PBDEFAULT) {
    date.mutable_calendar()->set_val(model::STCalendarType_gregorian);
  }
  if (date.has_store_mapped_data_as() &&
      date.store_mapped_data_as().val() == model::STSdtDateMappingType_PBDEFAULT) {
    date.mutable_store_mapped_data_as()->set_val(model::STSdtDateMappingType_text);
  }
}

}  // namespace

// The counter holds the depth of the innermost open control: with 1 stored, a nested control gets
// 2. A missing counter or one without a value gives 1, and so does the 0 that an outermost control
// leaves behind.
ErrorRef CTSdtHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                      const StartEvent&) {
  const std::shared_ptr<IntExtra> stored = StoredDepth(context);
  level_ = stored && stored->value ? *stored->value + 1 : 1;
  if (stored) {
    stored->value = level_;
  } else if (context) {
    context->PutExtra(ExtraType::kSdtNestingLevel, std::make_shared<IntExtra>(level_));
  }
  return {};
}

void CTSdtHandler::AfterEnterScope() {
  committer().EnterScope(name());
  // The mark goes in before the record is submitted, because the record belongs to the position
  // right after its mark.
  WriteMark(PlaceHolder::kSdtStart);
  committer().LeaveScope();
  auto start = std::make_unique<model::EGSdtPr>();
  // The end record leaves this flag unset, so it reads as false there.
  start->mutable_is_begin()->set_value(true);
  start->mutable_type()->set_val(spec<SdtLevel>().type);
  start->mutable_nesting_level()->set_value(level_);
  SubmitAs("sdt_token", std::move(start));
}

// The first properties of each kind count.
void CTSdtHandler::Receive(std::string_view name, MessagePtr message) {
  if (name == "sdtPr" && !end_->has_sdt_pr()) {
    if (auto properties = TakeAs<model::CTSdtPr>(message)) {
      *end_->mutable_sdt_pr() = std::move(*properties);
    }
  } else if (name == "sdtEndPr" && !end_->has_sdt_end_pr()) {
    if (auto properties = TakeAs<model::CTSdtEndPr>(message)) {
      *end_->mutable_sdt_end_pr() = std::move(*properties);
    }
  }
}

HandlerPtr CTSdtHandler::SpecificSubHandler(const XmlnsValue& xmlns, std::string_view local_name) {
  const model::STSdtType type = spec<SdtLevel>().type;
  if (local_name == "sdtContent" && type != model::STSdtType_block) {
    if (const ElementRow* row = RowOfLevel(kContentOf, type)) return BuildRow(*row, factory());
  }
  return WordBaseHandler::SpecificSubHandler(xmlns, local_name);
}

void CTSdtHandler::BeforeLeaveScope() { WriteMark(PlaceHolder::kSdtEnd); }

ErrorRef CTSdtHandler::OnProcessEnd(const PartContextPtr& context) {
  // Written from level_ rather than counted down from the stored value, so it doesn't depend on
  // what nested controls left there.
  if (const std::shared_ptr<IntExtra> stored = StoredDepth(context)) stored->value = level_ - 1;
  return {};
}

// Moves end_ away, so a handler can submit only once. The depth comes from level_ and not from the
// shared counter, which goes back to the parent's depth in OnProcessEnd.
void CTSdtHandler::Submit() {
  end_->mutable_type()->set_val(spec<SdtLevel>().type);
  end_->mutable_nesting_level()->set_value(level_);
  if (end_->has_sdt_pr()) CompleteProperties(*end_->mutable_sdt_pr());
  SubmitAs("sdt_token", std::move(end_));
}

HandlerPtr CTSdtContentHandler::SpecificSubHandler(const XmlnsValue& xmlns,
                                                   std::string_view local_name) {
  if (local_name == "sdt") {
    if (const ElementRow* row = RowOfLevel(kSdtOf, spec<SdtLevel>().type)) {
      return BuildRow(*row, factory());
    }
  }
  return WordBaseHandler::SpecificSubHandler(xmlns, local_name);
}

namespace {

const ElementRow kSdtRows[] = {
    Row<CTSdtHandler>(kW, "sdt", &kBlock),
    Row<CommHandler<model::CTSdtEndPr>>(kW, "sdtEndPr"),
};

// Among runs, wherever the runs stand, a content control holds runs.
const ChildRow kSdtChildRows[] = {
    {"p", kSdtOf[0]},   {"hyperlink", kSdtOf[0]}, {"fldSimple", kSdtOf[0]}, {"ins", kSdtOf[0]},
    {"del", kSdtOf[0]}, {"moveFrom", kSdtOf[0]},  {"moveTo", kSdtOf[0]},    {"smartTag", kSdtOf[0]},
    {"tr", kSdtOf[1]},  {"tbl", kSdtOf[2]},
};

}  // namespace

std::span<const ElementRow> SdtRows() { return kSdtRows; }
// The child rows pick from kSdtOf by position: 0 is the run row, 1 the cell row and 2 the row row.
// Reordering kSdtOf would silently give controls the wrong level.
std::span<const ChildRow> SdtChildRows() { return kSdtChildRows; }

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
