/*
 * Imports links, pictures and checkboxes, and writes out the document-wide parts. The start tag
 * only gathers what the attributes say into members; the scope hooks then write the marks and
 * text, since those must fall inside the element's scope. A link becomes a Word field, so its
 * marks come in the order begin, instruction, separator, content, end. The part handler submits
 * what the shared managers have collected, so it has to run after the content that fills them.
 */
#include "collab/ooxml/io/html/tags/object_handlers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/css/css_units.h"
#include "collab/core/base/datapicture/data_picture.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/html/document/css_run_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/document/link_target.h"
#include "collab/ooxml/io/html/document/picture_extent.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/field/field_handlers.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using core::PlaceHolder;

constexpr Logger kImgLog{"ImgHandler"};
constexpr std::string_view kHyperlinkColor = "0563C1";
// The start of a picture's address that a log line shows: a data URI can run to megabytes.
constexpr size_t kLoggedAddress = 120;

// Null means that the entry is absent; an empty value still gives a pointer. The pointer goes into
// the map and lasts only while that entry does.
const std::string* Find(const core::css::CssAttr& css, const std::string& name) {
  const auto found = css.attrs.find(name);
  return found == css.attrs.end() ? nullptr : &found->second;
}

// The counter is shared by the whole process, so a second document continues the numbers and does
// not restart at 1. It is atomic for runs on different threads; relaxed order is enough, as only
// uniqueness matters.
int32_t NextPictureId() {
  static std::atomic<int32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// An extent that fits its 32-bit field and is at least 1.
int32_t Extent(double emu) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (!std::isfinite(emu)) return static_cast<int32_t>(kDefaultPictureExtent);
  return static_cast<int32_t>(
      std::clamp(emu, 1.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

ErrorRef AHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  if (const std::string* href = Find(event->attributes, "href")) {
    std::optional<model::CTHyperlinkWml> link = doc::HyperlinkOfTarget(*href);
    // A target that gives no link leaves before style_ is set. Both scope hooks test is_hyperlink_
    // first for that reason, and the content comes through as ordinary text.
    if (!link) {
      is_hyperlink_ = false;
      return {};
    }
    hyperlink_ = *std::move(link);
  }
  // One style serves every link; a link's own colour goes onto its run.
  style_ = context->style_manager->CreateStyle("HyperLink", model::STStyleType_character);
  model::CTRPrWml* rpr = style_->mutable_r_pr();
  // A colour already on the style stays, so one link cannot recolour the others.
  if (!rpr->has_color()) doc::SetColor(rpr, doc::MakeCssPropertyValue(kHyperlinkColor));
  doc::SetUnderLine(rpr, doc::MakeCssPropertyValue("single"));
  if (const std::string* color = Find(event->attributes, "color")) {
    doc::SetColor(&own_run_, doc::MakeCssPropertyValue(*color));
  }
  return {};
}

void AHandler::PostFieldChar(char16_t mark, model::STFldCharType type) {
  committer_->EnterScope("fldChar");
  PostMark(mark);
  committer_->LeaveScope();
  model::CTFldChar field;
  field.set_fld_char_type(type);
  SubmitCopy("fldChar", field);
}

void AHandler::AfterEnterScope() {
  if (!is_hyperlink_) return;
  PostFieldChar(PlaceHolder::kFieldBegin, model::STFldCharType_begin);
  committer_->EnterScope("instrText");
  committer_->SubmitText(std::string_view(doc::element::handler::HyperLinkToString(hyperlink_)));
  committer_->LeaveScope();
  PostFieldChar(PlaceHolder::kFieldSeparate, model::STFldCharType_separate);
  // This scope stays open across the link's content, so that one run can cover all of it.
  // BeforeLeaveScope must close it, or the base class would leave "r" in place of the handler's
  // own scope.
  committer_->EnterScope("r");
}

void AHandler::BeforeLeaveScope() {
  if (!is_hyperlink_) return;
  model::CTRWml run;
  *run.mutable_r_pr() = own_run_;
  run.mutable_r_pr()->mutable_r_style()->mutable_val()->set_value(style_->style_id().value());
  // Left before the end mark is written, which keeps that mark out of the link's styled run.
  committer_->LeaveScope();
  SubmitCopy("r", run);
  PostFieldChar(PlaceHolder::kFieldEnd, model::STFldCharType_end);
}

model::CTInline ImgHandler::CreateDefaultInline(const std::string& url, int64_t cx, int64_t cy) {
  model::CTInline picture;
  model::CTPositiveSize2D& extent = *picture.mutable_extent();
  extent.mutable_cx()->set_value(Extent(static_cast<double>(cx)));
  extent.mutable_cy()->set_value(Extent(static_cast<double>(cy)));
  picture.mutable_doc_pr();
  model::CTPictureDmlPct& pic = *picture.mutable_graphic()->mutable_graphic_data()->mutable_pic();
  pic.mutable_nv_pic_pr()->mutable_c_nv_pr();
  pic.mutable_nv_pic_pr()->mutable_c_nv_pic_pr();
  // The address itself goes into the field that in a Word file holds a relationship id.
  pic.mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value(url);
  pic.mutable_blip_fill()
      ->mutable_eg_fill_mode_properties()
      ->mutable_stretch()
      ->mutable_fill_rect();
  // The shape repeats the inline's extent, so the two sizes agree.
  model::CTTransform2D& xfrm = *pic.mutable_sp_pr()->mutable_xfrm();
  xfrm.mutable_off()->mutable_x()->set_value(0);
  xfrm.mutable_off()->mutable_y()->set_value(0);
  *xfrm.mutable_ext() = extent;
  pic.mutable_sp_pr()->mutable_prst_geom()->set_prst(model::STShapeType_rect);
  pic.mutable_sp_pr()->mutable_prst_geom()->mutable_av_lst();
  return picture;
}

ErrorRef ImgHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  const core::css::CssAttr& attributes = event->attributes;
  std::string address;
  if (const std::string* src = Find(attributes, "src")) {
    address = *src;
    if ((address.size() < 4 || !address.starts_with("http") ||
         address.starts_with("http://localhost") || address.starts_with("https://localhost")) &&
        !core::datapicture::IsDataUri(address)) {
      const std::string* fallback = Find(attributes, "data-src");
      address = fallback != nullptr ? *fallback : "";
    }
  }
  kImgLog.D("img url:{}", address.substr(0, kLoggedAddress));
  constexpr double kDefault = kDefaultPictureExtent;
  double width = kDefault;
  if (const std::string* text = Find(attributes, "width")) {
    width = static_cast<double>(core::css::EmOrPxToEMU(*text, kDefaultPictureExtent));
  }
  double height = kDefault;
  if (const std::string* text = Find(attributes, "height")) {
    if (const std::string* ratio = Find(attributes, "data-ratio")) {
      // The ratio is height over width and replaces the height's own value: 0.5 with a width of
      // 1,000,000 EMU gives 500,000. It is read only when a height attribute exists.
      const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(*ratio);
      height = number.ok() ? std::trunc(*number * width) : kDefault;
    } else {
      height = static_cast<double>(core::css::EmOrPxToEMU(*text, kDefaultPictureExtent));
    }
  }
  if (const std::optional<doc::PictureExtent> natural = doc::NaturalPictureExtent(address)) {
    // The attribute is looked up again because width already holds the default when none was
    // given; 0 tells the fitting that a length is open.
    const bool has_width = Find(attributes, "width") != nullptr && width > 0;
    const bool has_height = Find(attributes, "height") != nullptr && height > 0;
    const doc::PictureExtent fitted =
        doc::FitNaturalExtent(*natural, has_width ? static_cast<int64_t>(width) : 0,
                              has_height ? static_cast<int64_t>(height) : 0);
    width = static_cast<double>(fitted.cx);
    height = static_cast<double>(fitted.cy);
  }
  // Negative and zero lengths give the default size.
  if (!(width > 0)) width = kDefault;
  // Written as a negation so that NaN, which fails every comparison, also takes the default.
  if (!(height > 0)) height = kDefault;
  if (width > kDefault) {
    // The default is also the greatest width. Height is scaled first, while width still has its
    // old value: twice the default wide and three times high becomes one wide and one and a half
    // high.
    height = std::trunc(height * (kDefault / width));
    width = kDefault;
  }
  // Only the width is capped, so a narrow, tall picture can still be huge; 2e9 keeps the height
  // within 32 bits.
  model::CTInline picture = CreateDefaultInline(address, static_cast<int64_t>(width),
                                                static_cast<int64_t>(std::min(height, 2e9)));
  const std::string* alt = Find(attributes, "alt");
  const std::string text = alt != nullptr ? *alt : "";
  picture.mutable_doc_pr()->mutable_name()->set_value(text);
  model::CTNonVisualDrawingProps& properties = *picture.mutable_graphic()
                                                    ->mutable_graphic_data()
                                                    ->mutable_pic()
                                                    ->mutable_nv_pic_pr()
                                                    ->mutable_c_nv_pr();
  properties.mutable_id()->set_value(std::to_string(NextPictureId()));
  properties.mutable_name()->set_value(text);
  // The alternative text is also the picture's description, which readers and screen readers
  // take, as the page's pictures give it.
  if (!text.empty()) {
    picture.mutable_doc_pr()->mutable_descr()->set_value(text);
    properties.mutable_descr()->set_value(text);
  }
  *drawing_.mutable_inline_keyword() = std::move(picture);
  return {};
}

void ImgHandler::BeforeLeaveScope() {
  PostMark(PlaceHolder::kDrawingAnchor);
  // A picture counts as text, so a block that follows ends its paragraph first, and blanks after
  // it are no longer dropped as if they opened a line.
  context_->text_pending = true;
  context_->after_line_break = false;
}

ErrorRef InputHandler::OnProcessStartTag(ContextPtr context, EventPtr event) {
  const auto type = event->attributes.attrs.find("type");
  if (type == event->attributes.attrs.end() || type->second != "checkbox") return {};
  // The presence of "checked" decides, as in HTML: even checked="false" gives the crossed box.
  // Other input types leave box_ empty and write nothing.
  box_ = event->attributes.attrs.contains("checked") ? u"\u2612" : u"\u2610";
  return {};
}

void InputHandler::AfterEnterScope() {
  if (!box_.empty()) PostText(box_);
}

void DocumentPartHandler::Submit() {
  // Each case submits a copy of the manager's data as it stands now; what is collected later is
  // not in it.
  switch (part_) {
    case DocumentPart::kStyles:
      SubmitCopy("styles", *context_->style_manager->ToPBData());
      return;
    case DocumentPart::kNumbering:
      SubmitCopy("numbering", *context_->numbering_manager->ToPBData());
      return;
    case DocumentPart::kFonts:
      SubmitCopy("fonts", *context_->font_manager->ToPBData());
      return;
    case DocumentPart::kSettings:
      SubmitCopy("settings", *context_->settings_manager->ToPBData());
      return;
  }
}

}  // namespace brevane::docs::ooxml::importer::html
