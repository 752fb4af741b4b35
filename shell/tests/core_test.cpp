/*
 * Checks the launcher's decisions one by one: the LAN address taken from ifconfig text, the URLs
 * and page scripts, UTF-8 repair, the port, the server script's path, the data directories and the
 * launch record. Text rules run on tables of literal cases. Most port tests open real sockets and
 * the path tests create files under a TempDir, because the results depend on what the system finds
 * there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "core/lan.h"
#include "core/launch.h"
#include "core/ports.h"
#include "core/utf8.h"
#include "listener.h"
#include "platform/posix/net.h"
#include "temp_dir.h"

namespace wyrmhold {
namespace {

struct IfconfigCase {
  const char* name;
  std::string output;
  std::optional<std::string> address;
};

TEST(LanAddress, FromIfconfigOutput) {
  // In the first case the loopback and link-local entries on lo and eth1 are passed over, and eth0
  // wins because it is listed before wlan0. The literal with a non-ASCII space after inet is split
  // in two because \xA0 followed by digits would be read as one longer hex escape.
  const std::vector<IfconfigCase> cases = {
      {"skips loopback and link-local, keeps order",
       "lo: flags=73<UP>\n        inet 127.0.0.1  netmask 255.0.0.0\n"
       "eth1: flags=4163<UP>\n        inet 169.254.10.4  netmask 255.255.0.0\n"
       "eth0: flags=4163<UP>\n        inet 192.168.1.20  netmask 255.255.255.0\n"
       "wlan0: flags=4163<UP>\n        inet 10.0.0.7  netmask 255.0.0.0\n",
       "192.168.1.20"},
      {"only inet6, loopback and link-local",
       "eth0: flags=4163<UP>\n        inet6 fe80::1  prefixlen 64\n"
       "        inet6 2001:db8::5  prefixlen 64\n        inet 127.0.0.1\n        inet "
       "169.254.0.9\n",
       std::nullopt},
      {"CRLF line ends and tabs", "en0:\r\n\tinet 10.1.2.3 netmask 0xff000000\r\n", "10.1.2.3"},
      {"old net-tools 'addr:' prefix", "  inet addr:127.0.0.1\n  inet addr:172.16.0.4  Bcast:x\n",
       "172.16.0.4"},
      {"Unicode white space before the line and between fields",
       "\xE2\x80\x83inet 10.9.8.7\xC2\xA0mask\n", "10.9.8.7"},
      {"inet followed by a non-ASCII space does not qualify",
       "\tinet\xC2\xA0"
       "10.9.8.6\n",
       std::nullopt},
      {"a qualifying line without an address ends the search", "    inet \n    inet 10.0.0.1\n",
       std::nullopt},
      {"inet must be followed by a space", "    inetx 10.0.0.2\n    inet 10.0.0.3\n", "10.0.0.3"},
      {"invalid UTF-8 elsewhere does not hide the address", "\xFF\xFE junk\n inet 192.168.0.2\n",
       "192.168.0.2"},
      {"empty output", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lan_address_from_ifconfig(c.output), c.address) << c.name;
  }
}

TEST(Urls, LocalLanAndScripts) {
  EXPECT_EQ(local_url(3002), "http://127.0.0.1:3002/");
  EXPECT_EQ(lan_url("192.168.1.20", 3002), "http://192.168.1.20:3002/");
  // The script stores the URLs first and calls the render function only if the page has defined
  // it, so a page that defines it later can still read them.
  EXPECT_EQ(announcement_script("http://127.0.0.1:3002/", "http://192.168.1.20:3002/"),
            "window.__wyrmholdUrls = { local: 'http://127.0.0.1:3002/', lan: "
            "'http://192.168.1.20:3002/' }; if (window.__renderWyrmholdUrls) "
            "window.__renderWyrmholdUrls();");
  EXPECT_EQ(announcement_script("http://127.0.0.1:3001/", std::nullopt),
            "window.__wyrmholdUrls = { local: 'http://127.0.0.1:3001/', lan: '' }; if "
            "(window.__renderWyrmholdUrls) window.__renderWyrmholdUrls();");
  EXPECT_EQ(handover_script("http://127.0.0.1:3001/"),
            "window.location.replace('http://127.0.0.1:3001/?host=1')");
  EXPECT_EQ(never_bound_line(3007), "[shell] backend never bound :3007\n");
}

TEST(Utf8, ValidityAndRepair) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9t\xC3\xA9 \xF0\x9F\x90\x89"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(is_valid_utf8("abc\xE2\x82"));   // truncated
  // The one bad byte becomes U+FFFD, which is EF BF BD in UTF-8. The literal is split because b is
  // a hex digit and would extend the escape.
  EXPECT_EQ(to_valid_utf8("a\xFF"
                          "b"),
            "a\xEF\xBF\xBD"
            "b");
  // Fields count from 0 and leading blanks do not make one; E3 80 80 is the ideographic space
  // U+3000, which separates as the tab does. An index past the end gives an empty string.
  EXPECT_EQ(nth_field("  one\ttwo\xE3\x80\x80three ", 2), "three");
  EXPECT_EQ(nth_field("one", 1), "");
}

// A run of `length` consecutive ports that were free a moment ago. Tests run as
// parallel processes, so each starts its search at a place of its own.
std::uint16_t free_run(int length) {
  // Process id 4321 gives 20000 + 321 * 17 = 25457. The highest start is 20000 + 1999 * 17 =
  // 53983, below the loop's limit of 60000, and base stops soon enough after that limit not to
  // wrap around 16 bits.
  const std::uint16_t start = 20000 + static_cast<std::uint16_t>(::getpid() % 2000) * 17;
  for (std::uint16_t base = start; base < 60000; base += 17) {
    bool all = true;
    for (int i = 0; i < length && all; ++i) all = posix::can_bind(base + i);
    if (all) return base;
  }
  ADD_FAILURE() << "no run of free ports";
  return 0;
}

TEST(PortChoice, FirstFreePortOfTheRange) {
  const std::uint16_t base = free_run(3);
  Listener taken(base, true);
  ASSERT_TRUE(taken.bound());
  EXPECT_EQ(choose_port(posix::port_probe(), base, base + 2), base + 1);
}

TEST(PortChoice, SystemAssignedWhenTheWholeRangeIsTaken) {
  const std::uint16_t base = free_run(2);
  Listener first(base, true), second(base + 1, true);
  ASSERT_TRUE(first.bound() && second.bound());
  // With both ports of the range taken, the choice falls back to the probe's system-assigned port,
  // which must lie outside the range.
  const auto port = choose_port(posix::port_probe(), base, base + 1);
  ASSERT_TRUE(port.has_value());
  EXPECT_NE(*port, 0);
  EXPECT_NE(*port, base);
  EXPECT_NE(*port, base + 1);
  EXPECT_TRUE(posix::can_bind(*port)) << "the probe must not keep the port";
}

TEST(PortChoice, PortWhoseConnectionsLingerInTimeWaitIsFree) {
  const std::uint16_t port = free_run(1);
  {
    Listener server(port, true);
    ASSERT_TRUE(server.bound());
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in addr = ipv4_address(INADDR_LOOPBACK, port);
    // The kernel completes the handshake for a listening socket by itself, so connect returns
    // before accept is called and one thread is enough.
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    const int accepted = server.accept();
    ASSERT_GE(accepted, 0);
    ::close(accepted);  // the server side closes first and keeps the port in TIME_WAIT
    ::close(client);
  }
  // The listener went with its block, leaving just the closed connection. Without SO_REUSEADDR in
  // bind_any this bind would fail.
  EXPECT_TRUE(posix::can_bind(port));
}

TEST(PortChoice, NoPortAtAll) {
  const PortProbe nothing{[](std::uint16_t) { return false; }, [] { return std::nullopt; }};
  EXPECT_EQ(choose_port(nothing), std::nullopt);
}

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "//\n";
}

TEST(ScriptPath, CandidateOrderAndChoice) {
  TempDir tmp;
  const fs::path resources = tmp.path() / "res";
  // The third candidate lies three levels above the executable's directory: from R/a/b/c up to R.
  const fs::path exe = tmp.path() / "R" / "a" / "b" / "c" / "wyrmhold";
  const fs::path source_parent = tmp.path() / "src";

  const auto candidates = script_candidates({resources, exe, source_parent});
  const std::vector<fs::path> expected = {
      resources / "_up_/backend/src/index.js", resources / "backend/src/index.js",
      tmp.path() / "R/backend/src/index.js", source_parent / "backend/src/index.js"};
  EXPECT_EQ(candidates, expected);
  EXPECT_EQ(script_candidates({std::nullopt, exe, source_parent}).size(), 2u)
      << "no resource directory: its two candidates are skipped";

  // Files appear from the last candidate towards the first, so each step must change the winner;
  // in the other order the first file would hide the rest.
  EXPECT_EQ(first_existing(candidates), std::nullopt);
  touch(source_parent / "backend/src/index.js");
  EXPECT_EQ(first_existing(candidates), expected[3]);
  touch(tmp.path() / "R/backend/src/index.js");
  EXPECT_EQ(first_existing(candidates), expected[2]);
  touch(resources / "backend/src/index.js");
  touch(resources / "_up_/backend/src/index.js");
  EXPECT_EQ(first_existing(candidates), expected[0]) << "the _up_ copy wins";
}

TEST(ScriptPath, InstalledLayoutFindsTheBundledServer) {
  TempDir tmp;
  const fs::path prefix = tmp.path() / "usr";
  const fs::path exe = prefix / "bin" / "wyrmhold";
  EXPECT_EQ(installed_resource_dir(exe), prefix / "share" / "wyrmhold");
  // An installed copy beats a source tree that happens to sit nearby.
  touch(prefix / "share/wyrmhold/backend/src/index.js");
  touch(tmp.path() / "src/backend/src/index.js");
  // The first candidate, under _up_, does not exist here; the second one matches and ends the
  // search before the source tree.
  EXPECT_EQ(
      first_existing(script_candidates({installed_resource_dir(exe), exe, tmp.path() / "src"})),
      prefix / "share/wyrmhold/backend/src/index.js");
}

TEST(AppDataDir, IdentifierUnderTheUserDataDirectory) {
  struct Case {
    std::optional<std::string> base;
    std::string identifier;
    std::optional<std::string> expected;
  };
  // An empty base would leave a relative path and an empty identifier the shared directory itself,
  // so both give nothing, as does a missing base.
  const std::vector<Case> cases = {
      {"/home/dm/.local/share", "org.wyrmhold.desktop",
       "/home/dm/.local/share/org.wyrmhold.desktop"},
      {std::nullopt, "org.wyrmhold.desktop", std::nullopt},
      {"", "org.wyrmhold.desktop", std::nullopt},
      {"/home/dm/.local/share", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app_data_dir_under(c.base, c.identifier), c.expected)
        << c.base.value_or("-") << " + " << c.identifier;
  }
}

TEST(RuntimeProgram, NodeBesideTheExecutableElseSearchPath) {
  TempDir tmp;
  const fs::path exe = tmp.path() / "bin" / "wyrmhold";
  // A bare name is what spawn looks up on the search path; the full path is returned only once the
  // file exists beside the executable.
  EXPECT_EQ(runtime_program(exe), fs::path("node"));
  EXPECT_EQ(runtime_program(std::nullopt), fs::path("node"));
  touch(tmp.path() / "bin" / "node");
  EXPECT_EQ(runtime_program(exe), tmp.path() / "bin" / "node");
}

TEST(DataDirectory, SandboxElseHomeElseNone) {
  struct Case {
    std::optional<std::string> app_data, home;
    std::optional<fs::path> expected;
  };
  const std::string sandbox = "/Users/dm/Library/Containers/org.wyrmhold/Data/Library/App";
  // A path inside Library/Containers is used as it is, even without a home. Others give way to
  // .wyrmhold under the home, as does a container path that is not valid UTF-8; with neither a
  // container nor a home there is no directory.
  const std::vector<Case> cases = {
      {sandbox, "/Users/dm", fs::path(sandbox)},
      {"/home/dm/.local/share/org.wyrmhold.desktop", "/home/dm", fs::path("/home/dm/.wyrmhold")},
      {std::nullopt, "/home/dm", fs::path("/home/dm/.wyrmhold")},
      {"/x/Library/Containers/\xFF", "/home/dm", fs::path("/home/dm/.wyrmhold")},
      {"/home/dm/.local/share/x", std::nullopt, std::nullopt},
      {sandbox, std::nullopt, fs::path(sandbox)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data_directory(c.app_data, c.home), c.expected) << c.app_data.value_or("-");
  }
}

TEST(LaunchRecord, ArgumentsEnvironmentAndWorkingDirectory) {
  const auto with_dir = launch_record("/opt/w/node", "/opt/w/backend/src/index.js", 3002,
                                      "secret words", fs::path("/home/dm/.wyrmhold"));
  EXPECT_EQ(with_dir.program, fs::path("/opt/w/node"));
  EXPECT_EQ(with_dir.args, std::vector<std::string>{"/opt/w/backend/src/index.js"});
  EXPECT_EQ(with_dir.working_dir, fs::path("/home/dm/.wyrmhold"));
  using Env = std::vector<std::pair<std::string, std::string>>;
  // Vectors compare in order, so the sequence is checked too. VTT_DATA_DIR repeats the working
  // directory and is left out when there is none.
  EXPECT_EQ(with_dir.env, (Env{{"PORT", "3002"},
                               {"DM_MASTER_PASSWORD", "secret words"},
                               {"VTT_DATA_DIR", "/home/dm/.wyrmhold"}}));

  const auto without = launch_record("node", "/s/index.js", 3001, "pw", std::nullopt);
  EXPECT_EQ(without.working_dir, std::nullopt);
  EXPECT_EQ(without.env, (Env{{"PORT", "3001"}, {"DM_MASTER_PASSWORD", "pw"}}));
}

}  // namespace
}  // namespace wyrmhold
