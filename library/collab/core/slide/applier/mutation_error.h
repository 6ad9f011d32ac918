// What a check of a slide mutation against a presentation answers, and the codes it answers with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"

namespace brevane::docs::core::slide {

// Declared only, since this header names it just by reference; the .cc includes its definition for
// info().
class BaseSlideMutation;

// Refuses a mutation that is wrong in itself, with the text of IsInvalid();
// SetPagePropertiesApplier also uses it when the page cannot take the form of the mutation.
inline constexpr ErrorConst MutInvalidArgumentError{13002, "mutation arguments invalid."};
// Also answers for a page that exists but is not of the mutation's page_type; the remark in
// other_msg then tells the two cases apart.
inline constexpr ErrorConst MutPageNotFoundError{13003, "page not found."};
inline constexpr ErrorConst MutPageNotLoadedError{13004, "page not loaded."};
// For pages, 13006 refuses the index of an addition or the source of a move, and 13007 the
// destination of a move.
inline constexpr ErrorConst PagePositionOutOfRangeError{13006, "page index out of range"};
inline constexpr ErrorConst PageInsertPositionOutOfRangeError{13007,
                                                              "page insert index out of range"};
// Answered when a slide is added with, or set to, a layout_id that names no page or a page of
// another kind.
inline constexpr ErrorConst SlideRelatedLayoutInvalid{13010, "related layout of slide is invalid"};
inline constexpr ErrorConst PageMutCheckError{13011, "page mut check failed"};
inline constexpr ErrorConst ConvertToTextBodyError{13021, "Unable to convert to TextBody"};
inline constexpr ErrorConst InvalidTextContentError{13022, "Invalid text content"};
// The code does not identify the constant: this one and the next share 13023, and four table
// constants below share 13071, so only the message tells them apart.
inline constexpr ErrorConst InvalidRunPropertiesError{13023, "Invalid run properties"};
inline constexpr ErrorConst InvalidFieldPropertiesError{13023, "Invalid field properties"};
inline constexpr ErrorConst InvalidParagraphPropertiesError{13024, "Invalid paragraph properties"};
inline constexpr ErrorConst InvalidTextPropertiesError{13026,
                                                       "Invalid text properties in mutation"};
inline constexpr ErrorConst InvalidPropertyUpdateError{13027, "Invalid properties update"};
inline constexpr ErrorConst InvalidTextOpPosError{13028, "Invalid text operation position"};
inline constexpr ErrorConst MutAddShapeUnknownShapeTypeError{13041, "unknown shape type."};
inline constexpr ErrorConst MutShapeNotFoundError{13043, "mutation invalid: shape not found"};
inline constexpr ErrorConst ShapeTypeNotMatchError{13046, "shape type not match"};
inline constexpr ErrorConst ShapeAlreadyExistsError{13053, "shape already exists"};
inline constexpr ErrorConst SubChartIndexOutOfBoundsError{13061, "subchart index out of bounds"};
inline constexpr ErrorConst MutTableOutOfRangeError{13071, "operate table out of range."};
inline constexpr ErrorConst MutInsertTableOutOfRangeError{13071, "insert table out of range."};
inline constexpr ErrorConst MutDeleteTableOutOfRangeError{13071, "delete table out of range."};
inline constexpr ErrorConst MutSetTableColWidthOutRangeError{13071,
                                                             "set col width table out of range."};
inline constexpr ErrorConst MutExceedTableLimitedError{13072, "exceed table limit."};
inline constexpr ErrorConst MutUnmergeTableRangeInvalidError{13074, "empty table."};
inline constexpr ErrorConst MutMergeTableRangeInvalidError{13075, "empty table."};
inline constexpr ErrorConst MutTableRangeInvalidError{13077, "table-range invalide"};
inline constexpr ErrorConst UnitTimeNodeInsertPositionOutOfRangeError{
    13083, "timing unit time node insert index out of range"};
// This constant and the next two carry the same message under 13084, 13085 and 13086, so here it
// is the code that tells them apart.
inline constexpr ErrorConst RemoveAnimNodeOnWrongShape{
    13084, "mutation's shape_id doesn't equal to node's shape_id"};
inline constexpr ErrorConst MoveSrcAnimNodeOnWrongShape{
    13085, "mutation's shape_id doesn't equal to node's shape_id"};
inline constexpr ErrorConst SetAnimNodeOnWrongShape{
    13086, "mutation's shape_id doesn't equal to node's shape_id"};
inline constexpr ErrorConst SectionNotFoundError{13091, "section is not found"};
inline constexpr ErrorConst SectionBindingSlideIndexOutOfRangeError{
    13092, "section binding slide index out of range"};
inline constexpr ErrorConst SectionAlreadyExistsError{13098, "section already exists"};
inline constexpr ErrorConst MutEmptyGroupError{13112, "group is empty"};
inline constexpr ErrorConst ThemeHasExistError{13094, "theme has exist in presentation"};
inline constexpr ErrorConst ThemeUsedError{13095, "theme is used by master"};
// Answered when a slide master or notes master would name a theme that the theme manager lacks;
// without this refusal the master would point at nothing.
inline constexpr ErrorConst ThemeNotExistError{13096, "theme not exist in presentation"};
inline constexpr ErrorConst ResourceNotMatchError{13097, "resource not match"};

// The answer of a check: code 0 lets the mutation be applied. `msg` is the text of the constant it
// was made from, `mut_info` the mutation's info() and `other_msg` a remark of the check.
struct MutationError {
  // The default makes a freshly built value an approval, so a refusal must set a code other than
  // 0.
  int32_t code = 0;
  // A view into the constant's text, not a copy: the text has to outlive the answer, which holds
  // for the constants of this header, whose literals last for the whole process.
  std::string_view msg;
  std::string mut_info;
  // Null unless MakeMutationErrorBy filled it; ToString() walks from it along each error's own
  // cause.
  ErrorRef cause;
  std::string other_msg;

  bool ok() const { return code == 0; }

  // "[code]msg:M, mut_info:I, other_msg:O", then a line "caused by [code]message" for each cause,
  // the nearest first.
  std::string ToString() const;
  // An error of `code` whose message is ToString(), without a cause.
  ErrorRef Error() const;
};

using MutationErrorPtr = std::unique_ptr<MutationError>;

MutationErrorPtr MakeMutationError(const ErrorConst& constant, const BaseSlideMutation& mutation,
                                   std::string other_msg = {});
// The same, caused by a copy of `cause`.
MutationErrorPtr MakeMutationErrorBy(const ErrorRef& cause, const ErrorConst& constant,
                                     const BaseSlideMutation& mutation, std::string other_msg = {});
MutationErrorPtr MakeSlideMutationOK();

}  // namespace brevane::docs::core::slide
