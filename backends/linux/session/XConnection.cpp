#include "session/XConnection.h"

namespace corvane::linuxdesk {

// Xlib reads events ahead into its own queue, so "the fd is readable" alone would miss events
// already queued; the source also counts as ready while that queue is not empty. Prepare and
// check only look at that queue (no read from the socket): the poll on the fd tells when the
// server sent something, and the dispatch reads it.
struct XConnection::Source {
  GSource base;
  XConnection* owner;
  gpointer tag;
};

namespace {

gboolean Prepare(GSource* source, gint* timeout) {
  *timeout = -1;
  Display* display = reinterpret_cast<XConnection::Source*>(source)->owner->display();
  // Requests still buffered must reach the server before the loop sleeps on its answer.
  XFlush(display);
  return XEventsQueued(display, QueuedAlready) > 0;
}

gboolean Check(GSource* source) {
  auto* s = reinterpret_cast<XConnection::Source*>(source);
  return (g_source_query_unix_fd(source, s->tag) & G_IO_IN) != 0 ||
         XEventsQueued(s->owner->display(), QueuedAlready) > 0;
}

}  // namespace

gboolean XConnection::Dispatch(GSource* source, GSourceFunc, gpointer) {
  XConnection* owner = reinterpret_cast<Source*>(source)->owner;
  Display* display = owner->m_display;
  // Bounded, so that a flood of events cannot starve the rest of the loop.
  for (int i = 0; i < 256 && XPending(display) > 0; ++i) {
    XEvent event;
    XNextEvent(display, &event);
    if (owner->m_onEvent) owner->m_onEvent(event);
  }
  return G_SOURCE_CONTINUE;
}

XConnection::XConnection() : m_display(XOpenDisplay(nullptr)) {
  // A lost display is the program's I/O error handler's to act on; Xlib would otherwise end the
  // program as soon as that handler returned.
  if (m_display != nullptr)
    XSetIOErrorExitHandler(
        m_display, [](Display*, void*) {}, nullptr);
}

XConnection::~XConnection() {
  if (m_source != nullptr) {
    g_source_destroy(&m_source->base);
    g_source_unref(&m_source->base);
  }
  if (m_display != nullptr) XCloseDisplay(m_display);
}

void XConnection::Watch(std::function<void(XEvent&)> onEvent) {
  m_onEvent = std::move(onEvent);
  if (m_source != nullptr || m_display == nullptr) return;
  static GSourceFuncs funcs = {Prepare, Check, &XConnection::Dispatch, nullptr, nullptr, nullptr};
  GSource* source = g_source_new(&funcs, sizeof(Source));
  m_source = reinterpret_cast<Source*>(source);
  m_source->owner = this;
  m_source->tag = g_source_add_unix_fd(source, ConnectionNumber(m_display), G_IO_IN);
  g_source_attach(source, nullptr);
}

}  // namespace corvane::linuxdesk
