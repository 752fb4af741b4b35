/*
 * Works out what is needed to start the game server and move the window to it: where its script,
 * runtime and data lie, the launch record, and the scripts run in the page. Apart from a few
 * file-status queries, these functions only combine their arguments, and starting the process is
 * left to the caller. script_candidates feeds first_existing, whose result goes into launch_record
 * together with the program and data directory.
 */
#include "core/launch.h"

#include <system_error>

#include "core/utf8.h"

namespace wyrmhold {
namespace {

const fs::path kEntryScript = fs::path("backend") / "src" / "index.js";

}  // namespace

// Builds the list without touching the disk. Absent inputs drop their entries, but the source tree
// is always added last, so the list is never empty.
std::vector<fs::path> script_candidates(const ScriptSearch& search) {
  std::vector<fs::path> candidates;
  if (search.resource_dir) {
    candidates.push_back(*search.resource_dir / "_up_" / kEntryScript);
    candidates.push_back(*search.resource_dir / kEntryScript);
  }
  if (search.executable) {
    // R/a/b/c/program -> R/backend/src/index.js
    candidates.push_back(
        search.executable->parent_path().parent_path().parent_path().parent_path() / kEntryScript);
  }
  candidates.push_back(search.source_parent / kEntryScript);
  return candidates;
}

std::optional<fs::path> first_existing(const std::vector<fs::path>& candidates) {
  for (const auto& candidate : candidates) {
    // A missing file sets `ec` too, so an unset `ec` means the path resolved to something.
    std::error_code ec;
    (void)fs::status(candidate, ec);
    if (!ec) return candidate;
  }
  return std::nullopt;
}

fs::path runtime_program(const std::optional<fs::path>& executable) {
  if (executable) {
    fs::path beside = executable->parent_path() / "node";
    std::error_code ec;
    // A failed query counts as "not there" and leads to the bare name instead of an exception.
    if (fs::exists(beside, ec)) return beside;
  }
  return "node";
}

fs::path installed_resource_dir(const fs::path& executable) {
  return executable.parent_path().parent_path() / "share" / "wyrmhold";
}

std::optional<std::string> app_data_dir_under(const std::optional<std::string>& user_data_dir,
                                              std::string_view identifier) {
  if (!user_data_dir || user_data_dir->empty() || identifier.empty()) return std::nullopt;
  return (fs::path(*user_data_dir) / identifier).string();
}

std::optional<fs::path> data_directory(const std::optional<std::string>& app_data_dir,
                                       const std::optional<std::string>& home) {
  // The match marks a macOS sandbox container. A path such as
  // /home/ana/.local/share/org.wyrmhold.desktop does not contain it, so the data goes to
  // /home/ana/.wyrmhold.
  if (app_data_dir && is_valid_utf8(*app_data_dir) &&
      app_data_dir->find("/Library/Containers/") != std::string::npos) {
    return fs::path(*app_data_dir);
  }
  if (home) return fs::path(*home) / ".wyrmhold";
  return std::nullopt;
}

LaunchRecord launch_record(const fs::path& program, const fs::path& script, std::uint16_t port,
                           std::string_view dm_master_password,
                           const std::optional<fs::path>& data_dir) {
  LaunchRecord record{program, {script.string()}, std::nullopt, {}};
  record.env.emplace_back("PORT", std::to_string(port));
  record.env.emplace_back("DM_MASTER_PASSWORD", std::string(dm_master_password));
  // The server's working directory and VTT_DATA_DIR are set together or not at all. Without a data
  // directory the record names neither.
  if (data_dir) {
    record.working_dir = *data_dir;
    record.env.emplace_back("VTT_DATA_DIR", data_dir->string());
  }
  return record;
}

// The addresses are stored in a global before the drawing function is called, and the call is
// guarded, so the script does not throw if the page has not defined that function yet. A missing
// LAN address becomes an empty string.
std::string announcement_script(std::string_view local, const std::optional<std::string>& lan) {
  // Both addresses are scheme, IPv4 address, port and slash: nothing to escape.
  std::string script = "window.__wyrmholdUrls = { local: '";
  script += local;
  script += "', lan: '";
  script += lan.value_or("");
  script += "' }; if (window.__renderWyrmholdUrls) window.__renderWyrmholdUrls();";
  return script;
}

std::string handover_script(std::string_view local) {
  return "window.location.replace('" + std::string(local) + "?host=1')";
}

std::string never_bound_line(std::uint16_t port) {
  return "[shell] backend never bound :" + std::to_string(port) + "\n";
}

}  // namespace wyrmhold
