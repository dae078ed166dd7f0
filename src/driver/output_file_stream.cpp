/*
 * Collects single bytes in a buffer and hands them to the system before a byte that no longer
 * fits, before a block write or a seek, and at close. Failures are kept as state flags, which turn
 * later writes away. A successful open clears them, so one object can serve many files in turn.
 */
#include "driver/output_file_stream.hpp"

#include <cerrno>
#include <new>

namespace strovane {

output_file_stream::~output_file_stream() {
    if (is_open()) {
        close();
    }
}

void output_file_stream::open(const char* file_name) {
    if (is_open()) {
        setstate(fail_bit);
        return;
    }
    if (buffer_ == nullptr) {
        buffer_.reset(new (std::nothrow) char[file_stream_buffer_size]);
        if (buffer_ == nullptr) {
            errno = ENOMEM;
            setstate(fail_bit);
            return;
        }
    }
    handle_ = system_file::open_for_writing(file_name);
    if (handle_ == system_file::no_handle) {
        setstate(fail_bit);
        return;
    }
    used_ = 0;
    clear();
}

void output_file_stream::close() {
    if (!is_open()) {
        setstate(fail_bit);
        return;
    }
    bool closed = write_out();
    // The system's close comes first in the condition, so the handle is released even when the
    // last bytes could not be written.
    closed = system_file::close(handle_) == 0 && closed;
    handle_ = system_file::no_handle;
    used_ = 0;
    if (!closed) {
        setstate(fail_bit);
    }
}

bool output_file_stream::write_out() {
    std::int64_t done = 0;
    // A write call may take only a part: if 5000 of 8192 bytes go, the next pass offers the other
    // 3192.
    while (done < used_) {
        const std::int64_t written = system_file::write_some(handle_, buffer_.get() + done, used_ - done);
        if (written <= 0) {
            // The unwritten bytes are dropped, so a later close does not try them again.
            used_ = 0;
            setstate(bad_bit);
            return false;
        }
        done += written;
    }
    used_ = 0;
    return true;
}

output_file_stream& output_file_stream::put_slow(char byte) {
    if (!good()) {
        setstate(fail_bit);
        return *this;
    }
    if (!is_open()) {
        setstate(bad_bit);
        return *this;
    }
    // A full buffer waits for the next byte: the 8193rd put writes out 8192 bytes, then stores its
    // own.
    if (used_ == file_stream_buffer_size && !write_out()) {
        return *this;
    }
    buffer_[used_++] = byte;
    return *this;
}

output_file_stream& output_file_stream::write(const char* data, std::int64_t size) {
    if (!good()) {
        setstate(fail_bit);
        return *this;
    }
    if (!is_open()) {
        setstate(bad_bit);
        return *this;
    }
    // Bytes put earlier must reach the file before this block, which bypasses the buffer.
    if (used_ > 0 && !write_out()) {
        return *this;
    }
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t written = system_file::write_some(handle_, data + done, size - done);
        if (written <= 0) {
            setstate(bad_bit);
            break;
        }
        done += written;
    }
    return *this;
}

output_file_stream& output_file_stream::seekp(std::int64_t position) {
    if (fail()) {
        return *this;
    }
    if (!is_open() || (used_ > 0 && !write_out()) ||
        system_file::seek(handle_, position, system_file::origin::beginning) < 0) {
        setstate(fail_bit);
    }
    return *this;
}

}  // namespace strovane
