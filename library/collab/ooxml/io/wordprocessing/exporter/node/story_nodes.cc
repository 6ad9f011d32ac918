/*
 * Finds the stories of a document and the nodes within them, and reads the pictures, watermarks
 * and text box links that hang on them. The document and its sub-stories list children in the same
 * way: they resolve the node at the last position, jump to its start, go on backwards and reverse
 * the list at the end. Story kinds are turned into node classes through a shared set of maker
 * functions. Property lists are looked up by the position behind a mark, so a node's end() serves
 * as its key.
 */
#include <algorithm>

#include "collab/core/common/vml/watermark.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

template <typename T>
bool Present(const T& message) {
  // Compares addresses, not content: a protobuf getter returns the shared default instance for a
  // message that is not set. It therefore works only on a reference straight from a getter; a copy
  // would count as present even if empty.
  return &message != &T::default_instance();
}

// Gives all story classes one function signature, so that a maker can be returned from a switch or
// kept in a table.
template <typename Node>
std::shared_ptr<SubStoryNode> MakeStory(const NodeSourcePtr& source, int64_t start, int64_t end) {
  return std::make_shared<Node>(source, start, end);
}

using StoryMaker = std::shared_ptr<SubStoryNode> (*)(const NodeSourcePtr&, int64_t, int64_t);

// Null for the main document and for any type without a sub-story class; callers must check before
// calling the result.
StoryMaker MakerOf(model::STStoryType type) {
  switch (type) {
    case model::STStoryType_headerContent:
      return &MakeStory<HeaderNode>;
    case model::STStoryType_footerContent:
      return &MakeStory<FooterNode>;
    case model::STStoryType_footnoteContent:
      return &MakeStory<FootnoteNode>;
    case model::STStoryType_endnoteContent:
      return &MakeStory<EndnoteNode>;
    case model::STStoryType_commentContent:
      return &MakeStory<CommentNode>;
    case model::STStoryType_textboxContent:
      return &MakeStory<TextBoxNode>;
    default:
      return nullptr;
  }
}

// Empty both when nothing is stored under the key and when the entry has no id.
template <typename List>
std::string IdAt(const List& list, int64_t key) {
  const auto* properties = list.Find(key);
  return properties && properties->has_id() ? properties->id().value() : std::string();
}

// Does not check that the parts on the way are set. Protobuf hands out default instances for
// those, and the result must stay a reference so that Present can recognise one.
const model::CTGraphicalObjectData& GraphicData(const model::CTDrawingWml& drawing, bool anchor) {
  return anchor ? drawing.anchor().graphic().graphic_data()
                : drawing.inline_keyword().graphic().graphic_data();
}

// Looks at only one placement, anchored or inline, as the flag says. A picture in the other one
// gives false, so callers that accept either have to ask twice.
bool HoldsPicture(const model::CTDrawingWml* drawing, bool anchor) {
  if (!drawing) return false;
  if (anchor ? !drawing->has_anchor() || !drawing->anchor().has_graphic()
             : !drawing->has_inline_keyword() || !drawing->inline_keyword().has_graphic()) {
    return false;
  }
  const model::CTGraphicalObject& graphic =
      anchor ? drawing->anchor().graphic() : drawing->inline_keyword().graphic();
  return graphic.has_graphic_data() && graphic.graphic_data().has_pic();
}

bool HasAddonSource(const model::CTDrawingWml* drawing,
                    std::initializer_list<model::STAddonSourceType> sources) {
  // Only inline drawings are considered; an anchored one gives false whatever it holds.
  if (!drawing || !drawing->has_inline_keyword()) return false;
  return std::ranges::find(sources, drawing->inline_keyword().addon_source()) != sources.end();
}

}  // namespace

// ---- Document ----

DocumentNode::DocumentNode(DocumentPtr document)
    : DocumentNode(std::make_shared<NodeSource>(std::move(document))) {}

// `source` is copied to the base and not moved, because the third argument still reads it and the
// order in which arguments are evaluated is not fixed.
DocumentNode::DocumentNode(NodeSourcePtr source)
    : TypedNode(source, 0, source->document().length()) {}

// Walks back from the end until the break that closes the main story. With 21 units, a text box at
// [18,20), a comment at [7,17) and the main break at 6, it passes the break at 20, takes the text
// box, passes 17, takes the comment and stops at 6. The text of the main story is never searched.
Nodes DocumentNode::GetChildren() const {
  Nodes children;
  if (end() <= start()) return children;
  const std::u16string text = document().FullText();
  int64_t main_end = -1;
  for (int64_t p = end() - 1; p >= start(); --p) {
    const char16_t unit = text[static_cast<size_t>(p)];
    // Ordinary text and null units cannot end a story, so they are passed over without the cost of
    // a lookup.
    if (unit == PlaceHolder::kNull || !PlaceHolder::IsPlaceHolder(unit)) continue;
    if (unit == PlaceHolder::kStoryBreak) {
      const model::CTStoryPr* story = document().stories().Find(p + 1);
      if (story && story->story_type() == model::STStoryType_mainDocument) {
        main_end = p + 1;
        break;
      }
      continue;
    }
    NodePtr story = ResolveStoryNode(source(), p);
    // A node that starts behind p would move the loop forwards again, and it might never end. The
    // same guard stands in the two listings below.
    if (!story || story->start() > p) continue;
    // Must come before the move, which leaves `story` null. The loop's own step then goes to the
    // unit before the story.
    p = story->start();
    children.push_back(std::move(story));
  }
  // The main story always begins at 0 and is added last, so the reversal puts it first.
  // MainStory() relies on that place.
  if (main_end > 0) children.push_back(std::make_shared<MainStoryNode>(source(), 0, main_end));
  std::ranges::reverse(children);
  return children;
}

// Nodes are given whole even if they only partly lie in the range: one found at range.end - 1 may
// end behind it, and the first may begin before range.start. An empty range gives no nodes.
Nodes DocumentNode::GetChildrenInRange(core::Int64Range range) const {
  Nodes children;
  for (int64_t p = range.end - 1; p >= range.start; --p) {
    NodePtr child = ResolveOOXMLNode(source(), p);
    if (!child || child->start() > p) continue;
    p = child->start();
    children.push_back(std::move(child));
  }
  std::ranges::reverse(children);
  return children;
}

// Builds the full list of stories at each call, so keep the result if it is needed more than once.
// Null when the document has no main story.
std::shared_ptr<MainStoryNode> DocumentNode::MainStory() const {
  const Nodes stories = GetChildren();
  if (stories.empty() || stories.front()->GetType() != OOXMLNodeType::kMainStory) return nullptr;
  return std::static_pointer_cast<MainStoryNode>(stories.front());
}

// ---- Sub-stories ----

Nodes SubStoryNode::GetChildren() const {
  Nodes children;
  // Leaves out the story's two marks. For [7,17) it goes from 15 down to 8, and for an empty story
  // such as [18,20) it does not run at all.
  for (int64_t p = end() - 2; p > start(); --p) {
    NodePtr child = ResolveOOXMLNode(source(), p);
    if (!child || child->start() > p) continue;
    p = child->start();
    children.push_back(std::move(child));
  }
  std::ranges::reverse(children);
  return children;
}

// Each kind keeps its ids in a list of its own, keyed by the story's end. Kinds that are not
// sub-stories give an empty id.
std::string SubStoryNode::SubStoryId() const {
  const core::doc::Document& doc = document();
  switch (GetType()) {
    case OOXMLNodeType::kFootnote:
      return IdAt(doc.footnote_contents(), end());
    case OOXMLNodeType::kEndnote:
      return IdAt(doc.endnote_contents(), end());
    case OOXMLNodeType::kComment:
      return IdAt(doc.comment_contents(), end());
    case OOXMLNodeType::kTextBox:
      return IdAt(doc.textbox_contents(), end());
    case OOXMLNodeType::kHeader:
      return IdAt(doc.header_contents(), end());
    case OOXMLNodeType::kFooter:
      return IdAt(doc.footer_contents(), end());
    default:
      return {};
  }
}

NodePtr ResolveStoryNode(const NodeSourcePtr& source, int64_t position) {
  const core::doc::Document& document = source->document();
  // On the begin mark itself the search is made one position further on, inside the story, so the
  // mark finds the story that it opens.
  const int64_t inside =
      document.CharAt(position) == PlaceHolder::kSubStoryBegin ? position + 1 : position;
  const core::Int64Range range =
      document.FindSubstoryRangeByPos(inside, model::STStoryType_PBDEFAULT);
  if (!range.IsValid()) return nullptr;
  // The story's kind is stored with the break that closes its block, which is the first entry
  // behind the story's start. It has to be strictly behind: a comment starting at 7 right after a
  // main story keyed 7 must reach its own entry at 18.
  const auto story = document.stories().FindUpper(range.start);
  if (!story) return nullptr;
  const StoryMaker make = MakerOf(story.value().story_type());
  return make ? make(source, range.start, range.end) : nullptr;
}

std::shared_ptr<SubStoryNode> ResolveSubStoryById(const NodeSourcePtr& source,
                                                  const std::string& id) {
  // The order decides when two kinds use the same id: the first match is returned, so text boxes
  // win over comments and footnotes come last.
  static constexpr std::pair<model::STStoryType, StoryMaker> kKinds[] = {
      {model::STStoryType_textboxContent, &MakeStory<TextBoxNode>},
      {model::STStoryType_commentContent, &MakeStory<CommentNode>},
      {model::STStoryType_footerContent, &MakeStory<FooterNode>},
      {model::STStoryType_headerContent, &MakeStory<HeaderNode>},
      {model::STStoryType_endnoteContent, &MakeStory<EndnoteNode>},
      {model::STStoryType_footnoteContent, &MakeStory<FootnoteNode>},
  };
  const core::doc::Document& document = source->document();
  for (const auto& [type, make] : kKinds) {
    // The keys of the story's two marks; the end mark alone need carry the id.
    const int64_t begin = document.FindSubstoryBeginPos(type, id);
    // Both are keys, one more than the position of their mark. The end key is already the
    // exclusive end, while the begin key needs one taken off: keys 19 and 20 give [18,20). A begin
    // key of 0 or less counts as not found.
    const int64_t end = document.FindSubstoryEndPos(type, id);
    if (begin > 0 && end >= begin) return make(source, begin - 1, end);
  }
  return nullptr;
}

// ---- Watermarks ----

bool HasWaterMark(const SubStoryNode& header) {
  // Asks only whether some picture is stored at the story's end key, without checking what kind it
  // is. GetActualWatermark looks at the keys between start and end instead.
  return header.document().pictures().Find(header.end()) != nullptr;
}

std::pair<int64_t, std::shared_ptr<model::CTPictureWml>> GetActualWatermark(
    const SubStoryNode& header) {
  const auto& pictures = header.document().pictures();
  // Position 0 with a null picture stands for no watermark. A real hit cannot have that position,
  // as its key is greater than the story's start.
  std::pair<int64_t, std::shared_ptr<model::CTPictureWml>> shown{0, nullptr};
  for (auto entry = pictures.FindUpper(header.start()); entry && entry.position() < header.end();
       ++entry) {
    // The search goes on after a hit, so with several watermarks the last one is returned, as a
    // copy that can be changed without touching the document.
    if (core::vml::IsWaterMark(entry.value())) {
      shown = {entry.position(), std::make_shared<model::CTPictureWml>(entry.value())};
    }
  }
  return shown;
}

// Writes a picture back at a position such as GetActualWatermark reports. It does nothing if the
// picture is no watermark or the position lies outside the story.
void SyncWaterMark(core::doc::Document& document, const SubStoryNode& header, int64_t position,
                   const model::CTPictureWml& picture) {
  if (!core::vml::IsWaterMark(picture) || position < header.start() || position >= header.end()) {
    return;
  }
  // Replaces an entry that exists and never adds one, so a position without a picture leaves the
  // document as it was.
  if (auto entry = document.pictures().FindExact(position))
    document.pictures().SetData(entry, picture);
}

// ---- Drawings ----

bool DrawingNode::IsAnchorPicture() const {
  return HoldsPicture(document().drawings().Find(end()), true);
}

bool DrawingNode::IsInlinePicture() const {
  return HoldsPicture(document().drawings().Find(end()), false);
}

// Returns a copy, so changes to it do not reach the document. The inline picture is tried first,
// then the anchored one; null means that the drawing holds neither.
std::shared_ptr<model::CTPictureDmlPct> DrawingNode::GetPictureProperty() const {
  const model::CTDrawingWml* drawing = document().drawings().Find(end());
  if (HoldsPicture(drawing, false)) {
    return std::make_shared<model::CTPictureDmlPct>(GraphicData(*drawing, false).pic());
  }
  if (HoldsPicture(drawing, true)) {
    return std::make_shared<model::CTPictureDmlPct>(GraphicData(*drawing, true).pic());
  }
  return nullptr;
}

std::optional<std::string> DrawingNode::PictureResourceId() const {
  const std::shared_ptr<model::CTPictureDmlPct> picture = GetPictureProperty();
  // Checks each step down to the embed id, so that a picture without one gives nothing and is not
  // mistaken for one with an empty id.
  if (!picture || !picture->has_blip_fill() || !picture->blip_fill().has_blip() ||
      !picture->blip_fill().blip().has_embed()) {
    return std::nullopt;
  }
  return picture->blip_fill().blip().embed().value();
}

bool DrawingNode::IsSign() const {
  return HasAddonSource(document().drawings().Find(end()),
                        {model::STAddonSourceType_sign, model::STAddonSourceType_signbar});
}

bool DrawingNode::IsLatex() const {
  return HasAddonSource(document().drawings().Find(end()), {model::STAddonSourceType_latex});
}

std::string DrawingNode::GetTextBoxId(const model::CTDrawingWml& drawing) {
  // Without complete anchored graphic data the inline side is read, and if that is not set either,
  // Present below sees the default instance and the id is empty.
  const bool anchor = drawing.has_anchor() && drawing.anchor().has_graphic() &&
                      drawing.anchor().graphic().has_graphic_data();
  const model::CTGraphicalObjectData& data = GraphicData(drawing, anchor);
  if (!Present(data)) return {};
  // This form is preferred when both are there; the other is read only in its absence.
  if (data.has_wsp_same()) return data.wsp_same().txbx().content_id().value();
  if (data.has_wsp()) return data.wsp().txbx().content_id().value();
  return {};
}

// Runs are keyed by their end, so the first key behind the drawing's start is the end of its run,
// and the key before that is where the run begins, or 0 for the first run. With keys 4 and 9, a
// drawing at 4 lies in [4,9). If no run ends behind it, the drawing's own range is used.
std::shared_ptr<RunNode> DrawingNode::GetParent() const {
  const auto& runs = document().runs();
  const auto run = runs.FindUpper(start());
  if (!run) return std::make_shared<RunNode>(source(), start(), end());
  const auto previous = run.Predecessor();
  return std::make_shared<RunNode>(source(), previous ? previous.position() : 0, run.position());
}

}  // namespace brevane::docs::ooxml::exporter::doc
