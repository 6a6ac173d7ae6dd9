/*
 * Sends a message to up to three places: standard error if its level is high enough, the log file
 * if one is open, and the observer if one is set. The level helpers all go through write, which
 * consults one shared state. That state is created on first use, so logging works before any setup
 * call.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "engine/core/file_write.h"

namespace qel::log {
namespace {

struct LogState {
    int file = -1;
    std::string file_path;
    bool file_failed = false;  // reported once; later lines are dropped quietly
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
    // Relies on the enum running from least to most severe: at Warn, Debug and Info stay off the
    // console but still reach the file and the observer.
    if (level >= s.console_level) {
        std::cerr << "[" << level_name(level) << "] " << text << '\n';
    }
    if (s.file >= 0) {
        const std::string problem = files::append_line(s.file, std::string("[") + level_name(level) + "] " + text);
        if (!problem.empty() && !s.file_failed) {
            s.file_failed = true;
            // Goes straight to standard error, because error() would come back here and write to
            // the failing file again.
            std::cerr << "[error] cannot write log file " << s.file_path << ": " << problem << '\n';
        }
    }
    if (s.observer) s.observer(level, text);
}

void debug(const std::string& text) { write(Level::Debug, text); }
void info(const std::string& text) { write(Level::Info, text); }
void warn(const std::string& text) { write(Level::Warn, text); }
void error(const std::string& text) { write(Level::Error, text); }

void open_file(const std::string& path) {
    close_file();
    LogState& s = state();
    s.file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    s.file_path = path;
    s.file_failed = false;
    // The descriptor is negative here, so this warning skips the file and reaches only the console
    // and the observer.
    if (s.file < 0) warn("cannot open log file " + path + ": " + std::strerror(errno));
}

void close_file() {
    LogState& s = state();
    if (s.file >= 0) ::close(s.file);
    // Marks the file as closed, so write skips it and a second close does nothing; the system may
    // give the old number to another file.
    s.file = -1;
}

std::string excerpt(std::string_view text) {
    // Counts input bytes, not output: 40 control bytes grow to 160 characters before the "..." is
    // added.
    constexpr std::size_t kMax = 40;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        // Where char is signed, bytes above 0x7f would be negative without this cast and be
        // escaped as control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMax) out += "...";
    return out;
}

void set_console_level(Level level) { state().console_level = level; }
void set_observer(Observer observer) { state().observer = std::move(observer); }

}  // namespace qel::log
