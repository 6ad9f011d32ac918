/*
 * Turns a command line into the Opts of one job, and builds the texts that the flag library prints
 * for help and version. An option that Init fills exists three times: as a process-wide absl flag,
 * as a row in kIntFlags or kTextFlags, and as a member of Opts. Init drives the tables twice,
 * first to put the flags back to the row values and, after the parse, to copy the flags into the
 * members. Since the flags are shared by the whole process while an Opts belongs to one job, two
 * Init calls must not overlap, or one could copy values that the other parsed.
 */
#include "converter/base/opts.h"

#include <mutex>
#include <string>
#include <string_view>

#include "absl/flags/flag.h"
#include "absl/flags/parse.h"
#include "absl/flags/usage.h"
#include "absl/flags/usage_config.h"
#include "bedrock/text/format.h"
#include "converter/base/build_version.h"
#include "converter/base/command_line.h"

// The default cannot be 0, which is the number of word documents: 999 keeps a flag that was left
// out apart from --doc_type=0.
ABSL_FLAG(int32_t, doc_type, brevane::docs::converter::kFlagNotGiven,
          "the document kind: 0 word, 1 spreadsheet, 4 presentation");
// The numbers are those of CmdType, written out by hand here and again in UsageText, so a new
// command is added in all three places.
ABSL_FLAG(int32_t, cmd_type, brevane::docs::converter::kFlagNotGiven,
          "the command: 1 import, 2 export, 3 query, 4 w2w, 5 att, 6 convert_ooxml, 10 apply, "
          "11 j2b, 12 b2j, 13 z2j");
ABSL_FLAG(std::string, src_path, "", "the source file, e.g. hello.docx or hello.json");
ABSL_FLAG(std::string, dst_path, "", "the result file, e.g. hello.json or again.docx");
ABSL_FLAG(int32_t, out_type, brevane::docs::converter::kFlagNotGiven,
          "the model form of an import: 1 JSON, 2 protobuf bytes");
ABSL_FLAG(std::string, res_path, "", "a JSON Data file: resource mappings, from a file to a URL");
ABSL_FLAG(std::string, wm_path, "", "a JSON Watermark file: the watermark of an export");
ABSL_FLAG(std::string, obj_path, "", "a JSON file of further resource mappings");
ABSL_FLAG(std::string, switch_path, "", "a JSON Switches file, e.g. {\"embedFonts\": true}");
ABSL_FLAG(std::string, passwd, "", "the password of the source, or of the exported package");
ABSL_FLAG(std::string, comment_path, "",
          "spreadsheets: the comments, written by an import (Comments bytes) and read by an "
          "export (Anchors JSON)");
ABSL_FLAG(std::string, tmp_path, "",
          "the folder that resources are copied to; empty: beside the source");
ABSL_FLAG(std::string, meta_path, "", "where the original attributes of local attachments go");
ABSL_FLAG(std::string, img_uri_pattern, "",
          "the URL prefix that an import names pictures with, e.g. https://store/img");
ABSL_FLAG(std::string, att_uri_pattern, "",
          "the URL prefix that an import names attachments with, e.g. https://store/att");
ABSL_FLAG(std::string, ole_path, "", "the file that stands for an OLE object's shell");
ABSL_FLAG(std::string, uid_path, "",
          "a JSON UidMaps file of authors' names (export), or where a query writes user ids");
ABSL_FLAG(std::string, uid, "", "the user whose custom views a spreadsheet import keeps");
// The switches are int32_t and not bool, so each needs a value, as in --async_switch=1. The bare
// --name and --noname forms of absl work for bool flags only.
ABSL_FLAG(int32_t, async_switch, 0, "0 one JSON answer, 1 streamed frames (spreadsheet, slides)");
ABSL_FLAG(int32_t, res_filter_switch, 0, "1 reports each resource once, 0 each use");
ABSL_FLAG(int32_t, opts_print_switch, 0, "1 logs the job's options, 0 does not");
ABSL_FLAG(int32_t, clear_link_switch, 0,
          "1 removes links to the document-image servers from a spreadsheet export, 0 keeps them");
ABSL_FLAG(int32_t, local_att_switch, 0, "1 downloads local attachments, 0 does not");
ABSL_FLAG(int32_t, clear_extend_field_switch, 0, "1 clears extended fields, 0 keeps them");
ABSL_FLAG(int32_t, html_res_switch, 0, "1 reports the resources of HTML sources too, 0 does not");
ABSL_FLAG(int32_t, disable_watermark_switch, 0,
          "1 drops the watermarks of headers on import, 0 keeps them");
ABSL_FLAG(int32_t, disable_attachment_switch, 0,
          "1 leaves attachments out on import, 0 keeps them");
ABSL_FLAG(int32_t, att_image_embedded_switch, 0,
          "1 embeds the pictures of attachments, 0 links them");
ABSL_FLAG(int32_t, chunk_size, 1, "slides per frame of a streamed presentation import, at least 1");
// 2000 is written here, in kIntFlags and as the member's initialiser in Opts. Init applies the one
// in the table, while a host that fills an Opts itself starts from the initialiser, so the three
// change together.
ABSL_FLAG(int32_t, drawing_node_limited, 2000,
          "the most anchors a worksheet drawing may have on import (14039 beyond)");
// This default, the row in kTextFlags and the member's initialiser all take the path from one
// constant.
ABSL_FLAG(std::string, font_config_path,
          std::string(brevane::docs::converter::kDefaultFontConfigPath),
          "a JSON ExportFontConfig file: the fonts that exports may embed");

namespace brevane::docs::converter {
namespace {

// Each flag with its default and the field it fills. The defaults are stated once, here, so that
// every parse starts from them.
struct IntFlag {
  absl::Flag<int32_t>* flag;
  int32_t value;
  // A pointer to member names a field without an object, so that one static table serves whichever
  // Opts Init is called on.
  int32_t Opts::* field;
};
struct TextFlag {
  absl::Flag<std::string>* flag;
  // A view is enough because the rows point at literals and a constant that live as long as the
  // program. Init makes the std::string that the flag needs.
  std::string_view value;
  std::string Opts::* field;
};

// A new flag needs a row here or in kTextFlags. Without one it would keep what an earlier parse
// set, and its value would reach no Opts. The default given to ABSL_FLAG must match the row, since
// help shows the former and Init applies the latter.
const IntFlag kIntFlags[] = {
    {&FLAGS_doc_type, kFlagNotGiven, &Opts::docs_type},
    {&FLAGS_cmd_type, kFlagNotGiven, &Opts::cmd_type},
    {&FLAGS_out_type, kFlagNotGiven, &Opts::out_type},
    {&FLAGS_async_switch, 0, &Opts::async_switch},
    {&FLAGS_res_filter_switch, 0, &Opts::res_filter_switch},
    {&FLAGS_opts_print_switch, 0, &Opts::opts_print_switch},
    {&FLAGS_clear_link_switch, 0, &Opts::clear_link_switch},
    {&FLAGS_local_att_switch, 0, &Opts::local_att_switch},
    {&FLAGS_clear_extend_field_switch, 0, &Opts::clear_extend_field_switch},
    {&FLAGS_html_res_switch, 0, &Opts::html_res_switch},
    {&FLAGS_disable_watermark_switch, 0, &Opts::disable_watermark_switch},
    {&FLAGS_disable_attachment_switch, 0, &Opts::disable_attachment_switch},
    {&FLAGS_att_image_embedded_switch, 0, &Opts::att_image_embedded_switch},
    {&FLAGS_chunk_size, 1, &Opts::chunk_size},
    {&FLAGS_drawing_node_limited, 2000, &Opts::drawing_node_limited},
};

// Flag and field names can differ: --wm_path fills watermark_path, as --doc_type fills docs_type
// in the table above.
const TextFlag kTextFlags[] = {
    {&FLAGS_src_path, "", &Opts::src_path},
    {&FLAGS_dst_path, "", &Opts::dst_path},
    {&FLAGS_res_path, "", &Opts::res_path},
    {&FLAGS_wm_path, "", &Opts::watermark_path},
    {&FLAGS_obj_path, "", &Opts::obj_path},
    {&FLAGS_switch_path, "", &Opts::switch_path},
    {&FLAGS_passwd, "", &Opts::passwd},
    {&FLAGS_comment_path, "", &Opts::comment_path},
    {&FLAGS_tmp_path, "", &Opts::tmp_path},
    {&FLAGS_meta_path, "", &Opts::meta_path},
    {&FLAGS_img_uri_pattern, "", &Opts::img_uri_pattern},
    {&FLAGS_att_uri_pattern, "", &Opts::att_uri_pattern},
    {&FLAGS_ole_path, "", &Opts::ole_path},
    {&FLAGS_uid_path, "", &Opts::uid_path},
    {&FLAGS_uid, "", &Opts::uid},
    {&FLAGS_font_config_path, kDefaultFontConfigPath, &Opts::font_config_path},
};

// The length is fixed, so the printed mask does not give away how long the password is.
constexpr std::string_view kPasswordMask = "******";

// The flag library accepts its usage settings once per process; a host may run many jobs.
void ConfigureUsage() {
  static std::once_flag once;
  // Callers that arrive during the first call wait here until the settings are in place, so none
  // goes on to parse without them.
  std::call_once(once, [] {
    absl::FlagsUsageConfig config;
    config.version_string = VersionString;
    // Rebuilding the view from pointer and length works whether absl::string_view is
    // std::string_view or a type of its own.
    config.normalize_filename = [](absl::string_view name) {
      return NormalizeFilename({name.data(), name.size()});
    };
    absl::SetFlagsUsageConfig(config);
    absl::SetProgramUsageMessage(UsageText());
  });
}

}  // namespace

std::string VersionString() { return Format("{} (commit {})\n", kBuildVersion, kBuildCommit); }

std::string UsageText() {
  // The raw literal prints with its line breaks and spaces as they stand. Its two placeholders are
  // filled in order, version and then commit.
  return Format(R"(doc_convert converts one office file into a document model of the suite, or a
model back into a file, per run, and prints its answer as one line of JSON. Only
"retCode" tells success (0) from failure: the exit status is 0 either way.

Usage: doc_convert --doc_type=N --cmd_type=N --src_path=FILE [--dst_path=FILE] [FLAGS]

--doc_type, the kind of document:
  0  word: .docx, .doc, HTML, Markdown and plain text
  1  spreadsheet: .xlsx, .xls and CSV
  4  presentation: .pptx and .ppt
--cmd_type, the command:
  1  import: a file into a model (needs --out_type: 1 JSON, 2 protobuf bytes)
  2  export: a model into a file
  3  query: the pictures and attachments that a model names
  4  w2w: a file into a file through the model, in one job
  5  att: the attachment fields of a word model
  6  convert_ooxml: an encrypted or legacy file into a plain package
  10 apply: word revisions, one a line, into a file
  11 j2b: a word JSON model into protobuf bytes
  12 b2j: a protobuf bytes model into JSON
  13 z2j: a spreadsheet's compressed revision into JSON
Every job needs --doc_type, --cmd_type and --src_path; every command but 3 and 5
needs --dst_path, and an import --out_type.

Example:
  doc_convert --doc_type=0 --cmd_type=1 --out_type=1 --src_path=hello.docx --dst_path=hello.json

Every flag: doc_convert --helpfull. The commands, flags, option files and result codes:
docs/program.md, beside the README of the project.

Version: {}
Commit: {}
)",
                kBuildVersion, kBuildCommit);
}

std::string NormalizeFilename(std::string_view name) {
  // substr throws when the start lies beyond the end, hence the min: "./a.cc" gives "a.cc", and a
  // name of one character or none gives an empty string.
  return std::string(name.substr(std::min<size_t>(2, name.size())));
}

ErrorRef Opts::Init(int argc, char** argv) {
  // This comes before the parse because --help and --version are answered inside it, from these
  // settings.
  ConfigureUsage();
  // The check runs before anything is changed, so a refused command line leaves both the flags and
  // this object as they were.
  RETURN_IF_ERROR(CheckCommandLine(argc, argv));
  // absl keeps a flag's value from one parse to the next. After a job with --chunk_size=5, a job
  // that does not name the flag would get 5 again instead of 1.
  for (const IntFlag& entry : kIntFlags) absl::SetFlag(entry.flag, entry.value);
  for (const TextFlag& entry : kTextFlags) absl::SetFlag(entry.flag, std::string(entry.value));
  // The check refused whatever would be left over.
  (void)absl::ParseCommandLine(argc, argv);
  // Unnamed flags are copied too, so docs_type goes from its initial 10 to 999 when --doc_type is
  // not given. time_point_begin has no row and keeps its value.
  for (const IntFlag& entry : kIntFlags) this->*entry.field = absl::GetFlag(*entry.flag);
  for (const TextFlag& entry : kTextFlags) this->*entry.field = absl::GetFlag(*entry.flag);
  return {};
}

void Opts::Clear() {
  // Built once, on the first call, from the member initialisers and not from the flags: docs_type
  // returns to 10 here, not to 999.
  static const Opts defaults;
  // The assignment below overwrites every member, so the start time is moved out first and put
  // back afterwards.
  std::string begin = std::move(time_point_begin);
  *this = defaults;
  time_point_begin = std::move(begin);
}

std::string Opts::ToString() const {
  std::string text;
  // The generic parameter lets one lambda print numbers and strings alike: a docs_type of 0 gives
  // the line "Opts: docs_type=0".
  auto line = [&text](std::string_view label, const auto& value) {
    text += Format("{}{}\n", label, value);
  };
  line("Opts: docs_type=", docs_type);
  line("     cmd_type=", cmd_type);
  line("     out_type=", out_type);
  line("     src_path=", src_path);
  line("     dst_path=", dst_path);
  line("     res_path=", res_path);
  line("     watermark_path=", watermark_path);
  line("     obj_path=", obj_path);
  line("     switch_path=", switch_path);
  // An empty password prints as nothing, so the output still shows whether one was given.
  line("     passwd=", passwd.empty() ? std::string_view() : kPasswordMask);
  line("     comment_path=", comment_path);
  line("     tmp_path=", tmp_path);
  line("     img_uri_pattern=", img_uri_pattern);
  line("     att_uri_pattern=", att_uri_pattern);
  line("     ole_path=", ole_path);
  line("     uid_path=", uid_path);
  line("     async_switch=", async_switch);
  line("     res_filter_switch=", res_filter_switch);
  line("     opts_print_switch=", opts_print_switch);
  line("     clear_link_switch=", clear_link_switch);
  line("     clear_extend_field_switch=", clear_extend_field_switch);
  line("     html_res_switch=", html_res_switch);
  line("     local_att_switch=", local_att_switch);
  line("     disable_watermark_switch=", disable_watermark_switch);
  line("     disable_attachment_switch=", disable_attachment_switch);
  line("     att_image_embedded_switch=", att_image_embedded_switch);
  line("     chunk_size=", chunk_size);
  line("     drawing_node_limited=", drawing_node_limited);
  return text;
}

}  // namespace brevane::docs::converter
