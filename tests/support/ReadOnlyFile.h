#pragma once
// A file made read-only for the length of a test, for root too.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qel::test {

// Makes a file read-only even for root (immutable), and undoes it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
        std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
        set_immutable(true);
    }
    ~ReadOnlyFile() {
        set_immutable(false);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // False when this machine lets the file be written all the same.
    bool holds() const {
        const int fd = ::open(path_.c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        return fd < 0;
    }

private:
    void set_immutable(bool on) const {
        if (::geteuid() != 0) return;
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    std::string path_;
};

}  // namespace qel::test
