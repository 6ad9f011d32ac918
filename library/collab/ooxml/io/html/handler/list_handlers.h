// Lists: ol and ul number the paragraphs of their items, which they collect from their scope.
// An ordered list inside an ordered list continues its numbering one level deeper; every other
// ordered list starts a numbering of its own; all bulleted lists share one. An item whose own
// "list-style-type" differs gets a numbering of that style for itself, leaving its list's alone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "collab/ooxml/io/html/handler/html_node_handler.h"
#include "collab/ooxml/io/html/manager/numbering_manager.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

class ListHandler : public HtmlNodeDocHandler, private committer::Observable {
 public:
  ListHandler(std::string name, std::shared_ptr<committer::DocumentCommitter> committer);

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  ErrorRef OnProcessEnd(const std::shared_ptr<HtmlNodeDocContext>& context,
                        const HtmlNodePtr& node) override;
  void OnSubscribe() override;

 private:
  // An item's paragraph ("li"), or the list style or the value that it announces before it.
  void Receive(std::string_view name, committer::MessagePtr message) override;
  model::CTNumPr ItemNumbering();

  html::NumListType type_;
  std::shared_ptr<html::NumberingManager> numbering_;
  model::CTNumPr num_pr_;
  std::string num_id_;
  // The paragraph style of the list's own CSS, given to its items.
  std::string style_id_;
  std::string list_style_;
  std::string item_style_;
  std::optional<int32_t> item_value_;
};

using OlHandler = ListHandler;
using UlHandler = ListHandler;

// A list item: its content in its own scope, ended by a paragraph mark when it needs a paragraph,
// and an empty paragraph for its list to number. Outside every list, a plain paragraph.
class LiHandler : public HtmlNodeDocHandler {
 public:
  using HtmlNodeDocHandler::HtmlNodeDocHandler;

 protected:
  ErrorRef OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                          const HtmlNodePtr& node) override;
  void OnBeforeLeaveScope() override;
  void OnSubmit() override;

 private:
  std::string list_style_;
  // The item's paragraph, for its list to number.
  model::CTP item_;
  // The number that the item's "value" gives it, in an ordered list.
  std::optional<int32_t> value_;
  bool in_list_ = false;
};

// The list style of a list or item: its CSS "list-style-type", where a "type" attribute stands as
// a declaration of its own beneath the style sheets', else its "type" attribute as written. A
// list's is its own, never an enclosing list's; an item's is its own or its list's.
std::string ListStyleOf(const HtmlNodePtr& node);

}  // namespace brevane::docs::ooxml::importer::doc
