// The tables of HTML made from Markdown. A table brackets its rows with the table-start and
// table-end marks, a row ends with the row mark, and a cell holds one paragraph of its inline
// content, or the paragraphs of its blocks, and ends with the cell mark. The table stage before
// the handlers puts a "tdnull" or "thnull" cell where a spanned cell continues a vertical merge.
// Tables inside cells count their nesting level through the context's table extra.
#pragma once

#include <memory>
#include <optional>

#include "collab/ooxml/io/html/tags/html_handler.h"

namespace brevane::docs::ooxml::importer::html {

class TableHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  ErrorRef OnProcessEndTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  model::CTTbl table_;
  int32_t nesting_level_ = 0;
};

// Passes the grid that a header cell relays on to the table.
// The rows of a table's head are its header rows, which repeat at the top of each page.
class THeadHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  ErrorRef OnProcessEndTag(ContextPtr context, EventPtr event) override;
  void Subscribe() override { SubscribeOwnScope(); }
  void Submit() override { SubmitCopy("html_thgrid", grid_); }

 private:
  model::CTTblGrid grid_;
  std::optional<int32_t> outer_head_;  // The head that was open around this one, if any.
};

class TrHandler final : public HtmlHandler {
 public:
  using HtmlHandler::HtmlHandler;

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void BeforeLeaveScope() override;
  void Submit() override { SubmitCopy("tr", row_); }

 private:
  model::CTRowWml row_;
};

// "td" and "th"; a header cell is bold, centred and shaded.
class CellHandler final : public HtmlHandler {
 public:
  CellHandler(std::shared_ptr<DocumentCommitter> committer, bool header)
      : HtmlHandler(std::move(committer)), header_(header) {
    justification_ = header ? model::STJcWml_center : model::STJcWml_left;
  }

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  void Submit() override { SubmitCopy("tc", cell_); }

 private:
  bool header_;
  model::CTTc cell_;
  model::STJcWml justification_;
  // The cell holds blocks, which make their own paragraphs.
  bool block_content_ = false;
};

// "tdnull" and "thnull": the cells that continue a vertical merge.
class NullCellHandler final : public HtmlHandler {
 public:
  NullCellHandler(std::shared_ptr<DocumentCommitter> committer, bool header)
      : HtmlHandler(std::move(committer)), header_(header) {}

 protected:
  ErrorRef OnProcessStartTag(ContextPtr context, EventPtr event) override;
  void AfterEnterScope() override { committer_->EnterScope("p"); }
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  bool header_;
  model::CTTc cell_;
};

}  // namespace brevane::docs::ooxml::importer::html
