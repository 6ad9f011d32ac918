// j2b and b2j of word model files, which are revisions.
#pragma once

#include "converter/base/model_form.h"

namespace brevane::docs::converter::word::command {

// A revision without commands is not written.
class Json2ByteConverter final : public ModelFormConverter {
 public:
  Json2ByteConverter();
};

class Byte2JsonConverter final : public ModelFormConverter {
 public:
  Byte2JsonConverter();
};

}  // namespace brevane::docs::converter::word::command
