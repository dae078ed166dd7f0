#include "private_mounts.hpp"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace strovane::test_support {

bool enter_private_mount_namespace(std::string& why) {
    if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("cannot make a mount namespace of its own: ") + std::strerror(errno);
        return false;
    }
    // A new namespace keeps the sharing mode of the mounts it copied, so without this recursive
    // change later mounts could spread back through shared ones.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("cannot make the mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool mount_tmpfs(const std::string& directory, const std::string& size, bool read_only, std::string& why) {
    const std::string options = "size=" + size + ",mode=0755";
    const unsigned long flags = read_only ? MS_RDONLY : 0;
    if (mount("tmpfs", directory.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        why = "cannot mount a tmpfs of " + size + " on " + directory + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void unmount(const std::string& directory) { umount2(directory.c_str(), MNT_DETACH); }

}  // namespace strovane::test_support
