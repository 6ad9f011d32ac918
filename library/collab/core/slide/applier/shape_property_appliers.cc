/*
 * Applies a ShapeDelta to one shape of a page, and tells which of its members that shape cannot
 * take. Check refuses data meant for another kind; ApplyInPage then goes through ApplyShapeDelta,
 * which may swap a special shape for a plain one, looks it up again by id and dispatches on its
 * type to the appliers. The bit masks in kKindData and kMembers restate as data what those
 * appliers do, so a change to an applier needs the matching change to its mask. A member that the
 * delta does not carry leaves the shape as it was, and a clear flag read here wins over a value
 * sent beside it.
 */
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::LockingDelta;
using mutation::pb::NonVisualPropertiesDelta;
using mutation::pb::ShapeDelta;

// Merges `patch` into the message that `member` holds, making it first when absent.
template <typename T>
void MergeInto(std::shared_ptr<T>& member, const T& patch) {
  // The pointer is taken by reference so that a newly made message reaches the caller. A message
  // that is already there is changed in place, so whoever else shares it sees the merge too.
  if (member == nullptr) member = std::make_shared<T>();
  static_cast<void>(protoutil::Merge(member.get(), patch));
}

// Sets the fields of the application part. Presence is tested apart from the value, so an is_photo
// sent as false turns the flag off, while one not sent leaves it alone. The optional members
// follow one order: the clear flag first, then the value.
void ApplyApplicationNonVisualProperties(ApplicationNonVisualProps& props,
                                         const NonVisualPropertiesDelta& delta) {
  if (delta.has_is_photo()) props.is_photo = delta.is_photo().value();
  if (delta.has_user_drawn()) props.user_drawn = delta.user_drawn().value();
  if (delta.ph_i()) {
    props.ph.reset();
  } else if (delta.has_ph()) {
    props.MergePh(delta.ph());
  }
  if (delta.eg_media_i()) {
    props.eg_media.reset();
  } else if (delta.has_eg_media()) {
    props.MergeEGMedia(delta.eg_media());
  }
  // The attachment, like the addon below, is replaced as a whole, whereas ph and eg_media go
  // through their merge methods. A sender that changes one field of an attachment must therefore
  // send all of it.
  if (delta.attachment_i()) {
    props.attachment.reset();
  } else if (delta.has_attachment()) {
    props.attachment = delta.attachment();
  }
  if (delta.addon_i()) {
    props.addon.reset();
  } else if (delta.has_addon()) {
    props.addon = delta.addon();
  }
}

void ApplyDrawingNonVisualProperties(DrawingNonVisualProps& props,
                                     const NonVisualPropertiesDelta& delta) {
  if (delta.has_hidden()) props.hidden = delta.hidden().value();
  if (delta.hlink_click_i()) {
    props.hlink_click.reset();
  } else if (delta.has_hlink_click()) {
    props.MergeHlinkClick(delta.hlink_click());
  }
  // Clearing empties the held message but keeps the member present, where the clear of hlink_click
  // drops the member itself. Code that asks whether a hover link exists still gets yes afterwards.
  if (delta.hlink_hover_i()) {
    if (props.hlink_hover) props.hlink_hover->Clear();
  } else if (delta.has_hlink_hover()) {
    props.MergeHlinkHover(delta.hlink_hover());
  }
  // One rule for the three strings. With name_i set and a name of "A" in the same delta, the first
  // branch runs and the name ends up empty. With neither flag nor value the string keeps its text.
  const auto text = [](std::string& target, bool clear, bool present, const auto& value) {
    if (clear) {
      target.clear();
    } else if (present) {
      target = value.value();
    }
  };
  text(props.name, delta.name_i(), delta.has_name(), delta.name());
  text(props.descr, delta.descr_i(), delta.has_descr(), delta.descr());
  text(props.title, delta.title_i(), delta.has_title(), delta.title());
}

// A flag that the delta carries sets the flag of the same name; the lock set may lack it.
#define BREVANE_LOCK(field) \
  if (delta.has_##field()) locks.field = delta.field().value()

// Sets the flags that all lock types share; ApplyOwnLocking adds those of the type at hand.
// BREVANE_LOCK reads `locks` and `delta` by name, so each function that uses it must name its
// parameters so. It expands to a bare `if`, and an `else` written after it would bind to that
// `if`.
void ApplyLocking(CommonLocking& locks, const LockingDelta& delta) {
  BREVANE_LOCK(no_grp);
  BREVANE_LOCK(no_move);
  BREVANE_LOCK(no_change_aspect);
  BREVANE_LOCK(no_resize);
  BREVANE_LOCK(no_select);
}
// Shared by the lock types of shapes, connectors and pictures. It is a template because it asks
// only for these five fields, not for a common base. The group overload does not call it: of these
// five, it sets no_rot alone.
template <typename Locks>
void ApplyDrawnLocking(Locks& locks, const LockingDelta& delta) {
  BREVANE_LOCK(no_rot);
  BREVANE_LOCK(no_edit_points);
  BREVANE_LOCK(no_adjust_handles);
  BREVANE_LOCK(no_change_arrowheads);
  BREVANE_LOCK(no_change_shape_type);
}
void ApplyOwnLocking(ShapeLocking& locks, const LockingDelta& delta) {
  ApplyDrawnLocking(locks, delta);
  BREVANE_LOCK(no_text_edit);
}
void ApplyOwnLocking(ConnectorLocking& locks, const LockingDelta& delta) {
  ApplyDrawnLocking(locks, delta);
}
void ApplyOwnLocking(PictureLocking& locks, const LockingDelta& delta) {
  ApplyDrawnLocking(locks, delta);
  BREVANE_LOCK(no_crop);
}
void ApplyOwnLocking(GroupShapeLocking& locks, const LockingDelta& delta) {
  BREVANE_LOCK(no_ungrp);
  BREVANE_LOCK(no_rot);
}
void ApplyOwnLocking(GraphicalObjectFrameLocking& locks, const LockingDelta& delta) {
  BREVANE_LOCK(no_drilldown);
}

#undef BREVANE_LOCK

// The application part, the drawing part and the lock rule of any kind's record.
template <typename Props>
void ApplyNonVisualProperties(Props& props, const NonVisualPropertiesDelta& delta) {
  ApplyApplicationNonVisualProperties(props, delta);
  ApplyDrawingNonVisualProperties(props, delta);
  // The clear flag resets the whole lock set, and flags sent with it are not looked at: locking_i
  // with no_move set leaves no_move at its reset value. BREVANE_LOCK_MEMBER repeats this rule, so
  // the two must stay in step.
  if (delta.locking_i()) {
    props.locking.Reset();
  } else if (delta.has_locking()) {
    ApplyLocking(props.locking, delta.locking());
    // The overload is picked at compile time by the type of props.locking, so a new lock type
    // needs an ApplyOwnLocking of its own.
    ApplyOwnLocking(props.locking, delta.locking());
  }
}

// Sets what only one kind's non-visual record has. The `shape`, `connector` and `picture` parts
// read by these overloads belong to the non-visual delta, not to the parts of the same name in
// ShapeDelta. Groups, tables and charts have no such part, and their appliers make no such call.
void ApplyKindPart(ShapeNonVisualProps& props, const NonVisualPropertiesDelta& delta) {
  const auto& kind = delta.shape();
  if (kind.has_tx_box()) props.tx_box = kind.tx_box().value();
  // The clear flag has a plain bool to work on, so clearing means false here, not an absent value.
  if (kind.is_equation_shape_i()) {
    props.is_equation_shape = false;
  } else if (kind.has_is_equation_shape()) {
    props.is_equation_shape = kind.is_equation_shape().value();
  }
}
void ApplyKindPart(ConnectorNonVisualProps& props, const NonVisualPropertiesDelta& delta) {
  const auto& kind = delta.connector();
  if (kind.st_cxn_i()) {
    props.st_cxn.reset();
  } else if (kind.has_st_cxn()) {
    props.MergeStCxn(kind.st_cxn());
  }
  if (kind.end_cxn_i()) {
    if (props.end_cxn) props.end_cxn->Clear();
  } else if (kind.has_end_cxn()) {
    props.MergeEndCxn(kind.end_cxn());
  }
}
void ApplyKindPart(PictureNonVisualProps& props, const NonVisualPropertiesDelta& delta) {
  if (delta.picture().has_prefer_relative_resize()) {
    props.prefer_relative_resize = delta.picture().prefer_relative_resize().value();
  }
}

// Merges the shape properties. The local pointer shares the shape's own message, so a merge into
// an existing one is already visible before the setter runs. The setter matters when the shape had
// none: MergeInto then makes a message that only the local pointer holds.
template <typename S>
void ApplySpPr(S& shape, const ShapeDelta& delta) {
  if (!delta.has_sp_pr()) return;
  std::shared_ptr<model::CTShapeProperties> properties = shape.sp_pr();
  MergeInto(properties, delta.sp_pr());
  shape.set_sp_pr(std::move(properties));
}

void ApplyInShape(Shape& shape, const ShapeDelta& delta) {
  ApplySpPr(shape, delta);
  // A style replaces the old one as a whole, in contrast to the shape properties just merged. An
  // empty style in the delta counts as present and so wipes the former style.
  if (delta.has_style()) shape.set_style(std::make_shared<model::CTShapeStyle>(delta.style()));
  // No test for nv_pr is needed. The accessor of an unset message field gives the default message,
  // whose own presence tests and clear flags are all false, so the calls change nothing.
  ApplyNonVisualProperties(*shape.nv_props(), delta.nv_pr());
  ApplyKindPart(*shape.nv_props(), delta.nv_pr());
  if (delta.shape().has_use_bg_fill()) shape.set_use_bg_fill(delta.shape().use_bg_fill().value());
}

void ApplyInGroupShape(GroupShape& group, const ShapeDelta& delta) {
  ApplySpPr(group, delta);
  ApplyNonVisualProperties(*group.nv_props(), delta.nv_pr());
}

void ApplyInConnector(Connector& connector, const ShapeDelta& delta) {
  ApplySpPr(connector, delta);
  if (delta.has_style()) connector.SetShapeStyle(delta.style());
  ApplyNonVisualProperties(*connector.nv_props(), delta.nv_pr());
  ApplyKindPart(*connector.nv_props(), delta.nv_pr());
}

void ApplyInPicture(Picture& picture, const ShapeDelta& delta) {
  ApplySpPr(picture, delta);
  if (delta.has_style()) picture.set_style(std::make_shared<model::CTShapeStyle>(delta.style()));
  ApplyNonVisualProperties(*picture.nv_props(), delta.nv_pr());
  ApplyKindPart(*picture.nv_props(), delta.nv_pr());
  // The clear flag stores a new empty fill, not a null pointer, so the picture still has a fill
  // message afterwards. Otherwise the delta's fill is merged into the present one, or into a new
  // one if there was none.
  if (delta.picture().blip_fill_i()) {
    picture.set_blip_fill(std::make_shared<model::CTBlipFillProperties>());
  } else if (delta.picture().has_blip_fill()) {
    std::shared_ptr<model::CTBlipFillProperties> fill = picture.blip_fill();
    MergeInto(fill, delta.picture().blip_fill());
    picture.set_blip_fill(std::move(fill));
  }
}

// The kind data of a special shape: emptied by its clear flag, else merged.
template <typename S, typename T>
void ApplyKindData(S& shape, const std::shared_ptr<T>& (S::*get)() const,
                   void (S::*set)(std::shared_ptr<T>), bool clear, bool present, const T& patch) {
  // The getter and setter come in as member pointers, so one body serves each special kind. A
  // clear puts a new message in place and leaves the old one untouched for others that share it; a
  // merge changes the shared message itself. With neither flag nor data the setter is not called.
  if (clear) {
    (shape.*set)(std::make_shared<T>());
  } else if (present) {
    std::shared_ptr<T> data = (shape.*get)();
    MergeInto(data, patch);
    (shape.*set)(std::move(data));
  }
}

void ApplyInBaseShape(BaseShape& shape, const ShapeDelta& delta) {
  // Each static_cast rests on type() naming the real class of the object, so a class that reports
  // another kind's type would be read as the wrong class. Ink, OLE objects and 3D models are
  // handled as pictures first, equations as shapes and SmartArt as groups, before their own data.
  switch (shape.type()) {
    case mutation::pb::SHAPE_TYPE_SHAPE:
      ApplyInShape(static_cast<Shape&>(shape), delta);
      break;
    case mutation::pb::SHAPE_TYPE_GROUP_SHAPE:
      ApplyInGroupShape(static_cast<GroupShape&>(shape), delta);
      break;
    case mutation::pb::SHAPE_TYPE_CONNECTOR:
      ApplyInConnector(static_cast<Connector&>(shape), delta);
      break;
    case mutation::pb::SHAPE_TYPE_PICTURE:
      ApplyInPicture(static_cast<Picture&>(shape), delta);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE: {
      auto& table = static_cast<Table&>(shape);
      // A table takes neither shape properties nor a style from the delta, which is why kTable is
      // absent from kWithShapeProperties and kStyled.
      if (delta.has_table()) table.SetProperties(delta.table());
      ApplyNonVisualProperties(*table.nv_props(), delta.nv_pr());
      break;
    }
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
      // Its frame's locks too, which its serialiser writes.
      ApplyNonVisualProperties(*static_cast<Chart&>(shape).nv_props(), delta.nv_pr());
      break;
    case mutation::pb::SHAPE_TYPE_INK: {
      auto& ink = static_cast<Ink&>(shape);
      ApplyInPicture(ink, delta);
      ApplyKindData(ink, &Ink::ink_data, &Ink::set_ink_data, delta.ink().ink_data_i(),
                    delta.ink().has_ink_data(), delta.ink().ink_data());
      break;
    }
    case mutation::pb::SHAPE_TYPE_EQUATION: {
      auto& equation = static_cast<Equation&>(shape);
      ApplyInShape(equation, delta);
      ApplyKindData(equation, &Equation::math_data, &Equation::set_math_data,
                    delta.equation().math_data_i(), delta.equation().has_math_data(),
                    delta.equation().math_data());
      break;
    }
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART: {
      auto& smart_art = static_cast<SmartArt&>(shape);
      ApplyInGroupShape(smart_art, delta);
      // The five parts are independent: each has its own clear flag and its own data, so one delta
      // can empty the layout, merge the colours and leave the drawing as it is.
      const auto& parts = delta.smart_art();
      ApplyKindData(smart_art, &SmartArt::data, &SmartArt::set_data, parts.data_i(),
                    parts.has_data(), parts.data());
      ApplyKindData(smart_art, &SmartArt::layout_def, &SmartArt::set_layout_def,
                    parts.layout_def_i(), parts.has_layout_def(), parts.layout_def());
      ApplyKindData(smart_art, &SmartArt::color_def, &SmartArt::set_color_def, parts.color_def_i(),
                    parts.has_color_def(), parts.color_def());
      ApplyKindData(smart_art, &SmartArt::style_def, &SmartArt::set_style_def, parts.style_def_i(),
                    parts.has_style_def(), parts.style_def());
      ApplyKindData(smart_art, &SmartArt::drawing, &SmartArt::set_drawing, parts.drawing_i(),
                    parts.has_drawing(), parts.drawing());
      // The same non-visual delta is applied a second time, now to the frame's record. The group's
      // lock type has no no_drilldown, so without this call that flag would be lost, and the
      // frame's name and description would drift from the group's.
      ApplyNonVisualProperties(*smart_art.frame_nv_props(), delta.nv_pr());
      break;
    }
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT: {
      auto& object = static_cast<OleObject&>(shape);
      ApplyInPicture(object, delta);
      ApplyKindData(object, &OleObject::object, &OleObject::set_object,
                    delta.ole_object().object_i(), delta.ole_object().has_object(),
                    delta.ole_object().object());
      ApplyNonVisualProperties(*object.frame_nv_props(), delta.nv_pr());
      break;
    }
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL: {
      auto& model = static_cast<Model3D&>(shape);
      ApplyInPicture(model, delta);
      ApplyKindData(model, &Model3D::model_data, &Model3D::set_model_data,
                    delta.model_3d().model_data_i(), delta.model_3d().has_model_data(),
                    delta.model_3d().model_data());
      ApplyNonVisualProperties(*model.frame_nv_props(), delta.nv_pr());
      break;
    }
    // Any other type, a bare graphic frame among them, ignores the delta. MembersNotHeld is what
    // tells the caller so.
    default:
      break;
  }
}

// The kind that takes a delta: a special kind whose own data the delta lacks takes it as its
// plain form.
ShapeType KindTaking(ShapeType kind, const ShapeDelta& delta) {
  // The answer decides which members count as held. Take a SmartArt whose delta sets no_drilldown
  // but has no smart_art: it is judged as a group, which is not in kFrameLocks, so the flag is
  // reported. With smart_art present the kind stays and the flag is held.
  switch (kind) {
    case mutation::pb::SHAPE_TYPE_INK:
      return delta.has_ink() ? kind : mutation::pb::SHAPE_TYPE_PICTURE;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART:
      return delta.has_smart_art() ? kind : mutation::pb::SHAPE_TYPE_GROUP_SHAPE;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      return delta.has_ole_object() ? kind : mutation::pb::SHAPE_TYPE_PICTURE;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
      return delta.has_model_3d() ? kind : mutation::pb::SHAPE_TYPE_PICTURE;
    // An equation lands here as well: it stays an equation even when the delta has no equation
    // data, and ApplyShapeDelta does not replace it either.
    default:
      return kind;
  }
}

// The kinds of `kinds` as one mask of bits, a bit a kind.
constexpr uint32_t Kinds(std::initializer_list<ShapeType> kinds) {
  // Kinds with the values 1 and 3, say, would give 2 | 8 = 10. The mask has 32 bits, so each
  // kind's value must lie between 0 and 31. In the constants below a larger one stops the build,
  // since the shift is evaluated at compile time.
  uint32_t mask = 0;
  for (const ShapeType kind : kinds) mask |= uint32_t{1} << kind;
  return mask;
}

constexpr ShapeType kPlain = mutation::pb::SHAPE_TYPE_SHAPE;
constexpr ShapeType kGroup = mutation::pb::SHAPE_TYPE_GROUP_SHAPE;
constexpr ShapeType kConnector = mutation::pb::SHAPE_TYPE_CONNECTOR;
constexpr ShapeType kPicture = mutation::pb::SHAPE_TYPE_PICTURE;
constexpr ShapeType kTable = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE;
constexpr ShapeType kChart = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART;
constexpr ShapeType kInk = mutation::pb::SHAPE_TYPE_INK;
constexpr ShapeType kEquation = mutation::pb::SHAPE_TYPE_EQUATION;
constexpr ShapeType kSmartArt = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;
constexpr ShapeType kOleObject = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT;
constexpr ShapeType kModel3D =
    mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL;

// Which kinds hold each family, as the appliers above apply them. A bare graphic frame holds
// nothing; a SmartArt, OLE object and 3D model hold their frame's locks beside their own.
constexpr uint32_t kTextShapes = Kinds({kPlain, kEquation});
constexpr uint32_t kPictures = Kinds({kPicture, kInk, kOleObject, kModel3D});
constexpr uint32_t kWithShapeProperties =
    Kinds({kPlain, kGroup, kConnector, kPicture, kInk, kEquation, kSmartArt, kOleObject, kModel3D});
// Groups and SmartArt are left out because ApplyInGroupShape reads no style.
constexpr uint32_t kStyled = kTextShapes | kPictures | Kinds({kConnector});
constexpr uint32_t kWithNonVisual = kWithShapeProperties | Kinds({kTable, kChart});
// Equal to kStyled only because the kinds that take a style are also those whose locks go through
// ApplyDrawnLocking. If one of the two sets changes, this has to become a list of its own.
constexpr uint32_t kDrawnLocks = kStyled;
constexpr uint32_t kFrameLocks = Kinds({kTable, kChart, kSmartArt, kOleObject, kModel3D});
constexpr uint32_t kNone = 0;

// The data of one kind of shape in a delta, and the kinds that hold it.
struct KindData {
  bool (ShapeDelta::*present)() const;
  const char* name;
  uint32_t holders;
};
// Read by Check and, on request, by MembersNotHeld. Picture data sent to a table meets a mask
// without kTable and is refused with "the shape holds no picture". The delta's `shape` part has no
// entry, so a picture sent shape.use_bg_fill passes Check and is reported through kMembers
// instead.
constexpr KindData kKindData[] = {
    {&ShapeDelta::has_table, "table", Kinds({kTable})},
    {&ShapeDelta::has_picture, "picture", kPictures},
    {&ShapeDelta::has_ink, "ink", Kinds({kInk})},
    {&ShapeDelta::has_equation, "equation", Kinds({kEquation})},
    {&ShapeDelta::has_smart_art, "smart_art", Kinds({kSmartArt})},
    {&ShapeDelta::has_ole_object, "ole_object", Kinds({kOleObject})},
    {&ShapeDelta::has_model_3d, "model_3d", Kinds({kModel3D})},
    // Nothing takes a graphic frame's own delta.
    {&ShapeDelta::has_graphical_object_frame, "graphical_object_frame", kNone},
};

// Whether the kinds `holders` leave out a shape of `kind`.
constexpr bool Lacks(uint32_t holders, ShapeType kind) { return (holders & Kinds({kind})) == 0; }

// Whether a message member carries anything: an empty one changes nothing, held or not.
template <typename T>
bool Carries(bool present, const T& message) {
  // An empty message serialises to zero bytes. One that holds just an empty submessage does not,
  // as the nested field still costs its tag and length, so an nv_pr with an empty locking inside
  // counts as carrying something.
  return present && message.ByteSizeLong() != 0;
}

// A member of a delta that sets one property family, and the kinds that hold that family.
struct Member {
  const char* path;
  // The lambdas in the table capture nothing, so they convert to plain function pointers and the
  // table can be constexpr.
  bool (*sent)(const ShapeDelta&);
  uint32_t holders;
};

// Only a lock flag that the delta sets is applied: the clear of every lock wins over them.
#define BREVANE_LOCK_MEMBER(flag, holders)                                                         \
  {"nv_pr.locking." #flag,                                                                         \
   [](const ShapeDelta& d) { return !d.nv_pr().locking_i() && d.nv_pr().locking().has_##flag(); }, \
   holders}
// The accessor text is pasted after `d.`. With kNone as holders, a flag that is set is reported
// for every kind, so a flag that an applier starts to read must leave this macro and get a real
// mask.
#define BREVANE_FLAG_MEMBER(path, accessor) \
  {path, [](const ShapeDelta& d) { return d.accessor; }, kNone}

// Every member of the delta's families and its holders, each family before the members inside it.
// The kinds' own data is not here: the check refuses it for another kind.
constexpr Member kMembers[] = {
    {"sp_pr", [](const ShapeDelta& d) { return Carries(d.has_sp_pr(), d.sp_pr()); },
     kWithShapeProperties},
    {"style", [](const ShapeDelta& d) { return Carries(d.has_style(), d.style()); }, kStyled},
    {"shape.use_bg_fill", [](const ShapeDelta& d) { return d.shape().has_use_bg_fill(); },
     kTextShapes},
    // Text travels in the text commands.
    {"shape.tx_body",
     [](const ShapeDelta& d) { return Carries(d.shape().has_tx_body(), d.shape().tx_body()); },
     kNone},
    BREVANE_FLAG_MEMBER("shape.tx_body_i", shape().tx_body_i()),
    {"nv_pr", [](const ShapeDelta& d) { return Carries(d.has_nv_pr(), d.nv_pr()); },
     kWithNonVisual},
    {"nv_pr.shape",
     [](const ShapeDelta& d) { return Carries(d.nv_pr().has_shape(), d.nv_pr().shape()); },
     kTextShapes},
    {"nv_pr.connector",
     [](const ShapeDelta& d) { return Carries(d.nv_pr().has_connector(), d.nv_pr().connector()); },
     Kinds({kConnector})},
    {"nv_pr.picture",
     [](const ShapeDelta& d) { return Carries(d.nv_pr().has_picture(), d.nv_pr().picture()); },
     kPictures},
    // The model keeps no customer data.
    {"nv_pr.cust_data_lst",
     [](const ShapeDelta& d) {
       return Carries(d.nv_pr().has_cust_data_lst(), d.nv_pr().cust_data_lst());
     },
     kNone},
    BREVANE_LOCK_MEMBER(no_grp, kWithNonVisual),
    BREVANE_LOCK_MEMBER(no_move, kWithNonVisual),
    BREVANE_LOCK_MEMBER(no_change_aspect, kWithNonVisual),
    BREVANE_LOCK_MEMBER(no_resize, kWithNonVisual),
    BREVANE_LOCK_MEMBER(no_select, kWithNonVisual),
    BREVANE_LOCK_MEMBER(no_rot, kWithShapeProperties),
    BREVANE_LOCK_MEMBER(no_edit_points, kDrawnLocks),
    BREVANE_LOCK_MEMBER(no_adjust_handles, kDrawnLocks),
    BREVANE_LOCK_MEMBER(no_change_arrowheads, kDrawnLocks),
    BREVANE_LOCK_MEMBER(no_change_shape_type, kDrawnLocks),
    BREVANE_LOCK_MEMBER(no_text_edit, kTextShapes),
    BREVANE_LOCK_MEMBER(no_crop, kPictures),
    BREVANE_LOCK_MEMBER(no_ungrp, Kinds({kGroup, kSmartArt})),
    BREVANE_LOCK_MEMBER(no_drilldown, kFrameLocks),
    // Clear flags that no applier reads.
    BREVANE_FLAG_MEMBER("nv_pr.hidden_i", nv_pr().hidden_i()),
    BREVANE_FLAG_MEMBER("nv_pr.cust_data_lst_i", nv_pr().cust_data_lst_i()),
    BREVANE_FLAG_MEMBER("nv_pr.shape_i", nv_pr().shape_i()),
    BREVANE_FLAG_MEMBER("nv_pr.connector_i", nv_pr().connector_i()),
    BREVANE_FLAG_MEMBER("nv_pr.picture_i", nv_pr().picture_i()),
    BREVANE_FLAG_MEMBER("sp_pr_i", sp_pr_i()),
    BREVANE_FLAG_MEMBER("nv_pr_i", nv_pr_i()),
    BREVANE_FLAG_MEMBER("style_i", style_i()),
    BREVANE_FLAG_MEMBER("shape_i", shape_i()),
    BREVANE_FLAG_MEMBER("graphical_object_frame_i", graphical_object_frame_i()),
    BREVANE_FLAG_MEMBER("picture_i", picture_i()),
    BREVANE_FLAG_MEMBER("table_i", table_i()),
    BREVANE_FLAG_MEMBER("ink_i", ink_i()),
    BREVANE_FLAG_MEMBER("equation_i", equation_i()),
    BREVANE_FLAG_MEMBER("smart_art_i", smart_art_i()),
    BREVANE_FLAG_MEMBER("ole_object_i", ole_object_i()),
    BREVANE_FLAG_MEMBER("model_3d_i", model_3d_i()),
};

#undef BREVANE_FLAG_MEMBER
#undef BREVANE_LOCK_MEMBER

// The kind in the words of a warning.
std::string_view KindWords(ShapeType kind) {
  constexpr std::pair<ShapeType, std::string_view> kWords[] = {
      {kPlain, "a shape"},           {kGroup, "a group"},        {kConnector, "a connector"},
      {kPicture, "a picture"},       {kTable, "a table"},        {kChart, "a chart"},
      {kInk, "an ink drawing"},      {kEquation, "an equation"}, {kSmartArt, "a SmartArt"},
      {kOleObject, "an OLE object"}, {kModel3D, "a 3D model"},
  };
  for (const auto& [each, words] : kWords) {
    if (each == kind) return words;
  }
  // Reached by the bare graphic frame and by any type not in the list, so a new kind without an
  // entry would be called a graphic frame in warnings.
  return "a graphic frame";
}

}  // namespace

// The data of a kind that the shape is not, which no applier would take, names another shape.
MutationErrorPtr SetShapePropertiesApplier::Check(const Presentation& presentation,
                                                  const BaseSlideMutation& mutation) const {
  const SetShapePropertiesMutation& set = Of(mutation);
  MutationErrorPtr checked =
      CheckShapeModificationMutation(presentation, mutation, set.page_id(), set.shape_id());
  // A mutation without a delta passes, and ApplyInPage does nothing with it. The lookups below use
  // page and shape without a null test, resting on the check above having accepted both ids, so
  // they must stay after this return.
  if (!checked->ok() || set.shape_delta() == nullptr) return checked;
  const std::shared_ptr<Page> page = presentation.page_manager()->GetPageById(set.page_id());
  const std::shared_ptr<BaseShape> shape = page->GetShapeById(set.shape_id());
  const ShapeType kind = KindTaking(shape->type(), *set.shape_delta());
  for (const KindData& data : kKindData) {
    // Presence alone counts here: even an empty `table` part is refused on a picture. The first
    // mismatch in table order ends the check, so one error names one part.
    if ((set.shape_delta()->*data.present)() && Lacks(data.holders, kind)) {
      return MakeMutationError(ShapeTypeNotMatchError, mutation,
                               std::string("the shape holds no ") + data.name);
    }
  }
  return checked;
}

// Applies without refusing anything: an unknown id is skipped, and parts that the shape's applier
// does not read have no effect. The presence tests in the switch are the ones KindTaking makes, so
// a change to one needs the same change to the other.
void ApplyShapeDelta(Page& page, const std::string& shape_id, const ShapeDelta& delta) {
  std::shared_ptr<BaseShape> shape = page.GetShapeById(shape_id);
  if (shape == nullptr) return;
  // A special kind whose own data the delta lacks becomes its plain form.
  ErrorOr<void> replaced;
  switch (shape->type()) {
    case mutation::pb::SHAPE_TYPE_INK:
      if (!delta.has_ink()) replaced = page.ReplaceInkWithPicture(shape_id);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART:
      if (!delta.has_smart_art()) replaced = page.ReplaceSmartArtWithGroupShape(shape_id);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      if (!delta.has_ole_object()) replaced = page.ReplaceOleObjectWithPicture(shape_id);
      break;
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
      if (!delta.has_model_3d()) replaced = page.ReplaceModel3DWithGroupShape(shape_id);
      break;
    default:
      break;
  }
  // Should the page keep the special kind, it takes the delta as it is.
  static_cast<void>(replaced);
  // After a replacement the page can hold another object under the same id, while `shape` still
  // points to the old one. Without this second lookup the delta would go into the detached object.
  // If the id finds nothing, the old pointer is kept and stays valid through its own reference.
  if (std::shared_ptr<BaseShape> now = page.GetShapeById(shape_id)) shape = std::move(now);
  ApplyInBaseShape(*shape, delta);
}

void SetShapePropertiesApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const SetShapePropertiesMutation& set = Of(mutation);
  if (const ShapeDelta* delta = set.shape_delta()) ApplyShapeDelta(page, set.shape_id(), *delta);
}

std::vector<std::string> MembersNotHeld(ShapeType kind, const ShapeDelta& delta,
                                        std::string_view prefix, bool with_kind_data) {
  // Must come before anything reads the kind: `why` captures it by reference, and both loops judge
  // the members by the form that takes the delta.
  kind = KindTaking(kind, delta);
  const auto why = [&](std::string_view path, uint32_t holders) {
    return Format("{}{}, which {}", prefix, path,
                  holders == kNone ? std::string("no shape takes")
                                   : Format("{} does not hold", KindWords(kind)));
  };
  std::vector<std::string> left_out;
  for (const KindData& data : kKindData) {
    if (with_kind_data && (delta.*data.present)() && Lacks(data.holders, kind)) {
      left_out.push_back(why(data.name, data.holders));
    }
  }
  // A member inside one named already is not named again: the kinds that lack a family lack
  // its members (a graphic frame holds no non-visual properties, nor their locks).
  std::string_view named;
  // Only the last reported path is remembered, so the members of a family must follow it in
  // kMembers without others between them. The dot test keeps neighbours apart: after "sp_pr" is
  // named, "sp_pr_i" leaves "_i" over, which has no leading dot, and is still reported.
  for (const Member& member : kMembers) {
    const std::string_view path = member.path;
    if (!named.empty() && path.starts_with(named) && path.substr(named.size()).starts_with('.')) {
      continue;
    }
    // A chart sent no_rot holds nv_pr but not that flag, and gives "nv_pr.locking.no_rot, which a
    // chart does not hold". A bare graphic frame already fails at "nv_pr", and the flags inside
    // are passed over.
    if (Lacks(member.holders, kind) && member.sent(delta)) {
      left_out.push_back(why(path, member.holders));
      named = path;
    }
  }
  return left_out;
}

std::vector<std::string> SetShapePropertiesApplier::MembersLeftOut(
    const Presentation& presentation, const BaseSlideMutation& mutation) const {
  const SetShapePropertiesMutation& set = Of(mutation);
  const ShapeDelta* delta = set.shape_delta();
  if (delta == nullptr) return {};
  const std::shared_ptr<Page> page = presentation.page_manager()->GetPageById(set.page_id());
  // Unlike Check, this makes no prior check of the ids, so an unknown page or shape gives an empty
  // list, not an error.
  const std::shared_ptr<BaseShape> shape = page ? page->GetShapeById(set.shape_id()) : nullptr;
  if (shape == nullptr) return {};
  // The check refuses the data of another kind.
  return MembersNotHeld(shape->type(), *delta, "", false);
}

}  // namespace brevane::docs::core::slide
