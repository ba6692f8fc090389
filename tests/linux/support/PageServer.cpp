#include "support/PageServer.h"

#include <libsoup/soup.h>

#include <future>
#include <utility>

namespace corvane::linuxwin::test {

// The server thread's main context and loop. The server's sockets belong to the context that was
// its thread's default when it started listening: the server is made, run and ended there.
struct PageServer::Loop {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  ~Loop() {
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

namespace {

void Answer(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
            gpointer owner) {
  const std::string name = path[0] == '/' ? path + 1 : path;
  const std::optional<std::string> page = static_cast<PageServer*>(owner)->Page(name);
  if (!page) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                   page->data(), page->size());
}

// Listens on a free loopback port and serves until the loop quits; `started` gets the port, or
// 0 and the reason.
void Serve(PageServer* owner, GMainContext* context, GMainLoop* loop,
           std::promise<std::pair<int, std::string>>& started) {
  g_main_context_push_thread_default(context);
  SoupServer* server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server, nullptr, Answer, owner, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    started.set_value({0, error->message});
    g_error_free(error);
  } else {
    GSList* uris = soup_server_get_uris(server);
    const int port = uris != nullptr ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    started.set_value({port, port != 0 ? "" : "the server names no address"});
    if (port != 0) g_main_loop_run(loop);
  }
  soup_server_disconnect(server);
  g_object_unref(server);
  // Let the closed connections' last callbacks run before the context goes.
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
}

}  // namespace

PageServer::PageServer() : m_loop(std::make_unique<Loop>()) {
  std::promise<std::pair<int, std::string>> started;
  auto result = started.get_future();
  m_thread = std::thread(Serve, this, m_loop->context, m_loop->loop, std::ref(started));
  std::tie(m_port, m_error) = result.get();
}

PageServer::~PageServer() {
  // Quit from inside the loop: a quit that came before the loop ran would be lost.
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      +[](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      m_loop->loop, nullptr);
  g_source_attach(quit, m_loop->context);
  g_source_unref(quit);
  m_thread.join();
}

void PageServer::Write(const std::string& name, const std::string& html) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pages[name] = html;
}

std::optional<std::string> PageServer::Page(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_pages.find(name);
  if (it == m_pages.end()) return std::nullopt;
  return it->second;
}

std::string PageServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

}  // namespace corvane::linuxwin::test
