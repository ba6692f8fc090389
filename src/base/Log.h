#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::log {

// Failures the shell keeps from the page (by design) still reach an administrator: on standard
// error, and so in the journal when the desktop started the shell. Errors and warnings are
// written unless CORVANE_LOG asks for fewer or more. Never pass a secret (access codes, cookies,
// page texts).
enum class Level { Error, Warning, Info, Debug };

// What is written when nothing was asked for: the faults an administrator must see when
// deploying (console unreachable, commands from another origin, no tray) are warnings.
inline constexpr Level kDefaultThreshold = Level::Warning;

// Where lines go and which levels are on. The default writes to standard error at the default
// threshold; a backend sets the threshold from the environment at start.
struct Sink {
  std::function<void(Level, std::string_view line)> write;
  std::function<std::chrono::steady_clock::time_point()> now;
};
void SetSink(Sink sink);
void SetThreshold(Level lowest);
bool Enabled(Level level);

// Reads CORVANE_LOG's text: "error", "warning", "info" and "debug" turn on that level and every
// level above it; anything else (or nothing) is the default threshold.
Level ThresholdFromText(std::string_view text);

// Whether standard error is the journal's stream: systemd hands a service the stream's
// "device:inode" in JOURNAL_STREAM, and `device` and `inode` are those of standard error now.
// A redirection the service made itself, or a terminal, does not match.
bool IsJournalStream(std::string_view journalStream, std::uint64_t device, std::uint64_t inode);

// With the prefix on, each line starts with its syslog priority ("<3>" error, "<4>" warning,
// "<6>" info, "<7>" debug), which the journal takes as the line's priority and strips, so that
// `journalctl -p warning` finds the line. Off by default: a terminal or file gets plain lines.
void SetPriorityPrefix(bool on);
std::string_view PriorityPrefix(Level level);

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
