#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/result.h"

namespace wyrmhold {

// Shipped value of the DM master password; the user changes it in the settings file.
inline constexpr std::string_view kDefaultDmMasterPassword = "quillbrackets";

struct Settings {
  std::string dm_master_password{kDefaultDmMasterPassword};
};

// `key = value` lines; blank lines and lines starting with '#' are ignored.
Result<Settings> parse_settings(std::string_view text);

// The file written on first run, ready for the user to edit.
std::string default_settings_text();

// $XDG_CONFIG_HOME/wyrmhold/settings.conf, else ~/.config/wyrmhold/settings.conf.
std::optional<std::filesystem::path> settings_path(const std::optional<std::string>& config_home,
                                                   const std::optional<std::string>& home);

// Reads the settings file, creating it with the defaults when it is missing.
// A file that cannot be read or parsed gives the defaults and one warning line.
Settings load_settings(const std::optional<std::filesystem::path>& file, std::ostream& warnings);

// The environment's DM_MASTER_PASSWORD, when set and not empty, wins over the file.
Settings with_environment(Settings settings, const char* dm_master_password_env);

}  // namespace wyrmhold
