#include "platform/working_directory.hpp"

#include <unistd.h>

namespace strovane {

const char* take_working_directory() { return getcwd(nullptr, 0); }

}  // namespace strovane
