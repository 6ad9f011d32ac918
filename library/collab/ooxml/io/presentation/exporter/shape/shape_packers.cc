/*
 * Turns the shapes of a slide model into the entries of a PresentationML group shape.
 * PackShapesToGroupShape picks a packer by the type of each shape; the packer appends one entry to
 * the parent, copies the stored properties, and lets a Convert function add the non-visual ones. A
 * group's packer calls PackShapesToGroupShape again for its children, so nesting in the model
 * becomes nesting in the output. Text takes a longer path: FillTextBody hands it to a single-use
 * TextBodyWriter, which walks the flat UTF-16 text once from front to back and cuts it into
 * paragraphs, runs, breaks and fields.
 */
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/container/heap_optional.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/slide/table/table.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

using core::PlaceHolder;
using core::slide::BaseShape;
using core::slide::GroupShape;
using core::slide::Shape;

constexpr char16_t kLineBreak = PlaceHolder::kLineBreak;
// The extension of PowerPoint 2010 that names a picture's media file.
constexpr std::string_view kMediaExtensionUri = "{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}";
constexpr char16_t kFieldBegin = PlaceHolder::kFieldBegin;
constexpr char16_t kFieldEnd = PlaceHolder::kFieldEnd;
constexpr char16_t kParagraphEnd = PlaceHolder::kParagraphReturn;

// UTF-8 of a piece of slide text; an unpaired surrogate becomes U+FFFD alone.
std::string ToUtf8(std::u16string_view text) {
  // The surrogates are replaced in place, and a view cannot be written to, so the work is done on
  // a copy.
  std::u16string copy(text);
  lexconv::ReplaceUnpairedSurrogates(copy);
  return lexconv::ToU8String(copy);
}

// A flag that is absent counts as false, so only an explicit true marks the run as a placeholder.
bool IsPlaceholder(const model::CTTextCharacterProperties& properties) {
  return properties.has_is_placeholder() && properties.is_placeholder().value();
}

// The run properties as a file carries them: without the model's placeholder flag, and with an
// underline fill that is never empty.
model::CTTextCharacterProperties RunProperties(const model::CTTextCharacterProperties& stored) {
  model::CTTextCharacterProperties properties = stored;
  properties.clear_is_placeholder();
  properties.clear_is_placeholder_i();
  // DrawingML wants exactly one fill inside an underline fill. A stored one with no kind set is
  // written as "no fill" rather than as an empty element.
  if (properties.has_u_fill()) {
    const auto& fill = properties.u_fill();
    if (!fill.has_solid_fill() && !fill.has_grad_fill() && !fill.has_blip_fill() &&
        !fill.has_patt_fill() && !fill.has_grp_fill() && !fill.has_no_fill()) {
      properties.mutable_u_fill()->mutable_no_fill();
    }
  }
  return properties;
}

// A braced upper-case UUID, the form Office gives field ids.
std::string NewFieldId() {
  std::string id = core::uniqueid::GenerateUuid();
  // The cast to unsigned char comes first because std::toupper is undefined for negative values,
  // which a plain char can hold.
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "{" + id + "}";
}

// Text with its line breaks: one a:r per piece between breaks, one a:br per U+000B. The last run
// takes `properties`, the others copies.
void AppendText(model::CTTextParagraph& paragraph, std::u16string_view text,
                model::CTTextCharacterProperties properties) {
  // For "a", U+000B, "b" this writes a run "a", a break and a run "b". A break alone writes just
  // the break, since the empty pieces on both sides of it are skipped.
  size_t start = 0;
  while (true) {
    const size_t brk = text.find(kLineBreak, start);
    const std::u16string_view piece =
        text.substr(start, brk == text.npos ? text.npos : brk - start);
    // An empty piece gets a run only when the whole text is empty: no break was found and nothing
    // was consumed before it. The empty pieces beside a break add nothing, because the break
    // itself already stands in the paragraph.
    if (!piece.empty() || (brk == text.npos && start == 0)) {
      model::CTRegularTextRun& run = *paragraph.add_eg_text_run()->mutable_r();
      // The properties may be moved out only for the last piece. Earlier pieces and their breaks
      // are followed by others that still need them.
      if (brk == text.npos) {
        *run.mutable_r_pr() = std::move(properties);
      } else {
        *run.mutable_r_pr() = properties;
      }
      run.mutable_t()->set_value(ToUtf8(piece));
    }
    if (brk == text.npos) return;
    *paragraph.add_eg_text_run()->mutable_br()->mutable_r_pr() = properties;
    // After a trailing break, start equals the length of the text. substr accepts that and gives
    // an empty piece, which ends the loop without a run.
    start = brk + 1;
  }
}

// The ten locks that shapes, connectors and pictures share, each written as true when set, into
// the locking element that `locking` makes on first use; then any of `extra`.
template <typename Out, typename Locks, typename Make>
void WriteDrawingLocks(
    const Locks& locks, Make locking,
    std::initializer_list<std::pair<bool, google::protobuf::BoolValue* (Out::*)()>> extra = {}) {
  // Each lock is paired with the setter of its field, and `locking` is called only for a lock that
  // is set. A shape without locks thus gets no locking element at all, where calling it up front
  // would leave an empty one.
  const std::pair<bool, google::protobuf::BoolValue* (Out::*)()> flags[] = {
      {locks.no_grp, &Out::mutable_no_grp},
      {locks.no_select, &Out::mutable_no_select},
      {locks.no_rot, &Out::mutable_no_rot},
      {locks.no_change_aspect, &Out::mutable_no_change_aspect},
      {locks.no_move, &Out::mutable_no_move},
      {locks.no_resize, &Out::mutable_no_resize},
      {locks.no_edit_points, &Out::mutable_no_edit_points},
      {locks.no_adjust_handles, &Out::mutable_no_adjust_handles},
      {locks.no_change_arrowheads, &Out::mutable_no_change_arrowheads},
      {locks.no_change_shape_type, &Out::mutable_no_change_shape_type},
  };
  for (const auto& [set, field] : flags) {
    if (set) (locking()->*field)()->set_value(true);
  }
  for (const auto& [set, field] : extra) {
    if (set) (locking()->*field)()->set_value(true);
  }
}

// The drawing record that every kind of non-visual record shares, made only when something goes
// into it, and the application record.
template <typename Out>
void ConvertDrawingProps(const core::slide::DrawingNonVisualProps& props, Out& out) {
  // Empty or unset values are skipped, not written as empty. This matters for callers that have
  // already set a name on the record: a non-empty name here replaces it, an empty one leaves it
  // alone.
  if (!props.name.empty()) out.mutable_c_nv_pr()->mutable_name()->set_value(props.name);
  if (!props.descr.empty()) out.mutable_c_nv_pr()->mutable_descr()->set_value(props.descr);
  if (props.hidden) out.mutable_c_nv_pr()->mutable_hidden()->set_value(true);
  if (props.hlink_hover) *out.mutable_c_nv_pr()->mutable_hlink_hover() = *props.hlink_hover;
  if (props.hlink_click) *out.mutable_c_nv_pr()->mutable_hlink_click() = *props.hlink_click;
}

// The callers pass the result of mutable_nv_pr(), so the application record exists in the output
// even when nothing below is set.
void ConvertApplicationProps(const core::slide::ApplicationNonVisualProps& props,
                             model::CTApplicationNonVisualDrawingProps& application) {
  if (props.ph) *application.mutable_ph() = *props.ph;
  if (props.is_photo) application.mutable_is_photo()->set_value(true);
  if (props.user_drawn) application.mutable_user_drawn()->set_value(true);
}

}  // namespace

// Frames have their own table of locks because their set differs from the one in
// WriteDrawingLocks: they can forbid drilling down, but have no locks for rotation, points,
// handles, arrowheads or shape type. The frame's id is not written here.
void ConvertGraphicalObjectFrameNonVisualProps(
    const core::slide::GraphicalObjectFrameNonVisualProps& props,
    model::CTGraphicalObjectFramePml& out) {
  model::CTGraphicalObjectFrameNonVisualPml& nv = *out.mutable_nv_graphic_frame_pr();
  ConvertDrawingProps(props, nv);
  ConvertApplicationProps(props, *nv.mutable_nv_pr());
  model::CTNonVisualGraphicFrameProperties& frame = *nv.mutable_c_nv_graphic_frame_pr();
  const core::slide::GraphicalObjectFrameLocking& locks = props.locking;
  using Locks = model::CTGraphicalObjectFrameLocking;
  const std::pair<bool, google::protobuf::BoolValue* (Locks::*)()> flags[] = {
      {locks.no_grp, &Locks::mutable_no_grp},
      {locks.no_drilldown, &Locks::mutable_no_drilldown},
      {locks.no_select, &Locks::mutable_no_select},
      {locks.no_change_aspect, &Locks::mutable_no_change_aspect},
      {locks.no_move, &Locks::mutable_no_move},
      {locks.no_resize, &Locks::mutable_no_resize},
  };
  for (const auto& [set, field] : flags) {
    if (set) (frame.mutable_graphic_frame_locks()->*field)()->set_value(true);
  }
}

void ConvertConnectorNonVisualProps(const core::slide::ConnectorNonVisualProps& props,
                                    model::CTConnectorPml& out) {
  model::CTConnectorNonVisualPml& nv = *out.mutable_nv_cxn_sp_pr();
  ConvertDrawingProps(props, nv);
  ConvertApplicationProps(props, *nv.mutable_nv_pr());
  model::CTNonVisualConnectorProperties& ends = *nv.mutable_c_nv_cxn_sp_pr();
  // An end names its shape and the site on it; one without a shape is dropped.
  const auto glue = [](const core::HeapOptional<model::CTConnectionDmlA>& end,
                       model::CTConnectionDmlA* (model::CTNonVisualConnectorProperties::*field)(),
                       model::CTNonVisualConnectorProperties& out) {
    if (!end || (!end->has_id() && !end->has_idx())) return;
    model::CTConnectionDmlA& written = *(out.*field)();
    written = *end;
    // An end with a shape but no site gets site 0. A connection to shape 7 with no index is
    // written as id 7, idx 0, because the schema requires both attributes.
    if (written.has_id() && !written.has_idx()) written.mutable_idx()->set_value(0);
  };
  glue(props.st_cxn, &model::CTNonVisualConnectorProperties::mutable_st_cxn, ends);
  glue(props.end_cxn, &model::CTNonVisualConnectorProperties::mutable_end_cxn, ends);
  WriteDrawingLocks<model::CTConnectorLocking>(props.locking,
                                               [&ends] { return ends.mutable_cxn_sp_locks(); });
}

// The name from the connector goes in first and the non-visual properties last, so a name held
// there wins. The bare mutable calls make the required children even for a connector that has no
// such properties.
void PackConnectorToGroupShape(const core::slide::Connector& connector,
                               model::CTGroupShapePml& parent) {
  model::CTConnectorPml& cxn = *parent.add_eg_group_shape_pml()->mutable_cxn_sp();
  model::CTConnectorNonVisualPml& nv = *cxn.mutable_nv_cxn_sp_pr();
  nv.mutable_c_nv_pr()->mutable_id()->set_value(connector.id());
  nv.mutable_c_nv_pr()->mutable_name()->set_value(connector.name());
  nv.mutable_c_nv_cxn_sp_pr();
  nv.mutable_nv_pr();
  if (connector.style() != nullptr) *cxn.mutable_style() = *connector.style();
  if (connector.sp_pr() != nullptr) *cxn.mutable_sp_pr() = *connector.sp_pr();
  // The transform has to follow the copy of the shape properties. That copy replaces the whole
  // message and would wipe out a transform written before it.
  if (connector.transform() != nullptr)
    *cxn.mutable_sp_pr()->mutable_xfrm() = *connector.transform();
  if (connector.nv_props() != nullptr) ConvertConnectorNonVisualProps(*connector.nv_props(), cxn);
}

// The media of a picture, and the p14 media extension that names its file.
void ConvertMedia(const model::EGMedia& stored, model::CTApplicationNonVisualDrawingProps& out) {
  // The stored media is copied whole and then examined in place, so the link put into the
  // extension is the same value that the media element itself carries.
  model::EGMedia& media = *out.mutable_eg_media();
  media = stored;
  std::optional<std::string> embed;
  if (media.has_audio_file()) {
    embed = media.audio_file().link().value();
  } else if (media.has_video_file() && media.video_file().has_link()) {
    embed = media.video_file().link().value();
  } else if (media.has_video_file()) {
    // A video without its file: neither the video nor an extension naming nothing.
    media.clear_video_file();
    return;
  }
  model::CTExtensionPml& extension =
      *out.mutable_ext_lst()->mutable_eg_extension_list_pml()->add_ext();
  extension.mutable_uri()->set_value(std::string(kMediaExtensionUri));
  if (embed) extension.add_media()->mutable_embed()->set_value(*embed);
}

// Appends one picture entry. PackInkToGroupShape and the OLE and 3D model cases come through here
// too, so it reads only what a Picture offers. The name comes from the non-visual properties
// alone.
void PackPicToGroupShape(const core::slide::Picture& picture, model::CTGroupShapePml& parent) {
  model::CTPicturePml& pic = *parent.add_eg_group_shape_pml()->mutable_pic();
  model::CTPictureNonVisualPml& nv = *pic.mutable_nv_pic_pr();
  // Touching id and name makes both present with empty values, so the record has its two required
  // attributes even when the picture has no id or no non-visual properties.
  nv.mutable_c_nv_pr()->mutable_id();
  nv.mutable_c_nv_pr()->mutable_name();
  nv.mutable_c_nv_pic_pr();
  nv.mutable_nv_pr();
  if (!picture.id().empty()) nv.mutable_c_nv_pr()->mutable_id()->set_value(picture.id());
  if (picture.blip_fill() != nullptr) *pic.mutable_blip_fill() = *picture.blip_fill();
  if (const auto& props = picture.nv_props(); props != nullptr) {
    ConvertDrawingProps(*props, nv);
    if (!props->title.empty()) nv.mutable_c_nv_pr()->mutable_title()->set_value(props->title);
    WriteDrawingLocks<model::CTPictureLocking>(
        props->locking, [&nv] { return nv.mutable_c_nv_pic_pr()->mutable_pic_locks(); },
        {{props->locking.no_crop, &model::CTPictureLocking::mutable_no_crop}});
    // The schema's default for this attribute is true, so it is written only when it is false.
    if (!props->prefer_relative_resize) {
      nv.mutable_c_nv_pic_pr()->mutable_prefer_relative_resize()->set_value(false);
    }
    model::CTApplicationNonVisualDrawingProps& application = *nv.mutable_nv_pr();
    ConvertApplicationProps(*props, application);
    if (props->eg_media) ConvertMedia(*props->eg_media, application);
  }
  if (picture.style() != nullptr) *pic.mutable_style() = *picture.style();
  if (picture.sp_pr() != nullptr) *pic.mutable_sp_pr() = *picture.sp_pr();
  // The picture's own transform is written after the shape properties, so it replaces any
  // transform that they brought along.
  if (picture.transform() != nullptr) *pic.mutable_sp_pr()->mutable_xfrm() = *picture.transform();
}

// The id, kind and paragraph properties of a field as the model keeps them; a field of no id gets a
// new one.
void FillField(const model::CTTextFieldDmlA& stored, model::CTTextFieldDmlA& fld) {
  // An id that is present but empty is treated like a missing one, since the id is required on a
  // field.
  fld.mutable_id()->set_value(stored.has_id() && !stored.id().value().empty() ? stored.id().value()
                                                                              : NewFieldId());
  if (stored.has_type()) *fld.mutable_type() = stored.type();
  if (stored.has_p_pr()) *fld.mutable_p_pr() = stored.p_pr();
}

namespace {

// The cutting of a text body into paragraphs and runs. Every code unit of the text is written:
// the model's text is the deck's text, whatever spans the run list has. Text that no run of its own
// covers (typed at a paragraph's end, where only the mark's span reaches, or past the last run)
// takes the properties of the run before it in its paragraph, else those of its paragraph's end.
class TextBodyWriter {
 public:
  // Keeps references into the body, so the body must outlive the writer, and the field, run and
  // paragraph lists must not be null. The iterators start at the front and are not rewound, so one
  // writer serves for one call of Write.
  TextBodyWriter(const core::slide::TextBody& body, model::CTTextBody& out)
      : text_(body.text()),
        fields_(*body.fields()),
        runs_(*body.runs()),
        paragraphs_(*body.paragraphs()),
        run_(runs_.begin()),
        paragraph_(paragraphs_.begin()),
        out_(out) {}

  // Each paragraph reaches up to its mark, which is not part of its text. With marks at 2 and 4 in
  // a text of length 5, the paragraphs are [0,2), [3,4) and the empty one before the end is not
  // made; a sixth unit would give an unmarked [5,6). Empty text writes no paragraph.
  void Write() {
    const int64_t size = static_cast<int64_t>(text_.size());
    for (int64_t start = 0; start < size;) {
      const size_t mark = text_.find(kParagraphEnd, static_cast<size_t>(start));
      const int64_t end = mark == text_.npos ? size : static_cast<int64_t>(mark);
      WriteParagraph(start, end, mark != text_.npos);
      start = end + 1;
    }
  }

 private:
  using RunIterator = core::slide::propertylist::Run::Iterator;

  // The run entry whose span holds `position`, or the end; positions only grow.
  RunIterator RunAt(int64_t position) {
    // An entry stands at the end of its span, which is exclusive. With entries at 3 and 5,
    // position 2 belongs to the first and position 3 to the second. Entries passed on the way are
    // remembered in last_run_ for Inherited, and asking for a smaller position later would give a
    // wrong run.
    while (run_ && run_.position() <= position) {
      last_run_ = run_;
      ++run_;
    }
    return run_;
  }

  // The properties of the paragraph whose mark stands at `mark` (or whose text ends there): those
  // of the span that holds it, else of the last paragraph before it.
  const model::CTTextParagraphProperties* ParagraphAt(int64_t mark) {
    // Paragraph entries also stand just past what they cover: a paragraph whose mark is at 2 has
    // its entry at 3 or later. Text beyond the last entry falls back to the last one passed, and
    // the result is null only when the list is empty.
    while (paragraph_ && paragraph_.position() <= mark) {
      last_paragraph_ = paragraph_;
      ++paragraph_;
    }
    if (paragraph_) return &paragraph_.value();
    return last_paragraph_ ? &last_paragraph_.value() : nullptr;
  }

  // The order in here matters. The end's properties are found and the previous look is cleared
  // before any text is written, because Inherited reads both while the pieces are made.
  void WriteParagraph(int64_t start, int64_t end, bool marked) {
    paragraph_out_ = out_.add_p();
    model::CTTextParagraphProperties& properties = *paragraph_out_->mutable_p_pr();
    if (const auto* stored = ParagraphAt(end)) properties = *stored;
    // The end's properties: those of the mark's span, which an Enter typed inside a run shares
    // with that run.
    end_properties_.reset();
    if (marked) {
      // The mark is looked up in the list and not with RunAt. It lies behind all the text of the
      // paragraph, so moving the shared iterator there would skip the runs that the pieces still
      // need.
      const RunIterator mark = runs_.FindUpper(end);
      if (mark) end_properties_ = RunProperties(mark.value());
    }
    // Without this reset, uncovered text at the start of a paragraph would take the look of the
    // paragraph above instead of that of its own end.
    previous_.reset();
    // WritePiece always returns a position past `at`: RunAt gives a run that ends behind it, and a
    // field consumes at least its opening mark. That is what makes this loop end.
    for (int64_t at = start; at < end;) at = WritePiece(at, end);
    if (end_properties_) *paragraph_out_->mutable_end_para_r_pr() = *end_properties_;
  }

  // Writes the text from `at` up to the end of its run's span or the paragraph's end; returns where
  // the next piece starts.
  int64_t WritePiece(int64_t at, int64_t end) {
    const RunIterator run = RunAt(at);
    // The piece is cut at whichever comes first. With runs ending at 3 and 8 and a paragraph
    // [0,6), the pieces are [0,3) and [3,6). Where no run covers the text, the piece goes to the
    // paragraph's end.
    const int64_t stop = run ? std::min(run.position(), end) : end;
    const bool flagged = run && IsPlaceholder(run.value());
    for (int64_t from = at; from < stop;) {
      // The plain text before the next field mark is written first; the loop then comes round with
      // `from` on the mark itself and handles it below.
      const size_t next = Piece(from, stop).find_first_of(kFieldMarks);
      const int64_t marks =
          next == std::u16string_view::npos ? stop : from + static_cast<int64_t>(next);
      if (marks > from) {
        AppendText(*paragraph_out_, Piece(from, marks),
                   flagged || !run ? Inherited() : RunProperties(run.value()));
        // A non-empty text always adds at least one entry, so there is a last one to read. It is a
        // break instead of a run when the text ends in a break.
        previous_ = paragraph_out_->eg_text_run().rbegin()->has_r()
                        ? paragraph_out_->eg_text_run().rbegin()->r().r_pr()
                        : paragraph_out_->eg_text_run().rbegin()->br().r_pr();
        from = marks;
        continue;
      }
      if (text_[static_cast<size_t>(from)] == kFieldBegin) {
        const int64_t after = WriteField(from, end, run);
        // A field can reach past the span of the run that opened it. The position is then handed
        // back at once, so that the next call looks up the run for the text behind the field.
        if (after > stop) return after;
        from = after;
        continue;
      }
      ++from;  // A field end without its begin writes nothing.
    }
    return stop;
  }

  // The field that the U+0013 at `begin` opens: its shown text up to the U+0015 that closes it,
  // with the look of that text. A mark with no stored field or no end in its paragraph writes
  // nothing. Returns where the text goes on.
  int64_t WriteField(int64_t begin, int64_t end, RunIterator begin_run) {
    // Example: with the opening mark at 4, two shown characters and the closing mark at 7, content
    // is 5, close is 2 and finish is 7, and writing goes on at 8. The search stops at the
    // paragraph's end, so a field never spans two paragraphs.
    const int64_t content = begin + 1;
    const size_t close = Piece(content, end).find(kFieldEnd);
    const auto field = fields_.FindCeiling(begin);
    // Returning `content` drops the opening mark only. The text behind it is then written as
    // ordinary runs, and a closing mark found there is skipped by WritePiece.
    if (close == std::u16string_view::npos || !field) return content;
    const int64_t finish = content + static_cast<int64_t>(close);
    model::CTTextFieldDmlA& fld = *paragraph_out_->add_eg_text_run()->mutable_fld();
    // An empty field has no shown text to take a look from, so it uses the run of its opening
    // mark. That run also steps in when the shown text's run is missing or a placeholder.
    const RunIterator shown = content < finish ? runs_.FindUpper(content) : begin_run;
    if (shown && !IsPlaceholder(shown.value())) {
      *fld.mutable_r_pr() = RunProperties(shown.value());
    } else if (begin_run) {
      *fld.mutable_r_pr() = RunProperties(begin_run.value());
    } else {
      *fld.mutable_r_pr() = Inherited();
    }
    FillField(field.value(), fld);
    fld.mutable_t()->set_value(ToUtf8(Piece(content, finish)));
    previous_ = fld.r_pr();
    return finish + 1;
  }

  // The look of text without a run of its own: the run before it in its paragraph, else the
  // paragraph's end, else the last run before it.
  model::CTTextCharacterProperties Inherited() const {
    // The first two are already cleaned by RunProperties when they are stored. last_run_ is a raw
    // list entry, possibly from an earlier paragraph, so it is cleaned here.
    if (previous_) return *previous_;
    if (end_properties_) return *end_properties_;
    if (last_run_) return RunProperties(last_run_.value());
    return {};
  }

  // Gives a view into the body's text without copying. `from` must not lie past the end of the
  // text, or substr throws.
  std::u16string_view Piece(int64_t from, int64_t to) const {
    return std::u16string_view(text_).substr(static_cast<size_t>(from),
                                             static_cast<size_t>(to - from));
  }

  // These must stay the same two characters as kFieldBegin and kFieldEnd: WritePiece treats
  // whatever is found here and is not kFieldBegin as a stray end and drops it.
  static constexpr std::u16string_view kFieldMarks{u"\u0013\u0015"};

  const std::u16string& text_;
  const core::slide::FieldList& fields_;
  const core::slide::propertylist::Run& runs_;
  const core::slide::ParagraphList& paragraphs_;
  // The iterators must be declared after the lists above, because members are initialized in
  // declaration order and these start from the lists' begin().
  RunIterator run_;
  RunIterator last_run_;
  core::slide::ParagraphList::Iterator paragraph_;
  core::slide::ParagraphList::Iterator last_paragraph_;
  model::CTTextBody& out_;
  model::CTTextParagraph* paragraph_out_ = nullptr;
  std::optional<model::CTTextCharacterProperties> end_properties_;
  std::optional<model::CTTextCharacterProperties> previous_;
};

}  // namespace

// Text of length zero adds no paragraph here. PackShapeToGroupShape therefore asks for a text body
// only when the shape has text.
void FillTextBody(const core::slide::TextBody& body, model::CTTextBody& out) {
  TextBodyWriter(body, out).Write();
  if (body.body_properties() != nullptr) *out.mutable_body_pr() = *body.body_properties();
  if (body.list_style() != nullptr) *out.mutable_lst_style() = *body.list_style();
}

void ConvertShapeNonVisualProps(model::CTShapeNonVisualPml& out,
                                const core::slide::ShapeNonVisualProps& props) {
  // The drawing record is made up front because ConvertDrawingProps touches it only for values
  // that are set.
  out.mutable_c_nv_pr();
  ConvertDrawingProps(props, out);
  ConvertApplicationProps(props, *out.mutable_nv_pr());
  model::CTNonVisualDrawingShapeProps& shape = *out.mutable_c_nv_sp_pr();
  if (props.tx_box) shape.mutable_tx_box()->set_value(true);
  WriteDrawingLocks<model::CTShapeLocking>(
      props.locking, [&shape] { return shape.mutable_sp_locks(); },
      {{props.locking.no_text_edit, &model::CTShapeLocking::mutable_no_text_edit}});
}

void ConvertGroupShapeNonVisualProps(const core::slide::GroupShapeNonVisualProps& props,
                                     model::CTGroupShapePml& out) {
  model::CTGroupShapeNonVisualPml& nv = *out.mutable_nv_grp_sp_pr();
  nv.mutable_c_nv_pr();
  model::CTNonVisualGroupDrawingShapeProps& group = *nv.mutable_c_nv_grp_sp_pr();
  ConvertDrawingProps(props, nv);
  ConvertApplicationProps(props, *nv.mutable_nv_pr());
  const core::slide::GroupShapeLocking& locks = props.locking;
  // A group has its own table because it can also forbid ungrouping and lacks the locks on points,
  // handles, arrowheads and shape type. As with the other kinds, the locking element appears only
  // with the first lock that is set.
  const std::pair<bool, google::protobuf::BoolValue* (model::CTGroupLocking::*)()> flags[] = {
      {locks.no_grp, &model::CTGroupLocking::mutable_no_grp},
      {locks.no_ungrp, &model::CTGroupLocking::mutable_no_ungrp},
      {locks.no_select, &model::CTGroupLocking::mutable_no_select},
      {locks.no_rot, &model::CTGroupLocking::mutable_no_rot},
      {locks.no_change_aspect, &model::CTGroupLocking::mutable_no_change_aspect},
      {locks.no_move, &model::CTGroupLocking::mutable_no_move},
      {locks.no_resize, &model::CTGroupLocking::mutable_no_resize},
  };
  for (const auto& [set, field] : flags) {
    if (set) (group.mutable_grp_sp_locks()->*field)()->set_value(true);
  }
}

// The shape becomes the last entry of the parent, and PackEquationToGroupShape relies on that to
// find it again. The non-visual properties come last, so a name held there replaces the shape's
// own.
ErrorRef PackShapeToGroupShape(const Shape& shape, model::CTGroupShapePml& parent) {
  model::CTShapePml& sp = *parent.add_eg_group_shape_pml()->mutable_sp();
  model::CTShapeNonVisualPml& nv = *sp.mutable_nv_sp_pr();
  nv.mutable_c_nv_pr()->mutable_id()->set_value(shape.id());
  nv.mutable_c_nv_pr()->mutable_name()->set_value(shape.name());
  nv.mutable_c_nv_sp_pr();
  nv.mutable_nv_pr();
  if (shape.sp_pr() != nullptr) *sp.mutable_sp_pr() = *shape.sp_pr();
  if (shape.transform() != nullptr) *sp.mutable_sp_pr()->mutable_xfrm() = *shape.transform();
  if (shape.style() != nullptr) *sp.mutable_style() = *shape.style();
  if (!shape.text().empty()) FillTextBody(shape, *sp.mutable_tx_body());
  if (shape.use_bg_fill()) sp.mutable_use_bg_fill()->set_value(true);
  if (shape.nv_props() != nullptr) ConvertShapeNonVisualProps(nv, *shape.nv_props());
  return {};
}

// `out` is the group's own element, not its parent: the caller adds the entry and passes it in.
// The children are packed into this same element.
ErrorRef PackGroupShapeToGroupShape(const GroupShape& group, model::CTGroupShapePml& out,
                                    const PackContext& context) {
  model::CTGroupShapeNonVisualPml& nv = *out.mutable_nv_grp_sp_pr();
  nv.mutable_c_nv_pr()->mutable_id();
  nv.mutable_c_nv_pr()->mutable_name();
  nv.mutable_c_nv_grp_sp_pr();
  nv.mutable_nv_pr();
  out.mutable_grp_sp_pr();  // The schema asks for one, even empty.
  if (const auto& properties = group.sp_pr(); properties != nullptr) {
    // Copies a property only if it is set, since assigning an unset one would make an empty
    // element. The schema gives a group no geometry or outline, so the parts that it shares with a
    // shape are copied one by one.
    const auto copy = [&out](bool has, auto* (model::CTGroupShapeProperties::*target)(),
                             const auto& value) {
      if (has) *(out.mutable_grp_sp_pr()->*target)() = value;
    };
    copy(properties->has_solid_fill(), &model::CTGroupShapeProperties::mutable_solid_fill,
         properties->solid_fill());
    copy(properties->has_grad_fill(), &model::CTGroupShapeProperties::mutable_grad_fill,
         properties->grad_fill());
    copy(properties->has_blip_fill(), &model::CTGroupShapeProperties::mutable_blip_fill,
         properties->blip_fill());
    copy(properties->has_patt_fill(), &model::CTGroupShapeProperties::mutable_patt_fill,
         properties->patt_fill());
    copy(properties->has_effect_lst(), &model::CTGroupShapeProperties::mutable_effect_lst,
         properties->effect_lst());
    copy(properties->has_effect_dag(), &model::CTGroupShapeProperties::mutable_effect_dag,
         properties->effect_dag());
    copy(properties->has_scene3d(), &model::CTGroupShapeProperties::mutable_scene3d,
         properties->scene3d());
    copy(properties->has_ext_lst(), &model::CTGroupShapeProperties::mutable_ext_lst,
         properties->ext_lst());
    copy(properties->has_grp_fill(), &model::CTGroupShapeProperties::mutable_grp_fill,
         properties->grp_fill());
    copy(properties->has_no_fill(), &model::CTGroupShapeProperties::mutable_no_fill,
         properties->no_fill());
  }
  // The child offset and extent come from a separate record but belong in the same xfrm as the
  // group's own. Together they set the scale: a child extent 200 wide in a group 100 wide shows
  // the children at half size.
  if (const auto& child = group.ch_xfrm(); child != nullptr) {
    if (child->has_ch_off())
      *out.mutable_grp_sp_pr()->mutable_xfrm()->mutable_ch_off() = child->ch_off();
    if (child->has_ch_ext())
      *out.mutable_grp_sp_pr()->mutable_xfrm()->mutable_ch_ext() = child->ch_ext();
  }
  if (const auto& transform = group.transform(); transform != nullptr) {
    model::CTGroupTransform2D& xfrm = *out.mutable_grp_sp_pr()->mutable_xfrm();
    if (transform->has_off()) *xfrm.mutable_off() = transform->off();
    if (transform->has_ext()) *xfrm.mutable_ext() = transform->ext();
    if (transform->has_rot()) *xfrm.mutable_rot() = transform->rot();
    if (transform->has_flip_h()) *xfrm.mutable_flip_h() = transform->flip_h();
    if (transform->has_flip_v()) *xfrm.mutable_flip_v() = transform->flip_v();
  }
  if (group.nv_props() != nullptr) ConvertGroupShapeNonVisualProps(*group.nv_props(), out);
  // An empty id leaves the empty value made at the top in place, so the attribute is there either
  // way.
  if (!group.id().empty()) nv.mutable_c_nv_pr()->mutable_id()->set_value(group.id());
  static_cast<void>(PackShapesToGroupShape(group.GetAllShapes(), out, context));
  return {};
}

// Entries are appended in the order of the list, which in PresentationML is the stacking order,
// later ones on top. The pointers must not be null, and each cast below relies on type() matching
// the real class. Error results are dropped, so the loop goes on to the next shape whatever a
// packer returns.
ErrorRef PackShapesToGroupShape(const std::vector<std::shared_ptr<BaseShape>>& shapes,
                                model::CTGroupShapePml& out, const PackContext& context) {
  for (const std::shared_ptr<BaseShape>& shape : shapes) {
    switch (shape->type()) {
      case core::slide::ShapeType::SHAPE_TYPE_SHAPE:
        static_cast<void>(PackShapeToGroupShape(static_cast<const Shape&>(*shape), out));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_EQUATION:
        PackEquationToGroupShape(static_cast<const core::slide::Equation&>(*shape), out, context);
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GROUP_SHAPE:
        static_cast<void>(
            PackGroupShapeToGroupShape(static_cast<const GroupShape&>(*shape),
                                       *out.add_eg_group_shape_pml()->mutable_grp_sp(), context));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART: {
        // The frame of its diagram parts; without them, its drawn shapes as the group they are.
        const auto& smart_art = static_cast<const core::slide::SmartArt&>(*shape);
        // Both conditions are needed: a diagram without its parts or without a page id goes the
        // way of an ordinary group, which needs neither.
        if (HoldsDiagramParts(smart_art) && !context.page_id.empty()) {
          PackSmartArtToGroupShape(smart_art, out, context);
          break;
        }
        static_cast<void>(PackGroupShapeToGroupShape(
            smart_art, *out.add_eg_group_shape_pml()->mutable_grp_sp(), context));
        break;
      }
      case core::slide::ShapeType::SHAPE_TYPE_PICTURE:
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
        // An OLE object and a 3D model come back as their pictures.
        PackPicToGroupShape(static_cast<const core::slide::Picture&>(*shape), out);
        break;
      case core::slide::ShapeType::SHAPE_TYPE_INK:
        static_cast<void>(PackInkToGroupShape(std::static_pointer_cast<core::slide::Ink>(shape),
                                              &out, context.export_context, context.relationships,
                                              context.part_context, context.page_id));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_CONNECTOR:
        PackConnectorToGroupShape(static_cast<const core::slide::Connector&>(*shape), out);
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE:
        static_cast<void>(
            PackTableToGroupShape(std::static_pointer_cast<core::slide::Table>(shape), out));
        break;
      case core::slide::ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
        static_cast<void>(PackChartToGroupShape(std::static_pointer_cast<core::slide::Chart>(shape),
                                                &out, context.relationships, context.part_context,
                                                context.page_id));
        break;
      // A shape of another type adds no entry and raises no error.
      default:
        break;
    }
  }
  return {};
}

}  // namespace brevane::docs::ooxml::exporter::slide
