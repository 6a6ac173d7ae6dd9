#pragma once
// Checked writes: a write that did not reach the file says so, so no caller
// reports success for a file that is missing, short or torn.
#include <string>
#include <string_view>

namespace qel::files {

// Replaces the file's content with bytes. Empty on success, else why not
// (the file's name and the system's reason).
std::string write_whole(const std::string& path, std::string_view bytes);

// Appends one line (a newline is added) in a single write to an open file
// descriptor; a short write is cut back, so the file never ends in part of a
// line. Empty on success, else the system's reason.
std::string append_line(int fd, std::string_view line);

}  // namespace qel::files
