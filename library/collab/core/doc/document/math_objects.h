// The kinds of math object that an equation holds, and the arguments of each: the model keeps an
// object as its begin mark and one end mark behind each argument, which the export writes in the
// arguments that the object's element has.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc {

enum class MathLayout : uint8_t {
  kFixed,     // The arguments named in the row, each once.
  kRepeated,  // One `e` per argument, as many as the object holds.
  kMatrix,    // Rows of `e`, as many per row as the first column group counts.
};

// One kind of math object: the element field that holds it, whose properties are the field of
// the same name with "_pr" in both the object and the math properties.
struct MathObjectKind {
  model::STOMathType type;
  std::string_view field;
  MathLayout layout;
  std::array<std::string_view, 3> arguments;

  // How many arguments a kFixed object has.
  size_t FixedArguments() const {
    return static_cast<size_t>(
        std::ranges::count_if(arguments, [](std::string_view name) { return !name.empty(); }));
  }

  // How many arguments the export writes in the element of an object of this kind whose marks
  // end `held`: those named in the row, or one for each.
  size_t WrittenArguments(size_t held) const {
    return layout == MathLayout::kFixed ? FixedArguments() : held;
  }

  // The kind of argument that the export writes the `index`th argument of such an object as, and
  // that the package reads back on its end mark.
  model::STOMathType ArgumentType(size_t index) const;
};

// A kind of argument: the type that its end mark holds, its name in a kind's row and the
// element that the package writes it in.
struct MathArgumentKind {
  model::STOMathType type;
  std::string_view name;
  std::string_view element;
};

inline constexpr MathArgumentKind kMathArgumentKinds[] = {
    {model::STOMathType_argE, "e", "e"},       {model::STOMathType_argNum, "num", "num"},
    {model::STOMathType_argDen, "den", "den"}, {model::STOMathType_argFName, "f_name", "fName"},
    {model::STOMathType_argLim, "lim", "lim"}, {model::STOMathType_argSub, "sub", "sub"},
    {model::STOMathType_argSup, "sup", "sup"}, {model::STOMathType_argDeg, "deg", "deg"},
};

// The kind of argument of `type`, or null where it is none.
inline const MathArgumentKind* FindMathArgumentKind(model::STOMathType type) {
  for (const MathArgumentKind& kind : kMathArgumentKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

inline model::STOMathType MathObjectKind::ArgumentType(size_t index) const {
  if (layout != MathLayout::kFixed || index >= arguments.size()) return model::STOMathType_argE;
  for (const MathArgumentKind& kind : kMathArgumentKinds) {
    if (kind.name == arguments[index]) return kind.type;
  }
  return model::STOMathType_argE;
}

inline constexpr MathObjectKind kMathObjectKinds[] = {
    {model::STOMathType_acc, "acc", MathLayout::kFixed, {"e"}},
    {model::STOMathType_bar, "bar", MathLayout::kFixed, {"e"}},
    {model::STOMathType_box, "box", MathLayout::kFixed, {"e"}},
    {model::STOMathType_borderBox, "border_box", MathLayout::kFixed, {"e"}},
    {model::STOMathType_d, "d", MathLayout::kRepeated, {}},
    {model::STOMathType_eqArr, "eq_arr", MathLayout::kRepeated, {}},
    {model::STOMathType_f, "f", MathLayout::kFixed, {"num", "den"}},
    {model::STOMathType_func, "func", MathLayout::kFixed, {"f_name", "e"}},
    {model::STOMathType_groupChr, "group_chr", MathLayout::kFixed, {"e"}},
    {model::STOMathType_limLow, "lim_low", MathLayout::kFixed, {"e", "lim"}},
    {model::STOMathType_limUpp, "lim_upp", MathLayout::kFixed, {"e", "lim"}},
    {model::STOMathType_m, "m", MathLayout::kMatrix, {}},
    {model::STOMathType_nary, "nary", MathLayout::kFixed, {"sub", "sup", "e"}},
    {model::STOMathType_phant, "phant", MathLayout::kFixed, {"e"}},
    {model::STOMathType_rad, "rad", MathLayout::kFixed, {"deg", "e"}},
    {model::STOMathType_sPre, "s_pre", MathLayout::kFixed, {"sub", "sup", "e"}},
    {model::STOMathType_sSub, "s_sub", MathLayout::kFixed, {"e", "sub"}},
    {model::STOMathType_sSubSup, "s_sub_sup", MathLayout::kFixed, {"e", "sub", "sup"}},
    {model::STOMathType_sSup, "s_sup", MathLayout::kFixed, {"e", "sup"}},
};

// The kind of `type`, or null for an equation (oMath) and the types of arguments, which are no
// object.
inline const MathObjectKind* FindMathObjectKind(model::STOMathType type) {
  for (const MathObjectKind& kind : kMathObjectKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

}  // namespace brevane::docs::core::doc
