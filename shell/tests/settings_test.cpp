/*
 * Covers the settings from text to final value: parsing, choosing the file path, loading with a
 * fallback to the defaults, and the environment override. Loading returns usable settings even
 * when the file is missing, corrupt or unreadable. The last two cases add one warning line, while
 * a first run creates the file silently.
 */
#include "core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace wyrmhold {
namespace {

TEST(Settings, Parse) {
  struct Case {
    const char* text;
    std::optional<std::string> password;  // nothing: rejected
  };
  // Spaces around the value are trimmed but inner ones stay, and only the first equals sign
  // splits, so "a=b" survives whole. An empty value, a missing or misspelt key and bytes that are
  // not UTF-8 are all rejected.
  const Case cases[] = {
      {"dm_master_password = quillbrackets\n", "quillbrackets"},
      {"# comment\n\n  dm_master_password=  two words  \r\n", "two words"},
      {"dm_master_password = a=b\n", "a=b"},
      {"dm_master_password = \n", std::nullopt},
      {"", std::nullopt},
      {"dm_master_password quillbrackets\n", std::nullopt},
      {"dm_master_pasword = typo\n", std::nullopt},
      {"dm_master_password = \xFF\xFE\n", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_settings(c.text);
    ASSERT_EQ(parsed.ok(), c.password.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed.value().dm_master_password, *c.password) << c.text;
    }
  }
  EXPECT_EQ(parse_settings(default_settings_text()).value().dm_master_password, "quillbrackets");
}

TEST(Settings, Path) {
  EXPECT_EQ(settings_path("/cfg", "/home/dm"), "/cfg/wyrmhold/settings.conf");
  // An empty config directory counts as unset, so the path falls back to .config under the home
  // directory.
  EXPECT_EQ(settings_path("", "/home/dm"), "/home/dm/.config/wyrmhold/settings.conf");
  EXPECT_EQ(settings_path(std::nullopt, std::nullopt), std::nullopt);
}

TEST(Settings, FirstRunCreatesAPrivateFile) {
  TempDir tmp;
  const auto file = tmp.path() / "config" / "wyrmhold" / "settings.conf";
  std::ostringstream warnings;
  EXPECT_EQ(load_settings(file, warnings).dm_master_password, "quillbrackets");
  EXPECT_EQ(warnings.str(), "");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; 0600 lets only the owner read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  // The user's edit is read back on the next start.
  std::ofstream(file) << "dm_master_password = dragonfire\n";
  EXPECT_EQ(load_settings(file, warnings).dm_master_password, "dragonfire");
  EXPECT_EQ(warnings.str(), "");
}

TEST(Settings, CorruptFileFallsBackWithOneWarningAndKeepsTheFile) {
  TempDir tmp;
  const auto file = tmp.path() / "settings.conf";
  std::ofstream(file) << "{\"json\": true}\n";
  std::ostringstream warnings;
  EXPECT_EQ(load_settings(file, warnings).dm_master_password, "quillbrackets");
  const std::string text = warnings.str();
  // Each warning ends in a newline, so counting newlines counts warnings.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_EQ(text.find("quillbrackets"), std::string::npos) << "the secret is never printed";
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"json\": true}\n");
}

TEST(Settings, UnreadableFileFallsBackWithOneWarning) {
  TempDir tmp;
  const auto dir_in_the_way = tmp.path() / "settings.conf";
  // A directory in place of the file makes reading fail even for root, whom permission bits would
  // not stop.
  std::filesystem::create_directories(dir_in_the_way);
  std::ostringstream warnings;
  EXPECT_EQ(load_settings(dir_in_the_way, warnings).dm_master_password, "quillbrackets");
  const std::string text = warnings.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(Settings, EnvironmentWins) {
  // A non-empty variable replaces the file's value; an empty or null one leaves it alone.
  EXPECT_EQ(with_environment(Settings{"file"}, "env").dm_master_password, "env");
  EXPECT_EQ(with_environment(Settings{"file"}, "").dm_master_password, "file");
  EXPECT_EQ(with_environment(Settings{"file"}, nullptr).dm_master_password, "file");
}

}  // namespace
}  // namespace wyrmhold
