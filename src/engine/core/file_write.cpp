/*
 * Writes through raw POSIX calls and turns the outcome into text: an empty string for success, the
 * reason for failure. A whole file goes through a loop that finishes short writes, while a line
 * gets one write and is cut back if only part of it lands. The first error is kept in err, because
 * later system calls may overwrite errno.
 */
#include "engine/core/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qel::files {
namespace {

std::string reason(int err) { return std::strerror(err); }

// Writes until done or an error; returns the bytes written.
std::size_t write_all(int fd, std::string_view bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A count of 0 sets no errno, so it is reported as a full disk; without the break the
            // loop could spin forever.
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

std::string write_whole(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + path + ": " + reason(errno);
    int err = 0;
    write_all(fd, bytes, err);
    // Some file systems report a lost write only at close.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return "cannot write " + path + ": " + reason(err);
    return {};
}

std::string append_line(int fd, std::string_view line) {
    std::string whole(line);
    whole += '\n';
    struct stat before {};
    // Only a regular file has a size to go back to; for a pipe or terminal no cut is tried.
    const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    int err = 0;
    ssize_t n;
    do {
        n = ::write(fd, whole.data(), whole.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(whole.size())) return {};
    err = n < 0 ? errno : ENOSPC;
    // Say the file holds 100 bytes and the line is "abc": if 2 of the 4 bytes land, the file is
    // cut back to 100 and the reason is ENOSPC.
    if (n > 0 && sized && ::ftruncate(fd, before.st_size) != 0) return reason(err) + "; a part line is left: " + reason(errno);
    return reason(err);
}

}  // namespace qel::files
