#include "collab/core/doc/command/clear_style/clear_text_style.h"

#include <string>
#include <vector>

#include "collab/core/base/protoutil/revert.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/command/text_factory/text_commands.h"
#include "collab/core/doc/data/doc_data.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/propertylist/defaults/builtin_styles.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"

namespace brevane::docs::core::doc {
namespace {

constexpr std::string_view kHyperlinkStyleName = "Hyperlink";

// The patch that takes `current` back to the inherited formatting alone. The lists keep the flag
// of an entry that stands on a place-holder character.
template <typename T>
T ClearingPatch(const T& current) {
  T patch;
  protoutil::FillRevertMessage(&patch, T(), current);
  return patch;
}

void Append(MutationList& list, MutationList more) {
  list.insert(list.end(), std::make_move_iterator(more.begin()),
              std::make_move_iterator(more.end()));
}

void AddRunClearing(MutationList& list, int64_t begin, int64_t end, const model::CTRPrWml& run) {
  list.push_back(std::make_shared<ModifyPropertyMutation>(begin, end, ClearingPatch(run)));
}

void AddParagraphClearing(MutationList& list, const Document& document, int64_t p) {
  const model::CTPPr* paragraph = document.paragraphs().Find(p);
  if (!paragraph) return;
  list.push_back(std::make_shared<ModifyPropertyMutation>(p, ClearingPatch(*paragraph)));
}

// The id of the hyperlink character style, with the mutations that define it where the document
// lacks it.
std::string HyperlinkStyleId(const Document& document, MutationList& list) {
  if (const model::CTStyleWml* style = document.GetStyleByName(kHyperlinkStyleName)) {
    return style->style_id().value();
  }
  model::CTStyleWml hyperlink = propertylist::DefaultHyperLinkStyle();
  const model::CTStyleWml font = propertylist::DefaultParagraphFontStyle();
  hyperlink.mutable_based_on()->mutable_val()->set_value(font.style_id().value());
  model::CTStyles styles;
  (*styles.mutable_style())[hyperlink.style_id().value()] = hyperlink;
  (*styles.mutable_style())[font.style_id().value()] = font;
  Append(list, std::move(BuildUpdateDocumentStylesCommand(styles)->mutations()));
  return hyperlink.style_id().value();
}

// Defines the hyperlink style where it is missing, and restyles the displayed text of the
// hyperlinks whose fields have a character in [start, end].
MutationList RestyleHyperlinks(const std::shared_ptr<const Document>& document, int64_t start,
                               int64_t end) {
  MutationList list;
  const std::string style_id = HyperlinkStyleId(*document, list);
  const DocDataRef data = DocDataWith(document);
  const auto& fields = document->fields();
  for (auto entry = fields.FindUpper(start); entry && entry.position() <= end;) {
    const FieldResult field = data->CheckAndGetField(entry.position() - 1);
    if (!field.valid || !field.range.IsValid()) {
      ++entry;
      continue;
    }
    // Past the rest of the field and every field nested in it.
    entry = fields.FindUpper(field.range.end);
    const bool link_kind =
        field.kind == HyperLinkKind::kNormalLink || field.kind == HyperLinkKind::kDocLink;
    if (!link_kind || field.result_ranges.empty() || !data->CheckAndGetHyperLink(field).valid) {
      continue;
    }
    model::CTRPrWml run = propertylist::DefaultRpr();
    run.mutable_r_style()->mutable_val()->set_value(style_id);
    std::vector<Int64Range> ranges;
    for (const DocRange& result : field.result_ranges) ranges.push_back(result.GetDataRange());
    Append(list, std::move(BuildUpdateTextPropertyCommand(ranges, &run)->mutations()));
  }
  return list;
}

}  // namespace

MutationList ClearRunStyleMutations(const Document& document, int64_t start, int64_t end) {
  MutationList list;
  if (start == end) return list;
  const auto& runs = document.runs();
  auto run = runs.FindUpper(start);
  if (!run) return list;
  if (run.position() >= end) {
    AddRunClearing(list, start, end, run.value());
    return list;
  }
  int64_t covered = start;
  for (; run && run.position() <= end; ++run) {
    AddRunClearing(list, covered, run.position(), run.value());
    covered = run.position();
  }
  if (covered < end && run) AddRunClearing(list, covered, end, run.value());
  return list;
}

MutationList ClearFullParaStylesAtPos(const Document& document, int64_t p) {
  MutationList list;
  AddParagraphClearing(list, document, p);
  Append(list, ClearRunStyleMutations(document, p - 1, p));
  return list;
}

MutationList ClearParaStyleInCusor(const Document& document, int64_t pos) {
  const Int64Range paragraph = document.paragraphs().Range(pos);
  if (!paragraph.IsValid()) return {};
  // An empty paragraph, only its mark: the mark's run properties go too.
  if (paragraph.end == paragraph.start + 1)
    return ClearFullParaStylesAtPos(document, paragraph.end);
  MutationList list;
  AddParagraphClearing(list, document, paragraph.end);
  return list;
}

MutationList ClearParaStyleMutations(const Document& document, int64_t start, int64_t end) {
  if (start == end) return ClearParaStyleInCusor(document, start);
  const auto& paragraphs = document.paragraphs();
  const Int64Range first = paragraphs.Range(start);
  const int64_t mark = first.end - 1;
  if (!first.IsValid() || end < mark || (first.start < start && end == mark)) return {};
  if (first.start == start && end == mark) return ClearFullParaStylesAtPos(document, first.end);
  MutationList list;
  int64_t last = -1;
  for (auto entry = paragraphs.FindUpper(start); entry && entry.position() <= end; ++entry) {
    last = entry.position();
    AddParagraphClearing(list, document, last);
  }
  if (last < end) {
    if (const auto holder = paragraphs.FindUpper(end)) {
      AddParagraphClearing(list, document, holder.position());
      Append(list, ClearRunStyleMutations(document, holder.position() - 1, holder.position()));
    }
  }
  return list;
}

std::unique_ptr<DocCommand> BuildClearTextStyleCommand(const std::shared_ptr<const Docs>& docs,
                                                       int64_t start, int64_t end) {
  auto command = std::make_unique<DocCommand>(command::pb::DocClearTextStyle);
  const auto document = std::dynamic_pointer_cast<const Document>(docs);
  if (!document) return command;
  MutationList& list = command->mutations();
  Append(list, ClearRunStyleMutations(*document, start, end));
  if (start < end) Append(list, RestyleHyperlinks(document, start, end));
  Append(list, ClearParaStyleMutations(*document, start, end));
  return command;
}

}  // namespace brevane::docs::core::doc
