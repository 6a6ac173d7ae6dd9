#pragma once
// Debug log with levels: standard error and a log file in the data directory.
#include <functional>
#include <string>
#include <string_view>

namespace qel::log {

enum class Level { Debug, Info, Warn, Error };

void debug(const std::string& text);
void info(const std::string& text);
void warn(const std::string& text);
void error(const std::string& text);
void write(Level level, const std::string& text);

// Outside input quoted in a message: a short prefix ("..." marks the cut),
// control bytes and backslashes escaped, so one line stays one short line.
std::string excerpt(std::string_view text);

// Opens (appends to) the log file; lines before this go to standard error only.
void open_file(const std::string& path);
void close_file();
// Lowest level written to standard error (the file gets everything).
void set_console_level(Level level);

// Every line also goes to the observer, if set (tests read the log this way).
using Observer = std::function<void(Level, const std::string&)>;
void set_observer(Observer observer);

}  // namespace qel::log
