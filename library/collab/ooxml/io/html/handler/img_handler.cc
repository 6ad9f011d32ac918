/*
 * Turns an image node into a drawing message. The start hook picks the source address, settles
 * width and height, and fills the message; the placeholder is then written inside the drawing
 * scope, and the message is submitted after that scope is left. Sizes are read in twips and
 * computed in EMU, in a fixed order: given or default sides, the picture's natural size, the ratio
 * attribute, and last the width limit, which therefore holds whatever the earlier steps gave.
 */
#include "collab/ooxml/io/html/handler/img_handler.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "collab/ooxml/io/html/document/html_node_query.h"
#include "collab/ooxml/io/html/document/picture_extent.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// An inch is 914400 EMU or 1440 twips, and 914400 / 1440 = 635.
constexpr int64_t kEmuPerTwip = 635;
// The default extent and the widest picture, 14.65 cm.
constexpr int64_t kMaxExtent = 5274310;

// A side that the ratio gives from the other, held to the longest length a page takes, so that a
// huge or tiny ratio cannot overflow.
int64_t RatioTwips(double twips) {
  // The comparison is made on doubles before the cast, since converting a double too large for
  // int64_t is undefined.
  constexpr auto kLongest = static_cast<double>(limits::kMaxHtmlLengthTwips);
  return twips < kLongest ? static_cast<int64_t>(twips) : limits::kMaxHtmlLengthTwips;
}

// Clamps to 0..2147483647, the non-negative range of the 32-bit extent fields.
int32_t ToExtent(int64_t emu) {
  if (emu > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return emu < 0 ? 0 : static_cast<int32_t>(emu);
}

}  // namespace

// The counter belongs to the process, not to a document: ids run on from one import to the next,
// and the atomic increment keeps imports on different threads from drawing the same one.
int32_t GetNvPicId() {
  static std::atomic<int32_t> next{1};
  return next++;
}

std::string PictureSource(const HtmlNodePtr& node) {
  if (!NodeContainAttribute(node, "src")) return {};
  std::string source = GetNodeAttribute(node, "src");
  const bool local =
      source.starts_with("http://localhost") || source.starts_with("https://localhost");
  // data-src replaces a src that is not a web address or points at the local machine. With src
  // "blank.gif" and a data-src, the latter wins; without a data-src, "blank.gif" stays.
  if ((source.size() < 4 || !source.starts_with("http") || local) &&
      NodeContainAttribute(node, "data-src")) {
    source = GetNodeAttribute(node, "data-src");
  }
  return source;
}

ErrorRef ImgHandler::OnProcessStart(const std::shared_ptr<HtmlNodeDocContext>& context,
                                    const HtmlNodePtr& node) {
  // Both start at 0, which the ratio step below reads as a side that was not given.
  long long width = 0;
  long long height = 0;
  const std::string source = PictureSource(node);
  const bool has_width = GetNodeWidth(node, width);
  const bool has_height = GetNodeHeight(node, height);
  int64_t cx = has_width ? width * kEmuPerTwip : kMaxExtent;
  int64_t cy = has_height ? height * kEmuPerTwip : kMaxExtent;
  if (const std::optional<PictureExtent> natural = NaturalPictureExtent(source)) {
    // Missing sides are passed as 0 rather than as the default extent, which would otherwise look
    // like a size the node asked for.
    const PictureExtent fitted =
        FitNaturalExtent(*natural, has_width ? cx : 0, has_height ? cy : 0);
    cx = fitted.cx;
    cy = fitted.cy;
  }
  // The ratio is height over width and fills in just the one missing side, replacing what the
  // natural size gave. A width of 3000 twips with ratio 0.5 gives 1500 twips, or 952500 EMU, of
  // height. With both sides or neither, or an unreadable or non-positive ratio, nothing changes.
  if (NodeContainAttribute(node, "data-ratio")) {
    const ErrorOr<double> ratio =
        lexconv::ParseStrIntoFp<double>(GetNodeAttribute(node, "data-ratio"));
    if (ratio.ok() && *ratio > 0) {
      if (width > 0 && height == 0) {
        cy = RatioTwips(static_cast<double>(width) * *ratio) * kEmuPerTwip;
      } else if (width == 0 && height > 0) {
        cx = RatioTwips(static_cast<double>(height) / *ratio) * kEmuPerTwip;
      }
    }
  }
  // The height shrinks by the same factor and must be computed before cx is overwritten: 10548620
  // by 4000000 becomes 5274310 by 2000000.
  if (cx > kMaxExtent) {
    cy = static_cast<int64_t>(static_cast<double>(cy) * (static_cast<double>(kMaxExtent) / cx));
    cx = kMaxExtent;
  }
  const std::string name = GetNodeAttribute(node, "name");
  model::CTInline* picture = drawing_.mutable_inline_keyword();
  model::CTPictureDmlPct* pic = picture->mutable_graphic()->mutable_graphic_data()->mutable_pic();
  pic->mutable_nv_pic_pr()->mutable_c_nv_pic_pr();
  pic->mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value(source);
  pic->mutable_blip_fill()
      ->mutable_eg_fill_mode_properties()
      ->mutable_stretch()
      ->mutable_fill_rect();
  // The extent is written here and again in the shape's transform below; the two have to stay
  // equal.
  picture->mutable_extent()->mutable_cx()->set_value(ToExtent(cx));
  picture->mutable_extent()->mutable_cy()->set_value(ToExtent(cy));
  model::CTTransform2D* transform = pic->mutable_sp_pr()->mutable_xfrm();
  transform->mutable_off()->mutable_x()->set_value(0);
  transform->mutable_off()->mutable_y()->set_value(0);
  transform->mutable_ext()->mutable_cx()->set_value(ToExtent(cx));
  transform->mutable_ext()->mutable_cy()->set_value(ToExtent(cy));
  model::CTPresetGeometry2D* geometry = pic->mutable_sp_pr()->mutable_prst_geom();
  geometry->set_prst(model::STShapeType_rect);
  geometry->mutable_av_lst();
  picture->mutable_doc_pr()->mutable_name()->set_value(name);
  model::CTNonVisualDrawingProps* properties = pic->mutable_nv_pic_pr()->mutable_c_nv_pr();
  properties->mutable_id()->set_value(std::to_string(GetNvPicId()));
  properties->mutable_name()->set_value(name);
  // The alternative text is the picture's description, for readers that cannot see it.
  if (const std::string alt = GetNodeAttribute(node, "alt"); !alt.empty()) {
    picture->mutable_doc_pr()->mutable_descr()->set_value(alt);
    properties->mutable_descr()->set_value(alt);
  }
  return {};
}

void ImgHandler::OnBeforeLeaveScope() { SubmitPlaceHoler(core::PlaceHolder::kDrawingAnchor); }

// Moves the message out, so it can be submitted once per handler.
void ImgHandler::OnSubmit() { SubmitModel("drawing", std::move(drawing_)); }

}  // namespace brevane::docs::ooxml::importer::doc
