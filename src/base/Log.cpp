#include "base/Log.h"
#include "base/LogForTests.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>

namespace corvane::log {
namespace {

constexpr std::chrono::seconds kRepeatInterval{10};

struct Repeats {
  bool written = false;
  std::chrono::steady_clock::time_point lastWritten{};
  unsigned long heldBack = 0;
};

// Each level of a kind is held back on its own: warnings of a kind never hold back its error
// (a web process that keeps crashing, then the console given up).
struct KindState {
  std::array<Repeats, 4> levels;
  Repeats& At(Level level) { return levels[static_cast<std::size_t>(level)]; }
};

// The log may be written from the engine's or the keyboard's threads too.
struct State {
  std::mutex mutex;
  Sink sink;
  Level threshold = kDefaultThreshold;
  bool priorityPrefix = false;
  std::map<std::string, KindState, std::less<>> kinds;
};

State& Shared() {
  static State state;
  return state;
}

const char* LevelName(Level level) {
  switch (level) {
    case Level::Error:
      return "error";
    case Level::Warning:
      return "warning";
    case Level::Info:
      return "info";
    case Level::Debug:
      return "debug";
  }
  return "?";
}

void WriteToStandardError(Level, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

std::chrono::steady_clock::time_point Now(const State& state) {
  return state.sink.now ? state.sink.now() : std::chrono::steady_clock::now();
}

void Emit(State& state, Level level, std::string_view kind, std::string_view message,
          unsigned long heldBack) {
  std::string line;
  if (state.priorityPrefix) line += PriorityPrefix(level);
  line += "corvane: ";
  line += LevelName(level);
  line += ": ";
  line += kind;
  line += ": ";
  line += message;
  if (heldBack > 0) line += " (" + std::to_string(heldBack) + " more like it held back)";
  if (state.sink.write)
    state.sink.write(level, line);
  else
    WriteToStandardError(level, line);
}

}  // namespace

void SetSink(Sink sink) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
}

void SetThreshold(Level lowest) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.threshold = lowest;
}

bool Enabled(Level level) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return level <= state.threshold;
}

Level ThresholdFromText(std::string_view text) {
  if (text == "debug") return Level::Debug;
  if (text == "info") return Level::Info;
  if (text == "warning") return Level::Warning;
  if (text == "error") return Level::Error;
  return kDefaultThreshold;
}

bool IsJournalStream(std::string_view journalStream, std::uint64_t device, std::uint64_t inode) {
  // Two decimal numbers and nothing else; from_chars takes no sign, blank or "0x".
  const auto number = [](std::string_view text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
  };
  const std::size_t colon = journalStream.find(':');
  if (colon == std::string_view::npos) return false;
  std::uint64_t streamDevice = 0, streamInode = 0;
  return number(journalStream.substr(0, colon), streamDevice) &&
         number(journalStream.substr(colon + 1), streamInode) && streamDevice == device &&
         streamInode == inode;
}

void SetPriorityPrefix(bool on) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.priorityPrefix = on;
}

std::string_view PriorityPrefix(Level level) {
  switch (level) {
    case Level::Error:
      return "<3>";
    case Level::Warning:
      return "<4>";
    case Level::Info:
      return "<6>";
    case Level::Debug:
      return "<7>";
  }
  return "";
}

void Write(Level level, std::string_view kind, std::string_view message) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  if (level > state.threshold) return;
  const auto now = Now(state);
  auto found = state.kinds.find(kind);
  if (found == state.kinds.end()) found = state.kinds.emplace(std::string(kind), KindState{}).first;
  Repeats& seen = found->second.At(level);
  if (!seen.written) {
    seen = {true, now, 0};
    Emit(state, level, kind, message, 0);
    return;
  }
  if (now - seen.lastWritten < kRepeatInterval) {
    ++seen.heldBack;
    return;
  }
  Emit(state, level, kind, message, seen.heldBack);
  seen.lastWritten = now;
  seen.heldBack = 0;
}

void Dropped(std::string_view description) noexcept {
  try {
    if (!Enabled(Level::Debug)) return;
    Write(Level::Debug, "dropped: " + std::string(description), "skipped, as the shell does");
  } catch (...) {
    // Logging must never turn a dropped failure into a new one.
  }
}

void Once(Level level, std::string_view kind, std::string_view message) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  if (level > state.threshold) return;
  if (state.kinds.find(kind) != state.kinds.end()) return;
  state.kinds.emplace(std::string(kind), KindState{}).first->second.At(level) = {true, Now(state),
                                                                                 0};
  Emit(state, level, kind, message, 0);
}

// The test seam of LogForTests.h: it clears the log's private state.
void ResetForTests() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.kinds.clear();
  state.sink = {};
  state.threshold = kDefaultThreshold;
  state.priorityPrefix = false;
}

}  // namespace corvane::log
