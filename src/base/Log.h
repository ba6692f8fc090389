#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::log {

// Failures the shell keeps from the page (by design) still reach an administrator: on standard
// error, and so in the journal when the desktop started the shell. Errors are always written;
// the rest only with CORVANE_LOG=debug. Never pass a secret (access codes, cookies, page texts).
enum class Level { Error, Warning, Info, Debug };

// Where lines go and which levels are on. The default writes to standard error with errors
// only; a backend sets the threshold from the environment at start.
struct Sink {
  std::function<void(Level, std::string_view line)> write;
  std::function<std::chrono::steady_clock::time_point()> now;
};
void SetSink(Sink sink);
void SetThreshold(Level lowest);
bool Enabled(Level level);

// Reads CORVANE_LOG's text: "debug" turns on every level, "info" and "warning" what they name;
// anything else (or nothing) leaves errors only.
Level ThresholdFromText(std::string_view text);

// Writes one line for `kind` (a short stable key such as "tray.balloon"): the first time at
// once, then at most one line per `kind` every 10 s, each saying how many were held back.
void Write(Level level, std::string_view kind, std::string_view message);

// The first line of a kind only, for choices made once (which idle source was picked).
void Once(Level level, std::string_view kind, std::string_view message);

inline void Error(std::string_view kind, std::string_view message) {
  Write(Level::Error, kind, message);
}
inline void Warning(std::string_view kind, std::string_view message) {
  Write(Level::Warning, kind, message);
}
inline void Info(std::string_view kind, std::string_view message) {
  Write(Level::Info, kind, message);
}
inline void Debug(std::string_view kind, std::string_view message) {
  Write(Level::Debug, kind, message);
}

// A failure that a guarded step or a trap dropped, at Debug: one kind per description, so
// different failures are each seen and repeats of one are held back. Never throws.
void Dropped(std::string_view description) noexcept;

}  // namespace corvane::log
