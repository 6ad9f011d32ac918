// The built-in styles. Each call builds a new message with a new random `style_id`. Of a `base`,
// only its id is read, which becomes that of the style that the new one is based on.
#pragma once

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// Paragraph styles.
model::CTStyleWml DefaultNormalStyle();
model::CTStyleWml DefaultTitleStyle(const model::CTStyleWml& base);
model::CTStyleWml DefaultSubtitleStyle(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading1Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading2Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading3Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading4Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading5Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading6Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading7Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading8Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeading9Style(const model::CTStyleWml& base);
model::CTStyleWml DefaultCommentsStyle(const model::CTStyleWml& base);
model::CTStyleWml DefaultHeaderStyle(const model::CTStyleWml& base);
model::CTStyleWml DefaultFooterStyle(const model::CTStyleWml& base);

// Table styles.
model::CTStyleWml DefaultNormalTableStyle();
model::CTStyleWml DefaultTableGridStyle(const model::CTStyleWml& base);

// Character styles.
model::CTStyleWml DefaultHyperLinkStyle();
model::CTStyleWml DefaultParagraphFontStyle();

}  // namespace brevane::docs::core::doc::propertylist
