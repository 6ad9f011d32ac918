// The options of one job: a snapshot of the command-line flags, or what a host filled in itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"

namespace brevane::docs::converter {

// The document kinds are core::DocsType. These are the commands, the forms of a model file and the
// ways a job answers.
enum class CmdType : int32_t {
  kImport = 1,
  kExport = 2,
  kQuery = 3,
  kW2W = 4,
  kAtt = 5,
  kConvertOOXML = 6,
  kApply = 10,
  kJson2Bytes = 11,
  kBytes2Json = 12,
  kZlib2Json = 13,
};

enum class OutType : int32_t { kJson = 1, kBytes = 2, kUnset = 999 };

// What `doc_type`, `cmd_type` and `out_type` hold when their flags are not given.
inline constexpr int32_t kFlagNotGiven = 999;

// 1: one response on standard output, which is captured meanwhile. 2: framed chunk responses.
enum class OutWay : int32_t { kCommandLine = 1, kStreamed = 2 };

inline constexpr std::string_view kDefaultFontConfigPath =
    "/usr/local/services/docconvert/font/font.cfg";

struct Opts {
  // The construction defaults. After Init every field holds its flag's value instead.
  Opts() = default;
  Opts(const Opts&) = default;
  Opts& operator=(const Opts&) = default;

  // Parses `argv` (element 0 is the program name) as a fresh command line: a flag it does not name
  // takes its default, whatever an earlier call set. A malformed command line fails with 1092 and
  // changes no field (CheckCommandLine); the usage flags print their text and end the process.
  // `time_point_begin` is untouched.
  [[nodiscard]] ErrorRef Init(int argc, char** argv);

  // Back to the construction defaults, except `time_point_begin`.
  void Clear();

  // One labelled line per field; the password shows as a mask.
  std::string ToString() const;

  int32_t docs_type = 10;
  int32_t cmd_type = kFlagNotGiven;
  int32_t out_type = kFlagNotGiven;
  std::string src_path;
  std::string dst_path;
  std::string res_path;
  std::string watermark_path;
  std::string obj_path;
  std::string switch_path;
  std::string passwd;
  std::string comment_path;
  std::string tmp_path;
  std::string meta_path;
  std::string img_uri_pattern;
  std::string att_uri_pattern;
  std::string time_point_begin;  // Milliseconds since the epoch, in decimal; set by main only.
  std::string ole_path;
  std::string uid_path;
  std::string uid;
  int32_t async_switch = 0;
  int32_t res_filter_switch = 0;
  int32_t opts_print_switch = 0;
  int32_t clear_link_switch = 0;
  int32_t local_att_switch = 0;
  int32_t clear_extend_field_switch = 0;
  int32_t chunk_size = 1;
  int32_t html_res_switch = 0;
  int32_t disable_watermark_switch = 0;
  int32_t disable_attachment_switch = 0;
  int32_t att_image_embedded_switch = 0;
  int32_t drawing_node_limited = 2000;
  // The service's configuration of the fonts that exports may embed.
  std::string font_config_path = std::string(kDefaultFontConfigPath);
};

// The flag library's version text: the version and commit that the program was built from, one
// line.
std::string VersionString();

// What --help prints: what the program does, its document kinds and commands with their numbers,
// the flags that every job needs, an example and where the full description lies.
std::string UsageText();

// Drops the first two characters of a defining file's name, for flag help.
std::string NormalizeFilename(std::string_view name);

}  // namespace brevane::docs::converter
