// Wyrmhold desktop shell: chooses the game server's port and address, starts
// the server, shows the loading page and hands the window over to the web client.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "core/lan.h"
#include "core/launch.h"
#include "core/ports.h"
#include "core/settings.h"
#include "launcher/backend_proc.h"
#include "launcher/wait_for_backend.h"
#include "platform/gtk/window_shell.h"
#include "platform/posix/net.h"
#include "platform/posix/process.h"

#ifndef WYRMHOLD_SOURCE_PARENT
#error "WYRMHOLD_SOURCE_PARENT must name the directory above shell/"
#endif

namespace {

using namespace wyrmhold;

// A variable that is set but empty comes back as an empty string, not as nullopt, so callers can
// tell "unset" from "empty".
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// ifconfig lives in sbin, which is not on every user's search path.
std::optional<std::string> lan_address() {
  // The first program that yields output decides the result. If that output holds no usable
  // address, the remaining paths are not tried and the table simply has no LAN address.
  for (const char* program : {"ifconfig", "/usr/sbin/ifconfig", "/sbin/ifconfig"}) {
    if (auto output = posix::capture_output(program)) return lan_address_from_ifconfig(*output);
  }
  return std::nullopt;
}

// The label "main" ties this window to the setup code below, which looks it up by that name.
// Changing it here alone makes setup fail with "the main window is missing".
shell::AppConfig app_config() {
  shell::AppConfig config;
  config.product_name = "Wyrmhold";
  config.version = WYRMHOLD_VERSION;
  config.identifier = "org.wyrmhold.desktop";
  config.scheme = "wyrmhold";
  config.assets = embedded_assets();
  config.icon = "/icons/icon-192.png";
  // Only the variable's presence counts: WYRMHOLD_TRACE_NAVIGATION=0 turns tracing on as well.
  config.trace_navigation = env("WYRMHOLD_TRACE_NAVIGATION").has_value();
  config.windows.push_back({.label = "main",
                            .first_page = "/loading.html",
                            .title = config.product_name,
                            .width = 1400,
                            .height = 900,
                            .min_width = 800,
                            .min_height = 600,
                            .resizable = true,
                            .decorations = true,
                            .file_drop = true});
  return config;
}

}  // namespace

// The port comes first because both URLs, the server's PORT variable and the wait must all use the
// same number. Without a port nothing else can work, so that ends the program, whereas a missing
// LAN address only leaves the second URL out.
int main() {
  const auto port = choose_port(posix::port_probe());
  if (!port) {
    std::cerr << "no free port available" << std::endl;
    return 1;
  }
  const std::string local = local_url(*port);
  const auto lan_addr = lan_address();
  const std::optional<std::string> lan =
      lan_addr ? std::optional(lan_url(*lan_addr, *port)) : std::nullopt;

  const Settings settings =
      with_environment(load_settings(settings_path(env("XDG_CONFIG_HOME"), env("HOME")), std::cerr),
                       std::getenv("DM_MASTER_PASSWORD"));

  shell::App app;
  // Registered before the app runs, so that the setup and close handlers reach the same slot
  // through state<BackendProc>().
  app.manage(std::make_shared<BackendProc>());
  // The jthread destructor also requests a stop before it joins, which is what ends a wait still
  // in progress. Without that request the join could last until the 30-second deadline.
  std::jthread waiter;  // declared after `app`: joined before the app goes away

  app.on_setup([&](shell::App& app) -> Result<shell::Unit> {
    const auto executable = posix::executable_path();
    const auto script =
        first_existing(script_candidates({.resource_dir = app.resource_dir(),
                                          .executable = executable,
                                          .source_parent = WYRMHOLD_SOURCE_PARENT}));
    std::optional<posix::ChildProcess> child;
    // With no script found, `child` stays empty and setup still goes on: the slot is recorded as
    // empty and the wait runs as usual.
    if (script) {
      const auto data_dir = data_directory(app.app_data_dir(), env("HOME"));
      child = posix::spawn(launch_record(runtime_program(executable), *script, *port,
                                         settings.dm_master_password, data_dir));
    }
    // The handle goes into the slot before the window check and before the wait starts, so the
    // close handler can find the process from then on.
    app.state<BackendProc>()->record(std::move(child));

    shell::Window* main_window = app.window("main");
    if (!main_window) return Error{"the main window is missing"};
    main_window->eval(announcement_script(local, lan));

    // The wait runs beside the UI thread so the loading page stays live while the server starts.
    waiter = std::jthread([&app, main_window, port = *port, local](std::stop_token stop) {
      // Both kBound and kDeadline go on to the handover, so a server that never answered still
      // gets the window sent to its URL. Only a stop request skips it.
      if (wait_for_backend(port, std::cerr, kBackendDeadline, stop) == WaitOutcome::kStopped)
        return;
      // The window may have closed between the end of the wait and this callback. The captured
      // pointer is therefore compared with the app's current "main" window before it is used.
      app.post([&app, main_window, local] {
        if (app.window("main") == main_window) main_window->eval(handover_script(local));
      });
    });
    return shell::Unit{};
  });

  app.on_close_request([](shell::App& app, shell::Window&) {
    // stop() empties the slot, so a repeated close request finds nothing left to kill.
    if (auto backend = app.state<BackendProc>()) backend->stop();
  });

  return app.run(app_config());
}
