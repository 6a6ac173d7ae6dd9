/*
 * Reads a regular file into a string, growing the buffer to at most one byte past the cap. The
 * file is opened first and the checks are made on the descriptor, not the path, so type and size
 * belong to the very file being read. The size from fstat only sets the first buffer; the read
 * loop finds the real end.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qel::files {
namespace {

std::optional<std::string> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> read_whole(const std::string& path, std::size_t max_bytes, std::string* error) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return fail(error, std::string("cannot open the file: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(error, std::string("cannot read the file: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail(error, "not a regular file");
    const auto cap_text = [&] { return "larger than the cap of " + std::to_string(max_bytes) + " bytes"; };
    if (static_cast<unsigned long long>(info.st_size) > max_bytes) return fail(error, cap_text());
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // A file still growing is read up to one byte past the cap, which refuses it.
    for (;;) {
        // A full buffer does not prove the end. With a cap and a size of 10000 it grows to 10001:
        // a read of 0 bytes then accepts the file, and one more byte refuses it.
        if (done == bytes.size()) {
            if (bytes.size() > max_bytes) return fail(error, cap_text());
            bytes.resize(std::min(max_bytes + 1, bytes.size() + 4096));
            if (done == bytes.size()) break;
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(error, std::string("cannot read the file: ") + std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts the unread zero bytes left by the last growth, or by a file that shrank after fstat.
    bytes.resize(done);
    return bytes;
}

}  // namespace qel::files
