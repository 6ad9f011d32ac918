// The pictures of a workbook and their references: those of drawings (pictures, shapes and groups
// filled with a picture, and all three inside groups at any depth) and those inside cells. Every
// rewrite is made in place on the workbook, and a reference that a lookup does not answer stays as
// it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "converter/base/context.h"
#include "converter/impexp/res_manager.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::sheet {

// The replacement of a reference, or the empty text to leave it. It may note what it sees.
using PictureLookup = std::function<std::string(const std::string& reference)>;

// The drawings of kinds shape, picture and group, and the chart data of chart drawings, in the
// order they were added: the references of each (a blip's link, then its embed) are looked up, and
// those answered rewritten.
void ModifyDrawingImagesProperty(core::sheet::Workbook& workbook, const PictureLookup& lookup);

// Import. Each first opens the job's source package for copying, when it is a package; one that
// cannot be opened leaves the workbook as it is, with a line on standard output.
//
// Rewrites each drawing picture whose copy `data`'s image mappings list (the first `from` of a
// copy, found by its name in any folder; see ResourceMappings) to its `to`. A picture of the
// package that they do not map keeps its reference and is copied and listed in the job's data,
// with a warning (UnmappedResources); a copy that cannot be written fails with 1070.
ErrorRef ModifyPictureMapping(DocContext& ctx, const pb::Data& data);
// Appends an image mapping per drawing picture reference, once per distinct one when
// `res_filter_switch` is set or with `resolve`; with `resolve` its `from` is the path of the
// copy made, or the reference when the package has no such picture. A copy that cannot be
// written fails with 1070, naming the folder.
ErrorRef GetPictureMapping(const DocContext& ctx, pb::Data& data, bool resolve);
// Rewrites each drawing picture of the package to `pattern`, "/" and its copy's file name; fails
// as GetPictureMapping does.
ErrorRef ProcessPictureMappingOnce(const DocContext& ctx, const std::string& pattern);

// Cell pictures: the URL inside the extended value of each image cell of the grid sheets, in
// sheet order and row by row.
void ModifySheetPictureMappingHandler(core::sheet::Workbook& workbook, const PictureLookup& lookup);
// Appends an image mapping per cell picture, repeats included.
void GetSheetPictureMapping(const core::sheet::Workbook& workbook, pb::Data& data);
// Export: rewrites each cell picture URL by `data`'s image mappings.
void ModifySheetPictureMapping(core::sheet::Workbook& workbook, const pb::Data& data);
// Export: rewrites each cell picture URL that holds `pattern` to the file of `dir` that follows
// it, as ExtractLocalUrl finds it.
void ProcessSheetPictureMappingOnce(core::sheet::Workbook& workbook, const std::string& pattern,
                                    const std::string& dir);

// The text between the first and the last double quote of an extended value; empty when they
// enclose nothing.
std::string ExtractImgUrl(std::string_view value);
// The value with that text replaced by `url`; the value itself when it holds none.
std::string ReplaceExtendValue(std::string_view value, std::string_view url);

}  // namespace brevane::docs::converter::sheet
