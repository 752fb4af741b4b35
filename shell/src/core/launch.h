#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wyrmhold {

namespace fs = std::filesystem;

// Where the game server's entry script may be, in order of preference: the
// installed application's resources (the `_up_` copy first), then a source
// tree three levels above the executable, then the tree the shell was built from.
struct ScriptSearch {
  std::optional<fs::path> resource_dir;
  std::optional<fs::path> executable;
  fs::path source_parent;
};

std::vector<fs::path> script_candidates(const ScriptSearch& search);

// The first candidate whose file status can be read, whatever kind of file it is.
std::optional<fs::path> first_existing(const std::vector<fs::path>& candidates);

// `node` next to the executable when it is there, else the bare name for a search-path lookup.
fs::path runtime_program(const std::optional<fs::path>& executable);

// Where an installed executable finds its resources: PREFIX/bin/program -> PREFIX/share/wyrmhold.
fs::path installed_resource_dir(const fs::path& executable);

// The per-application data directory: the identifier under the user's data directory,
// or none when either is missing (an empty identifier would name the data directory itself).
std::optional<std::string> app_data_dir_under(const std::optional<std::string>& user_data_dir,
                                              std::string_view identifier);

// The sandboxed per-application directory when there is one, else ~/.wyrmhold.
std::optional<fs::path> data_directory(const std::optional<std::string>& app_data_dir,
                                       const std::optional<std::string>& home);

// What the shell hands the operating system to start the game server.
struct LaunchRecord {
  fs::path program;
  std::vector<std::string> args;
  std::optional<fs::path> working_dir;
  // Added to (or replacing in) the inherited environment, in this order.
  std::vector<std::pair<std::string, std::string>> env;
};

LaunchRecord launch_record(const fs::path& program, const fs::path& script, std::uint16_t port,
                           std::string_view dm_master_password,
                           const std::optional<fs::path>& data_dir);

// Script 1: hands both addresses to the loading page and draws them.
std::string announcement_script(std::string_view local, const std::optional<std::string>& lan);

// Script 2: sends the window to the game server as the host's own window.
std::string handover_script(std::string_view local);

// The one line written when the game server never accepted a connection.
std::string never_bound_line(std::uint16_t port);

}  // namespace wyrmhold
