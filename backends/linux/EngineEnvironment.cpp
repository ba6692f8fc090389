#include "EngineEnvironment.h"

#include <cstdlib>

namespace corvane::linuxwin {

void PrepareEngineEnvironment() {
  // The engine draws without compositing (see Browser.cpp), so its DMA-BUF renderer is never
  // used; probing for it still starts EGL in our process, a tenth of a second before the first
  // page can load.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  // Classic scrollbars. Without compositing, the overlay scrollbars' show-and-fade repaints the
  // whole view at the display's frame rate each time a scrollable area changes, which on a busy
  // console (a new message every few seconds) costs several times the page's own work. Classic
  // scrollbars stay drawn, so the agent still sees where a list stands and can drag it; the
  // engine's overlay indicators have no setting that fades them without that repaint. GTK's
  // own scrolled widgets in this process follow it as well.
  setenv("GTK_OVERLAY_SCROLLING", "0", 0);
}

}  // namespace corvane::linuxwin
