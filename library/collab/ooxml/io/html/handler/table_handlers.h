// Tables: the table, its row groups, rows and cells. The table processor has laid each table out
// on a grid before the walk: its column widths are in "data-table-grid", and the cells that a
// rowspan covers stand in their rows as empty cells marked "data-cell-vmerge: continue".
#pragma once

#include <memory>
#include <string>

#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

class TableHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  ErrorRef OnProcessEnd(const std::shared_ptr<HtmlNodeDocContext>& context,
                        const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;
  void OnSubmit() override;

 private:
  model::CTTbl table_;
};

// thead and tbody hold their rows and add nothing.
using TableSectionHandler = HtmlNodeDocHandler;
using THeadHandler = TableSectionHandler;
using TBodyHandler = TableSectionHandler;

class TrHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnBeforeLeaveScope() override;
  void OnSubmit() override;

 private:
  model::CTRowWml row_;
  bool empty_row_ = false;
};

// td and th; a header cell's text is bold.
class TdHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnAfterEnterScope() override;
  void OnBeforeLeaveScope() override;
  void OnSubmit() override;

 private:
  model::CTTc cell_;
  model::CTP paragraph_;
};

}  // namespace brevane::docs::ooxml::importer::doc
