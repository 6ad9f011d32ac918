// A table row of the recognizers' tests: a text and what it must be recognised as.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "collab/core/sheet/recognizer/recognize_result.h"

namespace brevane::docs::core::sheet {

struct RecognizeCase {
  std::string text;
  std::optional<double> value;  // Nothing: not recognised.
  std::string format_code = {};
  int32_t format_index = -1;
};

inline void ExpectRecognized(const RecognizeResult& result, const RecognizeCase& expected,
                             RecognizeKind kind) {
  if (!expected.value) {
    EXPECT_EQ(result, RecognizeResult{}) << expected.text;
    return;
  }
  EXPECT_TRUE(result.recognized) << expected.text;
  EXPECT_EQ(result.value, expected.value) << expected.text;
  EXPECT_EQ(result.format_code, expected.format_code) << expected.text;
  EXPECT_EQ(result.format_index, expected.format_index) << expected.text;
  EXPECT_EQ(result.kind, kind) << expected.text;
}

}  // namespace brevane::docs::core::sheet
