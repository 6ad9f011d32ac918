#pragma once

#include <memory>
#include <set>
#include <string>

#include "collab/core/doc/document/document.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Before an export that embeds fonts (the switches file at `switch_path` asks for it, or the
// document's settings do): hands the exporter, through the job's meta store, the name, slot and
// file of each configured font that the runs use, and gives the font table an entry for each. The
// configuration is the file of `font_config_path`.
class FontHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

  // The names that the runs give in their ascii, hAnsi, eastAsia and cs fonts.
  static std::set<std::string> GetFontNameSet(const core::doc::Document& document);
};

// The font-table entry of a font: four GBK fonts with fixed properties, any other by name, variable
// pitch and automatic family.
model::CTFontWml GenerateFont(const std::string& name);

}  // namespace brevane::docs::converter::word::handler
