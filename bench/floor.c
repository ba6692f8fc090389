/* The floor of the side-by-side benchmark: the least a WebKitGTK 4.1 program can be, one
 * window with one web view on one page, the engine's defaults untouched. With --no-compositing
 * it only turns the hardware-acceleration policy to "never". With --idle-tick it also calls the
 * page's setIdleTime every 2 s, as the shell does, the plainest way the engine offers: what the
 * engine itself spends on that call and on the text it changes.
 *
 *   floor [--no-compositing] [--idle-tick] [--size WxH] URL
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static void on_script_done(GObject* view, GAsyncResult* result, gpointer data) {
  (void)data;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, NULL);
  if (value != NULL) g_object_unref(value);
}

static gboolean on_idle_tick(gpointer view) {
  static unsigned ms = 0;
  char script[64];
  ms += 2000;
  snprintf(script, sizeof script, "try{setIdleTime(%u);}catch(e){}", ms);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script, -1, NULL, NULL, NULL,
                                      on_script_done, NULL);
  return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv) {
  gboolean no_compositing = FALSE, idle_tick = FALSE;
  int width = 800, height = 600;
  const char* url = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--no-compositing") == 0)
      no_compositing = TRUE;
    else if (strcmp(argv[i], "--idle-tick") == 0)
      idle_tick = TRUE;
    else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc)
      sscanf(argv[++i], "%dx%d", &width, &height);
    else
      url = argv[i];
  }
  if (url == NULL) {
    fputs("usage: floor [--no-compositing] [--idle-tick] [--size WxH] URL\n", stderr);
    return 2;
  }
  gtk_init(NULL, NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* view = webkit_web_view_new();
  if (no_compositing)
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  gtk_widget_show_all(window);
  if (idle_tick) g_timeout_add(2000, on_idle_tick, view);
  gtk_main();
  return 0;
}
