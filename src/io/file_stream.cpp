#include "io/file_stream.hpp"

#include <cerrno>
#include <new>

namespace strovane {

bool file_stream::open_with(int (*system_open)(const char*, system_file::file_kind), const char* file_name,
                            system_file::file_kind kind) {
    if (is_open()) {
        setstate(fail_bit);
        return false;
    }
    if (buffer_ == nullptr) {
        buffer_.reset(new (std::nothrow) char[file_stream_buffer_size]);
        if (buffer_ == nullptr) {
            errno = ENOMEM;
            setstate(fail_bit);
            return false;
        }
    }
    handle_ = system_open(file_name, kind);
    if (handle_ == system_file::no_handle) {
        setstate(fail_bit);
        return false;
    }
    clear();
    return true;
}

bool file_stream::release_handle() {
    const bool closed = system_file::close(handle_) == 0;
    handle_ = system_file::no_handle;
    return closed;
}

}  // namespace strovane
