// The properties that the program gives to what it makes itself. Each call builds a new message.
#pragma once

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// A message with `is_placeholder` set, for a list's entry on a structural character that belongs to
// another list.
template <typename T>
T MakePlaceholder() {
  T value;
  value.set_is_placeholder(true);
  return value;
}

inline model::CTRPrWml DefaultPlaceholderRpr() { return MakePlaceholder<model::CTRPrWml>(); }
inline model::CTPPr DefaultPlaceholderPpr() { return MakePlaceholder<model::CTPPr>(); }
inline model::CTTbl DefaultPlaceholderTable() { return MakePlaceholder<model::CTTbl>(); }
inline model::CTTrPr DefaultPlaceholderTableRow() { return MakePlaceholder<model::CTTrPr>(); }
inline model::CTTcPr DefaultPlaceholderTableCol() { return MakePlaceholder<model::CTTcPr>(); }
inline model::CTSectPr DefaultPlaceholderSection() { return MakePlaceholder<model::CTSectPr>(); }
inline model::CTFldChar DefaultPlaceholderField() { return MakePlaceholder<model::CTFldChar>(); }
inline model::CTDrawingWml DefaultPlaceholderDrawing() {
  return MakePlaceholder<model::CTDrawingWml>();
}

inline model::CTPPr DefaultPpr() { return {}; }
inline model::CTRPrWml DefaultRpr() { return {}; }
inline model::CTTbl DefaultTbl() { return {}; }
inline model::CTTrPr DefaultTrPr() { return {}; }
inline model::CTTcPr DefaultTcPr() { return {}; }
inline model::CTHdrStoryPr DefaultHeaderStoryPr() { return {}; }
inline model::CTFtrStoryPr DefaultFooterStoryPr() { return {}; }
inline model::CTFtnStoryPr DefaultFootnoteStoryPr() { return {}; }
inline model::CTEdnStoryPr DefaultEndnoteStoryPr() { return {}; }
inline model::CTCommentStoryPr DefaultCommentStoryPr() { return {}; }
inline model::CTTextBoxStoryPr DefaultTextboxStoryPr() { return {}; }
inline model::CTFtnEdnRef DefaultFootnoteRefPr() { return {}; }
inline model::CTFtnEdnRef DefaultEndnoteRefPr() { return {}; }
inline model::CTStyles DefaultStyles() { return {}; }
inline model::CTBackgroundWml DefaultBackground() { return {}; }
inline model::CTNumbering DefaultNumberings() { return {}; }
inline model::CTChartSpace DefaultChartSpace() { return {}; }

constexpr model::STJcWml DefaultParagraphJcVal() { return model::STJcWml_left; }

// An upright A4 page with its margins.
model::CTSectPr DefaultSectPr();

model::CTStoryPr DefaultStoryPr(model::STStoryType type);

// The two marks of a table of fixed layout in `style`.
model::CTTbl DefaultTblBegin();
model::CTTbl DefaultTblEnd(const model::CTStyleWml& style);

// A patch that clears a paragraph's formatting and its placeholder flag, but not its ids, its block
// quote or its math properties.
model::CTPPr CleanAllPropertiesPPr();

// A patch that clears a run's formatting, but not its placeholder flag, what it says of a break or
// tab, its math properties, its text effects or its OpenType features.
model::CTRPrWml CleanAllPropertiesRPr();

// The look of a hyperlink as direct formatting, and a patch that takes it and the run style off.
model::CTRPrWml GeneralHyperLinkRPr();
model::CTRPrWml CleanHyperlinkRpr();

}  // namespace brevane::docs::core::doc::propertylist
