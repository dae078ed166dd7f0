#pragma once

#include <io.h>

#include <cstdint>

namespace strovane::system_file {

// One write call, inline in the caller: a flushed byte costs this call and
// next to nothing around it.
inline std::int64_t write_call(int handle, const char* data, std::int64_t size) noexcept {
    return _write(handle, data, static_cast<unsigned int>(size));
}

}  // namespace strovane::system_file
