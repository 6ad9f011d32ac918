#include "converter/base/opts.h"

#include <mutex>
#include <string>
#include <string_view>

#include "absl/flags/flag.h"
#include "absl/flags/parse.h"
#include "absl/flags/usage.h"
#include "absl/flags/usage_config.h"
#include "bedrock/text/format.h"

ABSL_FLAG(int32_t, doc_type, 999, "doc type, refer to DocsType");
ABSL_FLAG(int32_t, cmd_type, 999, "doc_convert command type, refer to CmdType");
ABSL_FLAG(std::string, src_path, "", "doc_convert origin file path, eg: /xxx/origin.json");
ABSL_FLAG(std::string, dst_path, "", "doc_convert output file path, eg: /xxx/dst.docx");
ABSL_FLAG(int32_t, out_type, 999, "doc_convert import return data type, refer to OutType");
ABSL_FLAG(std::string, res_path, "", "doc_convert imges url path mappings");
ABSL_FLAG(std::string, wm_path, "", "doc_convert watermark path mappings");
ABSL_FLAG(std::string, obj_path, "", "doc_convert other path mappings, eg: tessel path");
ABSL_FLAG(std::string, switch_path, "", "doc_convert switch param json path, eg: embedFonts");
ABSL_FLAG(std::string, passwd, "", "doc_convert doc password");
ABSL_FLAG(std::string, comment_path, "", "doc_convert sheet comment data path");
ABSL_FLAG(std::string, tmp_path, "", "doc_convert tmp generate resource data path");
ABSL_FLAG(std::string, meta_path, "", "doc_convert local attachment origin attribute save path");
ABSL_FLAG(std::string, img_uri_pattern, "",
          "doc_convert native images resource replace prefix pattern");
ABSL_FLAG(std::string, att_uri_pattern, "",
          "doc_convert native attachment resource replace prefix pattern");
ABSL_FLAG(std::string, ole_path, "", "doc_convert ole shell file path");
ABSL_FLAG(std::string, uid_path, "", "doc_convert doc convert uid to nickname file path");
ABSL_FLAG(std::string, uid, "", "doc_convert doc convert uid");
ABSL_FLAG(int32_t, async_switch, 0, "doc_convert async import switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, res_filter_switch, 0,
          "doc_convert repeated resource filter switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, opts_print_switch, 0, "doc_convert print opts self switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, clear_link_switch, 0,
          "doc_convert clear sheet hyperlinks opts switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, local_att_switch, 0,
          "doc_convert local attachment download switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, clear_extend_field_switch, 0,
          "doc_convert clear extend field opts switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, html_res_switch, 0, "doc_convert import html res switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, disable_watermark_switch, 0,
          "doc_convert import disable watermark switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, disable_attachment_switch, 0,
          "doc_convert import disable attachment switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, att_image_embedded_switch, 0,
          "doc_convert att image embedded switch 0 -no 1 -yes");
ABSL_FLAG(int32_t, chunk_size, 1, "doc_convert chunk size def 1");
ABSL_FLAG(int32_t, drawing_node_limited, 2000,
          "doc_convert import sheet drawing node limited def 2000");
ABSL_FLAG(std::string, font_config_path,
          std::string(brevane::docs::converter::kDefaultFontConfigPath),
          "doc_convert export font config json path");

namespace brevane::docs::converter {
namespace {

// Each flag with its default and the field it fills. The defaults are stated once, here, so that
// every parse starts from them.
struct IntFlag {
  absl::Flag<int32_t>* flag;
  int32_t value;
  int32_t Opts::* field;
};
struct TextFlag {
  absl::Flag<std::string>* flag;
  std::string_view value;
  std::string Opts::* field;
};

const IntFlag kIntFlags[] = {
    {&FLAGS_doc_type, 999, &Opts::docs_type},
    {&FLAGS_cmd_type, 999, &Opts::cmd_type},
    {&FLAGS_out_type, 999, &Opts::out_type},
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

constexpr std::string_view kPasswordMask = "******";

// The flag library accepts its usage settings once per process; a host may run many jobs.
void ConfigureUsage() {
  static std::once_flag once;
  std::call_once(once, [] {
    absl::FlagsUsageConfig config;
    config.version_string = VersionString;
    config.normalize_filename = [](absl::string_view name) {
      return NormalizeFilename({name.data(), name.size()});
    };
    absl::SetFlagsUsageConfig(config);
    absl::SetProgramUsageMessage(Format("\nVersion: {}\nCommit: {}\nUser: {}\nCompiler: {}\n",
                                        VersionString(), kCommit, kUser, "cmake"));
  });
}

}  // namespace

std::string VersionString() { return "unknown"; }

std::string NormalizeFilename(std::string_view name) {
  return std::string(name.substr(std::min<size_t>(2, name.size())));
}

void Opts::Init(int argc, char** argv) {
  ConfigureUsage();
  for (const IntFlag& entry : kIntFlags) absl::SetFlag(entry.flag, entry.value);
  for (const TextFlag& entry : kTextFlags) absl::SetFlag(entry.flag, std::string(entry.value));
  // What is left over is not a flag, and no command takes it.
  (void)absl::ParseCommandLine(argc, argv);
  for (const IntFlag& entry : kIntFlags) this->*entry.field = absl::GetFlag(*entry.flag);
  for (const TextFlag& entry : kTextFlags) this->*entry.field = absl::GetFlag(*entry.flag);
}

void Opts::Clear() {
  static const Opts defaults;
  std::string begin = std::move(time_point_begin);
  *this = defaults;
  time_point_begin = std::move(begin);
}

std::string Opts::ToString() const {
  std::string text;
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
