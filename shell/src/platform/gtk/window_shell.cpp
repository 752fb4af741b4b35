/*
 * Shows WebKit pages from embedded, compressed files in GTK windows and runs the main loop until
 * the last window closes. App::run builds a WindowHost per configured window, and GTK and WebKit
 * signals come back through free functions whose data pointer is that host or the shared
 * App::Impl. A page request leads to serve_asset; a close leads through on_delete_event to
 * on_destroy, whose count of open windows ends the loop. Scripts enter through WindowHost::eval,
 * which holds them back until the page has loaded, and other work through App::post.
 */
#include "platform/gtk/window_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <iostream>

#include "core/launch.h"
#include "platform/gtk/glib_ptr.h"
#include "platform/posix/process.h"

namespace wyrmhold::shell {
namespace {

// Hands a C++ callable to GLib: freed by the destroy-notify whether or not it ran.
template <typename F>
gpointer closure_data(F callable) {
  // Ownership passes to GLib here, so destroy_closure must be registered with the same F; another
  // type would run the wrong destructor.
  return std::make_unique<F>(std::move(callable)).release();
}
template <typename F>
void destroy_closure(gpointer data) {
  std::unique_ptr<F>(static_cast<F*>(data));
}

// Ties one GTK window and its web view to the Window interface without owning either. Both
// pointers go null in detach(), but the host stays in Impl::windows, so a Window pointer remains
// valid after the close and its eval() does nothing.
class WindowHost final : public Window {
 public:
  WindowHost(App::Impl& app, const WindowConfig& config) : app_(app), label_(config.label) {}

  const std::string& label() const override { return label_; }

  void eval(std::string script) override {
    if (!view_) return;
    if (!page_ready_) {
      pending_.push_back(std::move(script));
      return;
    }
    run_script(script);
  }

  // The host outlives neither its widgets' signals nor they it: handlers that
  // point at this host are disconnected when the host goes first.
  ~WindowHost() override { disconnect(); }

  void attach(GtkWidget* window, WebKitWebView* view) {
    window_ = window;
    view_ = view;
  }
  void connect(gpointer instance, const char* signal, GCallback handler) {
    handlers_.push_back({instance, g_signal_connect(instance, signal, handler, this)});
  }
  GtkWidget* widget() const { return window_; }
  // Called from the window's "destroy": the window and its view are still alive
  // there, so every handler pointing at this host can be disconnected safely.
  void detach() {
    disconnect();
    window_ = nullptr;
    view_ = nullptr;
  }

  void page_finished() {
    // Later loads end here too, but the queue is flushed once; from then on eval() runs scripts at
    // once, whatever page is showing.
    if (page_ready_) return;
    page_ready_ = true;
    for (const auto& script : std::exchange(pending_, {})) run_script(script);
  }

  App::Impl& app() { return app_; }

 private:
  void run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  void disconnect() {
    // Taking the list out first makes a second call a no-op: after detach() the destructor finds
    // nothing left to disconnect.
    for (const auto& [instance, id] : std::exchange(handlers_, {})) {
      if (g_signal_handler_is_connected(instance, id)) g_signal_handler_disconnect(instance, id);
    }
  }

  struct Handler {
    gpointer instance;
    gulong id;
  };

  App::Impl& app_;
  std::string label_;
  std::vector<Handler> handlers_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool page_ready_ = false;
  std::vector<std::string> pending_;
};

}  // namespace

// State shared by the App and the C callbacks, which reach it by raw pointer. Hosts stay in
// windows after a close, so open_windows counts those still alive. Members are destroyed in
// reverse order, the hosts before the web context.
struct App::Impl {
  App* app = nullptr;
  AppConfig config;
  GObjectPtr<WebKitWebContext> context;
  std::vector<std::unique_ptr<WindowHost>> windows;
  int open_windows = 0;
  int exit_code = 0;
  std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(false);
};

namespace {

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto& impl = *static_cast<App::Impl*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const EmbeddedAsset* asset = find_asset(impl.config.assets, path ? path : "/");
  // A missing asset becomes an error result, so it shares the reply below with a failed
  // decompression; past that check asset is known to be non-null.
  auto content = asset ? decompress(*asset) : Result<std::string>(Error{"not found"});
  if (!content) {
    auto error = GErrorPtr::adopt(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s: %s",
                                              path ? path : "", content.error().message.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  auto body = std::make_unique<std::string>(std::move(content.value()));
  const std::size_t size = body->size();
  const void* bytes_data = body->data();
  // The response reads the string's own buffer without a copy. The string stays put on the heap
  // until GBytes drops its last reference and destroy_closure deletes it. Its address and size are
  // read beforehand because body is null after release().
  auto bytes = GBytesPtr::adopt(
      g_bytes_new_with_free_func(bytes_data, size, destroy_closure<std::string>, body.release()));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  const std::string type(content_type_for(asset->path));
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* host = static_cast<WindowHost*>(data);
  if (event == WEBKIT_LOAD_COMMITTED && host->app().config.trace_navigation) {
    std::cerr << "[shell] navigated " << webkit_web_view_get_uri(view) << std::endl;
  }
  if (event == WEBKIT_LOAD_FINISHED) host->page_finished();
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* host = static_cast<WindowHost*>(data);
  auto& impl = host->app();
  if (impl.app) impl.app->on_close_request_for(*host);
  return FALSE;  // never hold up or cancel the close
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* host = static_cast<WindowHost*>(data);
  // Detaching first makes widget() null, so App::window and on_quit_signal skip this host from now
  // on. With two windows the first close takes the count from 2 to 1 and the loop runs on; the
  // second brings it to 0 and quits.
  host->detach();
  if (--host->app().open_windows == 0) gtk_main_quit();
}

// Signals from the terminal close the windows the way the user would.
gboolean on_quit_signal(gpointer data) {
  auto& impl = *static_cast<App::Impl*>(data);
  for (const auto& host : impl.windows) {
    // gtk_window_close raises delete-event, so the close request callback runs here as well; a
    // window already destroyed has a null widget.
    if (host->widget()) gtk_window_close(GTK_WINDOW(host->widget()));
  }
  return G_SOURCE_CONTINUE;
}

// Best effort: a missing, damaged or undecodable image leaves the window without this icon.
void set_icon(GtkWindow* window, AssetTable assets, std::string_view path) {
  const EmbeddedAsset* asset = find_asset(assets, path);
  if (!asset) return;
  auto png = decompress(*asset);
  if (!png) return;
  auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
  const bool loaded =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.value().data()),
                              png.value().size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr);
  // The loader owns the pixbuf and the window takes its own reference, so nothing is released
  // here.
  if (GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr) {
    gtk_window_set_icon(window, pixbuf);
  }
}

}  // namespace

App::App() : impl_(std::make_shared<Impl>()) { impl_->app = this; }

App::~App() { impl_->app = nullptr; }

void App::on_close_request_for(Window& window) {
  if (close_request_) close_request_(*this, window);
}

int App::run(AppConfig config) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::cerr << "[shell] cannot open a display" << std::endl;
    return 1;
  }
  // The configuration moves into Impl before anything refers to it, since serve_asset and the load
  // handler read it there during the loop.
  impl_->config = std::move(config);
  const AppConfig& cfg = impl_->config;
  g_set_application_name(cfg.product_name.c_str());
  g_set_prgname(cfg.identifier.c_str());

  impl_->context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  webkit_web_context_register_uri_scheme(impl_->context.get(), cfg.scheme.c_str(), serve_asset,
                                         impl_.get(), nullptr);

  for (const auto& window_config : cfg.windows) {
    auto host = std::make_unique<WindowHost>(*impl_, window_config);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), window_config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), window_config.width, window_config.height);
    GdkGeometry limits{};
    limits.min_width = window_config.min_width;
    limits.min_height = window_config.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(GTK_WINDOW(window), window_config.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window), window_config.decorations);
    set_icon(GTK_WINDOW(window), cfg.assets, cfg.icon);

    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(impl_->context.get()));
    if (!window_config.file_drop) gtk_drag_dest_unset(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    host->attach(window, view);

    // Handlers go on before the load starts so that neither its commit nor its finish is missed.
    // The raw host pointer they carry stays valid when the unique_ptr moves into the vector.
    host->connect(view, "load-changed", G_CALLBACK(on_load_changed));
    host->connect(window, "delete-event", G_CALLBACK(on_delete_event));
    host->connect(window, "destroy", G_CALLBACK(on_destroy));

    // first_page needs its leading slash, as it directly follows the host name; "/loading.html"
    // comes back to serve_asset as exactly that path.
    const std::string uri = cfg.scheme + "://localhost" + window_config.first_page;
    webkit_web_view_load_uri(view, uri.c_str());
    gtk_widget_show_all(window);
    ++impl_->open_windows;
    impl_->windows.push_back(std::move(host));
  }

  guint signal_sources[] = {
      g_unix_signal_add(SIGINT, on_quit_signal, impl_.get()),
      g_unix_signal_add(SIGTERM, on_quit_signal, impl_.get()),
      g_unix_signal_add(SIGHUP, on_quit_signal, impl_.get()),
  };

  auto setup = [this] {
    if (!setup_) return;
    auto result = setup_(*this);
    if (!result) {
      std::cerr << "[shell] start-up failed: " << result.error().message << std::endl;
      impl_->exit_code = 1;
      gtk_main_quit();
    }
  };
  using Setup = decltype(setup);
  // Idle priority puts setup behind the windows' pending events, and G_SOURCE_REMOVE makes it run
  // once. A failed setup sets exit code 1 and quits the loop.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<Setup*>(data))();
        return G_SOURCE_REMOVE;
      },
      closure_data(std::move(setup)), destroy_closure<Setup>);

  impl_->running->store(true);
  if (impl_->open_windows > 0) gtk_main();
  impl_->running->store(false);

  for (guint source : signal_sources) g_source_remove(source);
  return impl_->exit_code;
}

Window* App::window(std::string_view label) {
  for (const auto& host : impl_->windows) {
    if (host->label() == label && host->widget()) return host.get();
  }
  return nullptr;
}

std::optional<std::filesystem::path> App::resource_dir() const {
  auto executable = posix::executable_path();
  if (!executable) return std::nullopt;
  return installed_resource_dir(*executable);
}

std::optional<std::string> App::app_data_dir() const {
  const char* base = g_get_user_data_dir();
  return app_data_dir_under(base ? std::optional<std::string>(base) : std::nullopt,
                            impl_->config.identifier);
}

void App::post(std::function<void()> task) {
  using Task = std::pair<std::function<void()>, std::shared_ptr<std::atomic<bool>>>;
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto& [fn, running] = *static_cast<Task*>(data);
        // The flag is read when the task is dispatched, not when it is posted, so a task posted
        // before run() waits and executes in the loop. The shared_ptr copy keeps the flag alive
        // even if the App is gone.
        if (running->load()) fn();
        return G_SOURCE_REMOVE;
      },
      closure_data(Task{std::move(task), impl_->running}), destroy_closure<Task>);
}

}  // namespace wyrmhold::shell
