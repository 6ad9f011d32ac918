#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Before an export with `clear_extend_field_switch` 1: replaces each field of the suite's own kinds
// (mentions, attachments, contact cards, calendars, reminders, chats, meetings) by its result text.
class FieldHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

// Before an export: replaces the links that embed a sheet by "表格", and those of audio and
// locations by a notice that they cannot be exported.
class ZuSheetIfFrameHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
