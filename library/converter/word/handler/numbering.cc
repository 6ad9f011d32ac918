/*
 * Brings a document's numbering references and definitions into line before an export. It first
 * gathers the references from paragraphs, styles and default properties, then counts the instances
 * of each abstract definition, and only then erases and clears. The later loops walk these local
 * copies, so the document can change under them.
 */
#include "converter/word/handler/numbering.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

// The instance that numbering properties name; empty when they name none.
template <typename Properties>
std::string NamedInstance(const Properties& properties) {
  // Properties with a level but no number id name no instance.
  if (!properties.has_num_pr() || !properties.num_pr().has_num_id()) return {};
  return properties.num_pr().num_id().val().value();
}

// The id that stands for "no numbering".
constexpr std::string_view kNoNumbering = "0";

}  // namespace

ErrorRef NumberingHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};

  std::unordered_map<std::string, std::vector<int64_t>> paragraph_uses;
  for (const auto& [key, paragraph] : document->paragraphs()) {
    if (std::string id = NamedInstance(paragraph); !id.empty()) paragraph_uses[id].push_back(key);
  }
  std::unordered_set<std::string> protected_ids;
  for (const auto& [name, style] : document->styles().style()) {
    if (std::string id = NamedInstance(style.p_pr()); !id.empty()) protected_ids.insert(id);
  }
  const auto& defaults = document->styles().doc_defaults().p_pr_default().p_pr();
  std::string default_id = NamedInstance(defaults);
  if (defaults.has_num_pr()) protected_ids.insert(default_id);

  const model::CTNumbering& numbering = document->numberings();
  std::unordered_map<std::string, std::string> instances;  // To their abstract definition.
  std::unordered_map<std::string, int> abstract_uses;
  for (const auto& [key, instance] : numbering.num()) {
    // An entry without a number id is left out, so it is never erased, and a paragraph that names
    // its key counts as naming nothing.
    if (!instance.has_num_id()) continue;
    instances.emplace(key, instance.abstract_num_id().val().value());
    ++abstract_uses[instance.abstract_num_id().val().value()];
  }

  std::vector<std::string> unused;
  for (const auto& [id, abstract_id] : instances) {
    if (!paragraph_uses.contains(id) && !protected_ids.contains(id)) unused.push_back(id);
  }
  if (!unused.empty()) {
    model::CTNumbering& pruned = document->mutable_numberings();
    for (const std::string& id : unused) {
      const std::string& abstract_id = instances.at(id);
      // The definition goes with its last instance. With instances 1 and 2 on abstract 0, erasing
      // 2 lowers the count from 2 to 1 and abstract 0 stays. An abstract that no instance names is
      // not reached here and stays too.
      if (--abstract_uses[abstract_id] <= 0) pruned.mutable_abstract_num()->erase(abstract_id);
      pruned.mutable_num()->erase(id);
    }
  }

  model::CTPPr no_numbering;
  no_numbering.set_num_pr_i(true);
  for (const auto& [id, keys] : paragraph_uses) {
    // An id of 0 is the paragraph's own choice of no numbering, not a broken reference, so it
    // stays.
    if (instances.contains(id) || id == kNoNumbering) continue;
    for (int64_t key : keys) (void)document->SetParagraphProperty(key, no_numbering);
  }
  // Defaults whose numbering has no id also end here, as the empty id matches no instance.
  if (defaults.has_num_pr() && !instances.contains(default_id)) {
    document->mutable_styles()
        .mutable_doc_defaults()
        ->mutable_p_pr_default()
        ->mutable_p_pr()
        ->clear_num_pr();
  }
  return {};
}

}  // namespace brevane::docs::converter::word::handler
