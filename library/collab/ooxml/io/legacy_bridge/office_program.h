// The legacy converter that runs the office program (soffice, from LibreOffice) headless. It is
// optional at run time: without it every conversion fails, and the log says what to install.
#pragma once

#include <chrono>
#include <string>

#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"

namespace brevane::docs::cfb {

// Names the program when it is not "soffice" on PATH.
inline constexpr const char* kOfficeProgramVariable = "DOC_CONVERT_SOFFICE";

struct OfficeProgramOptions {
  // A path, or empty to take the variable above and then "soffice" on PATH.
  std::string program = {};
  // After this the program and all it started are killed.
  std::chrono::milliseconds time_limit = std::chrono::minutes(2);
};

// Runs the program on a copy of the file with a fixed name, with a profile of its own in the work
// folder, macros and link updates off, no shell, and the time limit. The program exits with 0
// whether it converted anything or not, so the result is judged by its output.
class OfficeProgramConverter : public LegacyConverter {
 public:
  explicit OfficeProgramConverter(OfficeProgramOptions options = {});

  CfbConvertResult Convert(LegacyKind kind, const std::string& source,
                           const std::string& work_folder, const std::string& output) override;

  // The program that would run, or empty when there is none.
  std::string FindProgram() const;

 private:
  OfficeProgramOptions options_;
};

}  // namespace brevane::docs::cfb
