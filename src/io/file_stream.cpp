/*
 * Allocates the stream buffer once and decides whether an open may go ahead when the inline check
 * could not.
 */
#include "io/file_stream.hpp"

#include <cerrno>
#include <new>

namespace strovane {

bool file_stream::prepare() {
    if (buffer_ == nullptr) {
        // The nothrow form yields null, which callers turn into a flag.
        buffer_.reset(new (std::nothrow) char[file_stream_buffer_size]);
    }
    return buffer_ != nullptr;
}

bool file_stream::may_open_slowly() {
    if (is_open()) {
        setstate(fail_bit);
        return false;
    }
    if (!prepare()) {
        errno = ENOMEM;
        setstate(fail_bit);
        return false;
    }
    return true;
}

}  // namespace strovane
