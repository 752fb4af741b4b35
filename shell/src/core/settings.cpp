/*
 * Finds, creates, reads and parses the settings file, then lets the environment override it.
 * Failures never reach the caller of load_settings: a missing or unusable file yields default
 * settings, with a warning where one exists but cannot be used. with_environment must run after
 * loading, since it overwrites the loaded value.
 */
#include "core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/utf8.h"

namespace wyrmhold {
namespace {

// The front loses any Unicode white space, the back only spaces, tabs and carriage returns.
// Dropping the carriage return makes files with CRLF line ends parse like the others.
std::string_view trim(std::string_view text) {
  text = trim_leading_space(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The file holds a secret: created readable by its owner only.
bool write_private_file(const std::filesystem::path& file, std::string_view content) {
  // O_EXCL makes the call fail if the file has appeared meanwhile, so existing settings are never
  // overwritten. The mode is given at creation, which leaves no moment with wider permissions.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  // close() runs even after a failed write, so the descriptor is not leaked, and its own failure
  // counts as well.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

}  // namespace

Result<Settings> parse_settings(std::string_view text) {
  if (!is_valid_utf8(text)) return Error{"not UTF-8 text"};
  Settings settings;
  bool has_password = false;
  std::size_t line_number = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the number in an error matches what an editor
    // shows.
    ++line_number;
    const auto end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;

    // The first '=' splits the line, so a value may contain more of them: "dm_master_password =
    // a=b" gives "a=b". A '#' after the value is part of it.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      return Error{"line " + std::to_string(line_number) + " is not `key = value`"};
    }
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (key != "dm_master_password") {
      return Error{"line " + std::to_string(line_number) + " has an unknown key"};
    }
    if (value.empty()) return Error{"dm_master_password is empty"};
    // A repeated key is accepted and the last one wins.
    settings.dm_master_password = std::string(value);
    has_password = true;
  }
  if (!has_password) return Error{"dm_master_password is missing"};
  return settings;
}

// This text must stay acceptable to parse_settings, because the next start reads it back.
std::string default_settings_text() {
  return "# Wyrmhold desktop settings.\n"
         "# The DM master password opens the DM console of every session on this machine.\n"
         "dm_master_password = " +
         std::string(kDefaultDmMasterPassword) + "\n";
}

std::optional<std::filesystem::path> settings_path(const std::optional<std::string>& config_home,
                                                   const std::optional<std::string>& home) {
  std::filesystem::path base;
  // An empty variable is treated like an unset one, otherwise the path would become relative to
  // the working directory.
  if (config_home && !config_home->empty()) {
    base = *config_home;
  } else if (home && !home->empty()) {
    base = std::filesystem::path(*home) / ".config";
  } else {
    return std::nullopt;
  }
  return base / "wyrmhold" / "settings.conf";
}

Settings load_settings(const std::optional<std::filesystem::path>& file, std::ostream& warnings) {
  if (!file) return {};
  std::error_code ec;
  // exists() leaves `ec` clear for a file that is simply missing. An error such as a denied
  // directory sets it, and then no file is created and the code below gives the warning.
  if (!std::filesystem::exists(*file, ec) && !ec) {
    std::filesystem::create_directories(file->parent_path(), ec);
    // First run: best effort, an unwritable configuration directory still starts the table.
    write_private_file(*file, default_settings_text());
    return {};
  }
  // Only a regular file is read: a directory in its place makes the stream spin or throw.
  std::string content;
  bool readable = std::filesystem::is_regular_file(*file, ec);
  if (readable) {
    std::ifstream in(*file, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
    // The iterators read the stream buffer directly and do not set the end-of-file flag, so good()
    // still holds after a full read. It is false when the open failed.
    readable = in.good();
  }
  if (!readable) {
    warnings << "[shell] settings " << file->string() << " unreadable; using defaults\n";
    return {};
  }
  auto parsed = parse_settings(content);
  if (!parsed) {
    warnings << "[shell] settings " << file->string() << ": " << parsed.error().message
             << "; using defaults\n";
    return {};
  }
  return parsed.value();
}

Settings with_environment(Settings settings, const char* dm_master_password_env) {
  // The value is taken as it stands, without the trimming that file values get.
  if (dm_master_password_env && *dm_master_password_env) {
    settings.dm_master_password = dm_master_password_env;
  }
  return settings;
}

}  // namespace wyrmhold
