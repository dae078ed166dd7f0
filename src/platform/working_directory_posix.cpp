#include "platform/working_directory.hpp"

#include <unistd.h>

namespace strovane {

char* take_working_directory() { return getcwd(nullptr, 0); }

}  // namespace strovane
