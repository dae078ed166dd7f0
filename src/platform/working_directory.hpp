#pragma once

namespace strovane {

// The absolute current directory as UTF-8, in storage the caller gives back
// with std::free, or null when the platform cannot tell it (for instance
// because the directory has been removed).
char* take_working_directory();

// False once the current directory has been removed (its files with it).
bool working_directory_is_present();

}  // namespace strovane
