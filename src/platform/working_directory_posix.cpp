#include "platform/working_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace strovane {

char* take_working_directory() { return getcwd(nullptr, 0); }

// A removed directory can still be stood in, and stat finds it, with no
// name left for it.
bool working_directory_is_present() {
    struct stat status {};
    return stat(".", &status) == 0 && status.st_nlink > 0;
}

}  // namespace strovane
