// The legacy converter that runs the office program (soffice, from LibreOffice) headless. It is
// optional at run time: without it every conversion fails, and the log says what to install.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>

#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"

namespace brevane::docs::cfb {

// Names the program when it is not "soffice" on PATH.
inline constexpr const char* kOfficeProgramVariable = "DOC_CONVERT_SOFFICE";

// The open files that the program is given at least: its script, libraries, registries, pipes and
// the resources of every installed language take 20 to 24 of them as LibreOffice 7.4 starts, by
// what is installed with it, and the rest is room for installations that hold more. Under too low
// a limit (ulimit -n) it either fails in its script or throws as it starts and then idles until
// the idle limit ends it, for every kind of file; so under this bound it is not started at all.
inline constexpr rlim_t kOfficeProgramDescriptors = 64;

struct OfficeProgramOptions {
  // A path, or empty to take the variable above and then "soffice" on PATH.
  std::string program = {};
  // After this the program and all it started are killed.
  std::chrono::milliseconds time_limit = std::chrono::minutes(2);
  // A program whose processes use no CPU time for this long has stopped working, as LibreOffice
  // does once it has failed in a way that it cannot report: it and all it started are killed.
  std::chrono::milliseconds idle_limit = std::chrono::seconds(10);
};

// Runs the program on a copy of the file with a fixed name, with a profile of its own in the work
// folder, macros and link updates off, no shell, no descriptor of this process but the standard
// three, the time limit and the idle limit. The program exits with 0 whether it converted anything
// or not, so the result is judged by its output. Answers kConvertNoConverter when there is no
// program, kConvertTooFewFiles when the limit on open files is below kOfficeProgramDescriptors,
// kConvertOutOfFiles when the job has no open file left to copy the source with, and
// kConvertStalled and kConvertTimedOut when it was killed at the idle or the time limit.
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
