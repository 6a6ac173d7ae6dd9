#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace qel::log {
namespace {

struct LogState {
    std::ofstream file;
    Level console_level = Level::Warn;  // the log file keeps everything
    Observer observer;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* level_name(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void write(Level level, const std::string& text) {
    LogState& s = state();
    if (level >= s.console_level) {
        std::cerr << "[" << level_name(level) << "] " << text << '\n';
    }
    if (s.file.is_open()) {
        s.file << "[" << level_name(level) << "] " << text << '\n';
        s.file.flush();
    }
    if (s.observer) s.observer(level, text);
}

void debug(const std::string& text) { write(Level::Debug, text); }
void info(const std::string& text) { write(Level::Info, text); }
void warn(const std::string& text) { write(Level::Warn, text); }
void error(const std::string& text) { write(Level::Error, text); }

void open_file(const std::string& path) {
    LogState& s = state();
    s.file.close();
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) warn("cannot open log file " + path);
}

void close_file() { state().file.close(); }
void set_console_level(Level level) { state().console_level = level; }
void set_observer(Observer observer) { state().observer = std::move(observer); }

}  // namespace qel::log
