/*
 * Connects an output stream to a system file handle. Characters gather in the buffer, and a full
 * buffer, a flush or a close sends them on through write_out. The stream class turns a false from
 * the buffer's open or close into the fail flag.
 */
#include "io/results_file.hpp"

#include <cerrno>

namespace strovane {

results_file_buffer::results_file_buffer() { setp(buffer_, buffer_ + buffer_size); }

results_file_buffer::~results_file_buffer() { close(); }

bool results_file_buffer::open(const char* file_name) {
    if (is_open()) {
        return false;
    }
    handle_ = system_file::create_text_for_writing(file_name);
    setp(buffer_, buffer_ + buffer_size);
    return is_open();
}

bool results_file_buffer::close() {
    if (!is_open()) {
        return false;
    }
    // The handle is closed even after a failed write; the write's errno is kept because the close
    // may overwrite it.
    const bool written = write_out();
    const int error = errno;
    const bool closed = system_file::close(handle_) == 0;
    handle_ = system_file::no_handle;
    if (!written) {
        errno = error;
    }
    return written && closed;
}

results_file_buffer::int_type results_file_buffer::overflow(int_type byte) {
    if (!write_out()) {
        return traits_type::eof();
    }
    // write_out has just emptied the buffer, so the byte fits; eof brings no byte to store.
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int results_file_buffer::sync() { return write_out() ? 0 : -1; }

bool results_file_buffer::write_out() {
    if (!is_open()) {
        errno = EBADF;
        return false;
    }
    const char* const start = pbase();
    const std::int64_t size = pptr() - start;
    // Only the pointers are reset, so `start` still reaches the bytes; those of a failed write are
    // not kept for another try.
    setp(buffer_, buffer_ + buffer_size);
    return system_file::write_all(handle_, start, size);
}

void results_file::open(const char* file_name) {
    if (buffer.open(file_name)) {
        clear();
    } else {
        setstate(std::ios::failbit);
    }
}

void results_file::close() {
    if (!buffer.close()) {
        setstate(std::ios::failbit);
    }
}

}  // namespace strovane
