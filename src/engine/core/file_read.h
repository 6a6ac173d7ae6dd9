#pragma once
// Whole-file reads with a cap on the size, checked before reading. Only regular
// files are read: a device or a pipe in a file's place (/dev/zero) never ends.
#include <cstddef>
#include <optional>
#include <string>

namespace qel::files {

// The file's bytes, or null with the reason in *error ("not a regular file",
// "larger than the cap of N bytes", the system's reason for an open or read failure).
std::optional<std::string> read_whole(const std::string& path, std::size_t max_bytes, std::string* error);

}  // namespace qel::files
