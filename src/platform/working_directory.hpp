#pragma once

namespace strovane {

// The absolute current directory as UTF-8, in storage that is never
// released, or null when the platform cannot tell it.
const char* take_working_directory();

}  // namespace strovane
