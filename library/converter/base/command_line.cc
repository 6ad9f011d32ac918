#include "converter/base/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "absl/flags/commandlineflag.h"
#include "absl/flags/marshalling.h"
#include "absl/flags/reflection.h"
#include "bedrock/error/error_or.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/limits/limits.h"
#include "bedrock/text/format.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {
namespace {

// Deeper than any flag file that includes others needs, and short of one that includes itself.
constexpr size_t kMostNestedLists = 32;

// The names that the flag library takes for its usage output; they are no flags of its own.
constexpr std::string_view kUsageFlags[] = {"help",        "helpfull",       "helpshort",
                                            "helppackage", "helpmatch",      "helpon",
                                            "version",     "only_check_args"};

// The arguments of the command line, of a flag file or of --fromenv, as the library reads them in
// turn: a list that a flag brings in is read before the rest of the list that brought it.
struct ArgumentList {
  std::vector<std::string> arguments;
  std::string origin;  // Empty for the command line; else " in ..." for the message.
  size_t next = 0;
};

// How much of an argument, a line or a name a refusal quotes: enough to find it by.
constexpr size_t kQuotedBytes = 80;

// The start of `text` fit to be shown: at most kQuotedBytes of it, never splitting a character,
// with "..." where it goes on, and each control character and each byte that is no part of a
// character written as \xNN.
std::string Shown(std::string_view text) {
  std::string shown;
  size_t at = 0;
  while (at < text.size() && at < kQuotedBytes) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const size_t length = byte < 0x80 ? 1 : lexconv::WellFormedUtf8Length(text.substr(at));
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      shown += Format("\\x{:02X}", byte);
      ++at;
      continue;
    }
    shown += text.substr(at, length);
    at += length;
  }
  if (at < text.size()) shown += "...";
  return shown;
}

ErrorRef Refuse(std::string_view message) { return MakeError(pb::kCommandLineError, message); }

// The items of a list flag's value, as the library splits them.
std::vector<std::string> ListItems(std::string_view value) {
  std::vector<std::string> items;
  if (value.empty()) return items;
  for (size_t start = 0;;) {
    const size_t comma = value.find(',', start);
    items.emplace_back(value.substr(start, comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

template <typename T>
bool Parses(std::string_view value) {
  T parsed{};
  std::string error;
  return absl::ParseFlag(std::string(value), &parsed, &error);
}

// Why `value` is no value of `flag`, or nothing. A type that the program's flags do not have is the
// library's to judge.
std::string ValueFault(const absl::CommandLineFlag& flag, std::string_view value) {
  if (flag.IsOfType<int32_t>() && !Parses<int32_t>(value)) return "a whole number";
  if (flag.IsOfType<int64_t>() && !Parses<int64_t>(value)) return "a whole number";
  if (flag.IsOfType<bool>() && !Parses<bool>(value)) return "true or false";
  if (flag.IsOfType<double>() && !Parses<double>(value)) return "a number";
  return {};
}

// The text of the flag file `name`: a plain file (or a link to one) of at most
// limits::kMaxFlagFileSize bytes. Looks at its status before it opens it, so that nothing waits on
// a pipe or reads a device without end.
ErrorOr<std::string> ReadFlagFileText(const std::string& name) {
  const std::string shown = Shown(name);
  struct stat status{};
  if (::stat(name.c_str(), &status) != 0) {
    return Refuse(Format("the flag file {} named by --flagfile cannot be opened: {}", shown,
                         std::strerror(errno)));
  }
  if (!S_ISREG(status.st_mode)) {
    return Refuse(Format("the flag file {} named by --flagfile is no file: it is {}", shown,
                         S_ISDIR(status.st_mode)    ? "a folder"
                         : S_ISFIFO(status.st_mode) ? "a pipe"
                         : S_ISSOCK(status.st_mode) ? "a socket"
                                                    : "a device"));
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    return Refuse(Format("the flag file {} named by --flagfile cannot be opened: {}", shown,
                         std::strerror(errno)));
  }
  // One byte past the limit tells a file that is too long, also one that grew since its status.
  std::string text(limits::kMaxFlagFileSize + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) return Refuse(Format("the flag file {} cannot be read", shown));
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.size() > limits::kMaxFlagFileSize) {
    return Refuse(Format("the flag file {} is longer than {} bytes, which no flag file needs",
                         shown, limits::kMaxFlagFileSize));
  }
  return text;
}

ErrorOr<ArgumentList> ReadFlagFile(const std::string& name) {
  ErrorOr<std::string> text = ReadFlagFileText(name);
  RETURN_IF_ERROR(text);
  ArgumentList list{.origin = Format(" in the flag file {}", Shown(name))};
  std::istringstream file(std::move(text).Take());
  for (std::string line; std::getline(file, line);) {
    std::string_view stripped = line;
    while (!stripped.empty() && std::strchr(" \t\n\v\f\r", stripped.front()) != nullptr) {
      stripped.remove_prefix(1);
    }
    if (stripped.empty() || stripped.front() == '#') continue;
    if (stripped.front() != '-' || stripped == "--") {
      return Refuse(
          Format("the flag file {} holds a line that is no flag: {}", Shown(name), Shown(line)));
    }
    list.arguments.emplace_back(stripped);
  }
  return list;
}

ErrorOr<ArgumentList> ReadFromEnvironment(std::string_view flag, std::string_view value) {
  ArgumentList list{.origin = Format(" in the environment, by --{}", flag)};
  for (const std::string& name : ListItems(value)) {
    if (name == "fromenv" || name == "tryfromenv") {
      return Refuse(Format("--{} cannot name {}", flag, Shown(name)));
    }
    const char* found = std::getenv(("FLAGS_" + name).c_str());
    if (found == nullptr) {
      if (flag == "tryfromenv") continue;
      return Refuse(Format("--fromenv names {}, but the environment has no FLAGS_{}", Shown(name),
                           Shown(name)));
    }
    list.arguments.push_back(Format("--{}={}", name, found));
  }
  return list;
}

// "doc_type=0 is no flag", with the flag meant where there is one.
ErrorRef NotAFlag(std::string_view argument, std::string_view origin) {
  const std::string_view name = argument.substr(0, argument.find('='));
  if (!name.empty() && absl::FindCommandLineFlag({name.data(), name.size()}) != nullptr) {
    return Refuse(
        Format("{}{} is no flag: write it --{}", Shown(argument), origin, Shown(argument)));
  }
  return Refuse(Format("\"{}\"{} is no flag, and no command takes an argument that is not one",
                       Shown(argument), origin));
}

}  // namespace

ErrorRef CheckCommandLine(int argc, char** argv) {
  std::vector<ArgumentList> lists(1);
  for (int i = 1; i < argc; ++i) lists[0].arguments.emplace_back(argv[i]);
  std::set<std::string, std::less<>> undefined_ok;
  // Each with where it came from: --undefok may still name it.
  std::vector<std::pair<std::string, std::string>> unknown;
  while (!lists.empty()) {
    if (lists.size() > kMostNestedLists) return Refuse("flag files include each other endlessly");
    ArgumentList& list = lists.back();
    if (list.next == list.arguments.size()) {
      lists.pop_back();
      continue;
    }
    const std::string argument = list.arguments[list.next++];
    const std::string origin = list.origin;
    std::string_view rest = argument;
    if (!rest.starts_with('-') || rest == "-") return NotAFlag(argument, origin);
    rest.remove_prefix(rest.starts_with("--") ? 2 : 1);
    // "--" ends the flags; what follows is no flag either.
    if (rest.empty()) {
      if (list.next < list.arguments.size()) return NotAFlag(list.arguments[list.next], origin);
      break;
    }
    const size_t equals = rest.find('=');
    const std::string_view name = rest.substr(0, equals);
    const bool assigned = equals != std::string_view::npos;
    std::string_view value = assigned ? rest.substr(equals + 1) : std::string_view();

    bool negative = false;
    const absl::CommandLineFlag* flag = absl::FindCommandLineFlag({name.data(), name.size()});
    if (flag == nullptr && name.starts_with("no")) {
      flag = absl::FindCommandLineFlag({name.data() + 2, name.size() - 2});
      negative = flag != nullptr;
    }
    if (flag == nullptr) {
      if (std::ranges::find(kUsageFlags, name) == std::end(kUsageFlags)) {
        unknown.emplace_back(name, origin);
      }
      continue;
    }
    const std::string flag_name(flag->Name());
    if (flag->IsOfType<bool>()) {
      if (negative && assigned) return Refuse(Format("--{}{} takes no value", name, origin));
      if (assigned && value.empty()) {
        return Refuse(Format("--{}{} needs true or false after \"=\"", name, origin));
      }
    } else if (negative) {
      return Refuse(Format("--{}{} is no flag: --{} takes a value", name, origin, flag_name));
    } else if (!assigned) {
      if (list.next == list.arguments.size()) {
        return Refuse(Format("--{}{} needs a value, as in --{}=VALUE", name, origin, name));
      }
      value = list.arguments[list.next++];
    }
    if (const std::string fault = ValueFault(*flag, value); !fault.empty()) {
      return Refuse(Format("--{}{} takes {}, not \"{}\"", name, origin, fault, Shown(value)));
    }
    if (flag_name == "flagfile") {
      const std::vector<std::string> files = ListItems(value);
      // The first file is read first.
      for (auto file = files.rbegin(); file != files.rend(); ++file) {
        ErrorOr<ArgumentList> read = ReadFlagFile(*file);
        RETURN_IF_ERROR(read);
        lists.push_back(std::move(read).Take());
      }
    } else if (flag_name == "fromenv" || flag_name == "tryfromenv") {
      ErrorOr<ArgumentList> read = ReadFromEnvironment(flag_name, value);
      RETURN_IF_ERROR(read);
      lists.push_back(std::move(read).Take());
    } else if (flag_name == "undefok") {
      for (std::string& item : ListItems(value)) undefined_ok.insert(std::move(item));
    }
  }
  for (const auto& [name, origin] : unknown) {
    const std::string_view positive = std::string_view(name).substr(name.starts_with("no") ? 2 : 0);
    if (undefined_ok.contains(name) ||
        (name.starts_with("no") && undefined_ok.contains(positive))) {
      continue;
    }
    return Refuse(Format("--{}{} is no flag of the program; doc_convert --helpfull lists them",
                         Shown(name), origin));
  }
  return {};
}

}  // namespace brevane::docs::converter
