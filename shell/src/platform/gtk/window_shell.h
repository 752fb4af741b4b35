#pragma once

// A thin window shell over GTK 3 and WebKitGTK: application configuration,
// embedded front-end files behind a custom URI scheme, managed state, a setup
// callback once the event loop runs, close requests, and script evaluation.
// Nothing outside this folder includes GTK or WebKit.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/assets.h"
#include "core/result.h"

namespace wyrmhold::shell {

struct WindowConfig {
  std::string label;
  std::string first_page;  // a path among the embedded files, e.g. "/loading.html"
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool decorations = true;
  bool file_drop = true;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the per-application data directory
  std::string scheme;      // custom URI scheme serving `assets`
  AssetTable assets;
  std::string icon;  // embedded path of the window icon
  std::vector<WindowConfig> windows;
  bool trace_navigation = false;  // one stderr line per committed navigation
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  // Runs `script` in the window's page. Scripts given before the first page
  // finished loading run, in order, once it has; results and errors are ignored.
  virtual void eval(std::string script) = 0;
};

class App;
struct Unit {};
using SetupFn = std::function<Result<Unit>(App&)>;
using CloseRequestFn = std::function<void(App&, Window&)>;

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Managed state, one value per type, shared with every callback.
  template <typename T>
  void manage(std::shared_ptr<T> value) {
    state_[typeid(T)] = std::move(value);
  }
  template <typename T>
  std::shared_ptr<T> state() const {
    auto it = state_.find(typeid(T));
    return it == state_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  void on_setup(SetupFn setup) { setup_ = std::move(setup); }
  void on_close_request(CloseRequestFn handler) { close_request_ = std::move(handler); }

  // Builds the windows of `config` and runs the event loop until the last window is gone.
  // Returns the process exit code.
  int run(AppConfig config);

  Window* window(std::string_view label);
  std::optional<std::filesystem::path> resource_dir() const;
  std::optional<std::string> app_data_dir() const;

  // Runs `task` on the UI thread; tasks posted after the loop ended are dropped.
  void post(std::function<void()> task);

  // Called by the window layer when a window is asked to close.
  void on_close_request_for(Window& window);

  struct Impl;

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
  SetupFn setup_;
  CloseRequestFn close_request_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace wyrmhold::shell
