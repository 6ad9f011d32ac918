#include "collab/ooxml/io/html/handler/link_handler.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collab/ooxml/io/html/document/css_run_properties.h"
#include "collab/ooxml/io/html/document/html_node_doc_context.h"
#include "collab/ooxml/io/html/document/link_target.h"
#include "collab/ooxml/io/html/manager/part_managers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/field/field_handlers.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr std::string_view kHyperLinkStyle = "HyperLink";
constexpr std::string_view kHyperLinkColor = "0563c1";

model::CTFldChar HyperlinkConvert(model::STFldCharType type) {
  model::CTFldChar field_char;
  field_char.set_fld_char_type(type);
  field_char.mutable_fld_lock()->set_value(false);
  field_char.mutable_dirty()->set_value(false);
  return field_char;
}

// Whether a table stands anywhere below `node`. Linear in its subtree.
bool HoldsTable(const HtmlNodePtr& node) {
  std::vector<const HtmlDomNode*> pending = {node.get()};
  while (!pending.empty()) {
    const HtmlDomNode* below = pending.back();
    pending.pop_back();
    for (const HtmlNodePtr& child : below->children) {
      if (child->tag_name == "table") return true;
      pending.push_back(child.get());
    }
  }
  return false;
}

// The place an anchor names, by which "#name" finds it: the one of its "name" and "id" that a link
// of the file leads to, else its "name", else its "id". Strikes the place off `places`.
std::string BookmarkNameOf(const HtmlDomNode& node, std::unordered_set<std::string>* places) {
  std::string named;
  for (const char* attribute : {"name", "id"}) {
    const auto found = node.attributes.find(attribute);
    if (found == node.attributes.end() || found->second.empty()) continue;
    if (places != nullptr && places->erase(found->second) != 0) return found->second;
    if (named.empty()) named = found->second;
  }
  return named;
}

}  // namespace

ErrorRef AHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                  const HtmlNodePtr& node) {
  bookmark_name_ = BookmarkNameOf(*node, context != nullptr ? &context->link_places : nullptr);
  // A field cannot enclose a table: a link around one leaves its content as it is. So does an
  // anchor without a target, which would be a field that leads nowhere.
  const auto href = node->attributes.find("href");
  if (href == node->attributes.end() || HoldsTable(node)) {
    is_link_ = false;
    return {};
  }
  std::optional<model::CTHyperlinkWml> link = HyperlinkOfTarget(href->second);
  if (!link) {
    is_link_ = false;
    return {};
  }
  hyperlink_ = *std::move(link);
  if (context != nullptr && context->style_manager != nullptr) {
    const std::shared_ptr<model::CTStyleWml> style = context->style_manager->CreateStyle(
        std::string(kHyperLinkStyle), model::STStyleType_character);
    if (!style->has_r_pr()) {
      style->mutable_r_pr()->mutable_u()->set_val(model::STUnderline_single);
      style->mutable_r_pr()->mutable_color()->mutable_val()->set_value(
          std::string(kHyperLinkColor));
    }
    style_id_ = style->style_id().value();
  }
  // The link's own CSS stays on its run, so that no link recolours another.
  model::CTRPrWml properties;
  if (CollectRunStyles(&properties, node->css_properties)) own_properties_ = std::move(properties);
  return {};
}

void AHandler::CommitFldChar(core::PlaceHolder::PlaceHolderType mark, model::STFldCharType type) {
  committer().EnterScope("fldChar");
  SubmitPlaceHoler(mark);
  committer().LeaveScope();
  SubmitModel("fldChar", HyperlinkConvert(type));
}

void AHandler::OnAfterEnterScope() {
  if (!bookmark_name_.empty()) OpenBookmark(std::move(bookmark_name_));
  if (!is_link_) return;
  CommitFldChar(core::PlaceHolder::kFieldBegin, model::STFldCharType_begin);
  committer().EnterScope("instrText");
  committer().SubmitText(std::string_view(element::handler::HyperLinkToString(hyperlink_)));
  committer().LeaveScope();
  CommitFldChar(core::PlaceHolder::kFieldSeparate, model::STFldCharType_separate);
  if (!has_block_child_) committer().EnterScope("r");
}

void AHandler::OnBeforeLeaveScope() {
  if (is_link_) {
    if (!has_block_child_) {
      committer().LeaveScope();
      model::CTRWml run;
      *run.mutable_r_pr() = std::move(own_properties_);
      run.mutable_r_pr()->mutable_r_style()->mutable_val()->set_value(style_id_);
      SubmitModel("r", std::move(run));
    }
    CommitFldChar(core::PlaceHolder::kFieldEnd, model::STFldCharType_end);
  }
  CloseBookmark();
}

}  // namespace brevane::docs::ooxml::importer::doc
