// The picture references of a presentation's picture shapes, listed and rewritten on the shapes
// themselves. Only shapes of the picture kind are read: picture fills of other shapes, of
// backgrounds, cells and bullets are neither listed nor rewritten. Shapes inside groups count.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/slide/presentation/presentation.h"
#include "converter/base/context.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter::slide {

// The replacement of a reference, or the empty text to leave it. It may note what it sees.
using PictureLookup = std::function<std::string(const std::string& reference)>;

// The references of a picture fill: its blip's link, then its embed, each when set and not empty.
std::vector<std::string> GetDrawingUrl(const std::shared_ptr<model::CTBlipFillProperties>& fill);

// Looks up each reference of each picture shape, page by page in the page manager's order and
// within a page by shape id, and rewrites those answered: each set field of the blip takes the
// answer for the last of its references that was answered, so a link and an embed end alike.
void ModifyDrawingImagesProperty(core::slide::Presentation& presentation,
                                 const PictureLookup& lookup);

// Appends an image mapping per picture reference, repeats included, whose `from` is the local
// copy that the context's resource manager fetches for it, or the reference when there is no
// manager, no resource or no copy. Changes no shape.
void GetPictureMapping(const ImportExportContext& context, pb::Data& data);

// Rewrites the picture references that `data`'s image mappings list (the first `to` of a `from`).
// With `fetch`, a reference is matched by the local copy that the resource manager fetches for
// it, the form in which GetPictureMapping lists it; a reference without a copy stays.
ErrorRef ModifyPictureMapping(const ImportExportContext& context, const pb::Data& data, bool fetch);

}  // namespace brevane::docs::converter::slide
