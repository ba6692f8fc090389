#include "capture/PortalScreenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"

namespace corvane::linuxdesk::portal {
namespace {

// Far above any screen's PNG; a file larger than this is not a screenshot.
constexpr off_t kMaxImageBytes = 256 * 1024 * 1024;
// No one answers a dialog this fast: a cancel sooner than this was nobody's choice.
constexpr std::chrono::milliseconds kFasterThanAnyone{1000};

}  // namespace

// The one wait that matters is the desktop's permission dialog: xdg-desktop-portal (1.16)
// gives up on it after D-Bus's default 25 s and then never answers, so a longer wait only
// keeps the agent waiting for nothing. A little above it, so that an answer the frontend can
// still give arrives first; the screenshot itself the frontend waits on without limit.
const std::chrono::milliseconds kScreenshotAnswerTimeout{30000};

bool RefusesWithoutAsking(Outcome outcome, std::chrono::milliseconds answeredAfter) {
  return outcome == Outcome::Cancelled && answeredAfter < kFasterThanAnyone;
}

std::optional<std::string> TakeScreenshotFile(std::string_view uri) {
  g_autofree gchar* host = nullptr;
  g_autofree gchar* path = g_filename_from_uri(std::string(uri).c_str(), &host, nullptr);
  // A file of another host is no file of ours, whatever its path says.
  const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0;
  if (path == nullptr || !local) return {};
  const std::string file(path);
  // No link is followed and nothing that could block (a pipe) is opened for long.
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::optional<std::string> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      info.st_size <= kMaxImageBytes) {
    std::string data(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    while (have < data.size()) {
      const ssize_t n = read(fd, data.data() + have, data.size() - have);
      if (n <= 0) break;
      have += static_cast<std::size_t>(n);
    }
    if (have == data.size()) bytes = std::move(data);
  }
  close(fd);
  // The portal made the file for us alone; once read it has no reader left.
  if (bytes) unlink(file.c_str());
  return bytes;
}

std::unique_ptr<Request> TakeScreenshot(GDBusConnection* bus, ScreenshotHandler done) {
  const std::string token = NewToken("shot");
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
  const gint64 started = g_get_monotonic_time();
  return Request::Start(
      bus, "org.freedesktop.portal.Screenshot", "Screenshot",
      g_variant_new("(sa{sv})", "", &options), token,
      static_cast<int>(kScreenshotAnswerTimeout.count()),
      [done = std::move(done), started](Outcome outcome, GVariant* results) {
        ScreenshotAnswer answer;
        if (outcome != Outcome::Granted) {
          const std::chrono::milliseconds after((g_get_monotonic_time() - started) / 1000);
          answer.refusesEveryCapture = RefusesWithoutAsking(outcome, after);
          log::Warning("capture.portal",
                       outcome == Outcome::TimedOut
                           ? "the Screenshot portal did not answer in " +
                                 std::to_string(after.count()) + " ms: its request was closed"
                           : "the Screenshot portal " + std::string(OutcomeText(outcome)) +
                                 " the capture after " + std::to_string(after.count()) + " ms");
          done(std::move(answer));
          return;
        }
        const auto uri = TextResult(results, "uri");
        answer.image = uri ? TakeScreenshotFile(*uri) : std::nullopt;
        if (!answer.image)
          log::Warning("capture.portal", "the Screenshot portal handed back no readable file");
        done(std::move(answer));
      });
}

}  // namespace corvane::linuxdesk::portal
