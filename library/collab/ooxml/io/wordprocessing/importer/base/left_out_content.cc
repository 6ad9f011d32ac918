/*
 * Keeps two tallies as extras: one on the package, of the things left out by kind, and one on each
 * part, of its paragraphs. BeginParagraph and EndParagraph move the part's tally as the walk
 * enters and leaves paragraphs, and PlaceInPart puts its present state into words. CountLeftOut
 * files such a place under a kind, and WarnLeftOut reads the package's tally once reading is over.
 * Both tallies are made on first use, so a missing one means that nothing was counted.
 */
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/base/left_out.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr Logger kLog{"WordImport"};

// By LeftOutKind: what the warning calls them.
constexpr std::array<std::string_view, 11> kKindNames = {
    "editing permissions over ranges (w:permStart)",
    "rows' exceptions to their table's width, indent, layout or look, or their tracked changes "
    "(w:tblPrEx)",
    "directions set over runs (w:bdo, w:dir), whose text is kept,",
    "embedded chunks of another format (w:altChunk)",
    "sub-documents (w:subDoc)",
    "diagrams and ink drawings",
    "links of replies to no comment of the document, or back to themselves through other "
    "replies (w15:paraIdParent),",
    "files of embedded fonts (w:embedRegular, w:embedBold, w:embedItalic, w:embedBoldItalic), "
    "whose names are kept,",
    "smart tags (w:smartTag), whose text is kept,",
    "custom XML elements (w:customXml), whose content is kept,",
    "fallbacks of drawings for readers without their kind (mc:Fallback) that are no drawing or "
    "picture, such as the text that stands for an extended chart, whose drawings are kept,",
};

struct LeftOutContent final : Extra {
  bool empty() const override {
    for (const LeftOutCount& kind : kinds) {
      if (kind.count() != 0) return false;
    }
    return true;
  }

  // Sized by the names and indexed by LeftOutKind, so a new kind needs its name at the same
  // position in kKindNames; without one, CountLeftOut would write past the end.
  std::array<LeftOutCount, kKindNames.size()> kinds;
};

// The paragraphs of one part: how many have begun, and how many are open around what is read.
struct Paragraphs final : Extra {
  bool empty() const override { return begun == 0; }

  // Only grows, so it doubles as the number of the latest paragraph to begin.
  int64_t begun = 0;
  // A depth rather than a flag, since a paragraph can begin inside another, as in a text box.
  int32_t open = 0;
};

}  // namespace

std::string PlaceInPart(const PartContextPtr& context) {
  if (!context) return "in the document";
  const std::string_view part = context->PartLocation();
  const auto paragraphs = context->FindExtra<Paragraphs>(ExtraType::kParagraphs);
  if (!paragraphs || paragraphs->begun == 0) return fmt::format("at the start of {}", part);
  // After two begins and two ends this gives "after paragraph 2 of" the part; before the second
  // end it gives "in paragraph 2 of" it.
  return fmt::format("{} paragraph {} of {}", paragraphs->open > 0 ? "in" : "after",
                     paragraphs->begun, part);
}

void CountLeftOut(const PartContextPtr& context, LeftOutKind kind, std::string_view place) {
  const std::shared_ptr<PackageContext> package = context ? context->GetPackageContext() : nullptr;
  if (!package) return;
  auto content = package->GetExtra<LeftOutContent>(ExtraType::kLeftOutContent);
  if (!content) {
    content = std::make_shared<LeftOutContent>();
    package->PutExtra(ExtraType::kLeftOutContent, content);
  }
  content->kinds[static_cast<size_t>(kind)].Add(place);
}

void BeginParagraph(const PartContextPtr& context) {
  if (!context) return;
  auto paragraphs = context->FindExtra<Paragraphs>(ExtraType::kParagraphs);
  if (!paragraphs) {
    paragraphs = std::make_shared<Paragraphs>();
    context->PutExtra(ExtraType::kParagraphs, paragraphs);
  }
  ++paragraphs->begun;
  ++paragraphs->open;
}

void EndParagraph(const PartContextPtr& context) {
  if (!context) return;
  if (const auto paragraphs = context->FindExtra<Paragraphs>(ExtraType::kParagraphs)) {
    // An end without its begin must not take the depth below zero, or the next paragraph would be
    // reported as "after" while it is still open.
    if (paragraphs->open > 0) --paragraphs->open;
  }
}

void WarnLeftOut(const PackageContext& package) {
  const auto content = package.GetExtra<LeftOutContent>(ExtraType::kLeftOutContent);
  if (!content) return;
  for (size_t kind = 0; kind < kKindNames.size(); ++kind) {
    const LeftOutCount& left_out = content->kinds[kind];
    if (left_out.count() == 0) continue;
    // Two sub-documents give, for example, "2 sub-documents (w:subDoc) are left out, the first in
    // paragraph 3 of /word/document.xml".
    kLog.W("{} {} are left out, the first {}", left_out.count(), kKindNames[kind],
           left_out.first());
  }
}

}  // namespace brevane::docs::ooxml::importer::doc
