#pragma once

#include <string>

namespace strovane::test_support {

// Mounts made by a test are private to its process and vanish with it. Each
// returns false, with the reason in `why`, where the system does not let
// this process mount (not root, or a sandbox without the right); the test
// then skips with that message.
bool enter_private_mount_namespace(std::string& why);
bool mount_tmpfs(const std::string& directory, const std::string& size, bool read_only, std::string& why);

// Takes a mount made by `mount_tmpfs` off `directory` again: a directory
// mounted on cannot be removed, so the scratch directory holding it would
// stay behind in the system's temporary folder.
void unmount(const std::string& directory);

}  // namespace strovane::test_support
