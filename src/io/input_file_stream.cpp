/*
 * Serves single bytes from a buffer refilled by one system read, and block reads from what is left
 * in that buffer and then straight from the file. Both first pass the same readiness check, which
 * also resets the delivered count.
 */
#include "io/input_file_stream.hpp"

#include <cerrno>
#include <cstring>

namespace strovane {

input_file_stream::~input_file_stream() {
    if (is_open()) {
        close();
    }
}

bool input_file_stream::ready_for_input() {
    gcount_ = 0;
    if (!good()) {
        setstate(fail_bit);
        return false;
    }
    if (!is_open()) {
        setstate(bad_bit | fail_bit);
        return false;
    }
    return true;
}

bool input_file_stream::refill() {
    // Emptied before the read, so a failed refill leaves no stale bytes to serve.
    next_ = end_ = 0;
    const std::int64_t got = system_file::read_some(handle_, buffer_.get(), file_stream_buffer_size);
    if (got > 0) {
        end_ = got;
        return true;
    }
    setstate(got == 0 ? eof_bit | fail_bit : bad_bit | fail_bit);
    return false;
}

int input_file_stream::get_slow() {
    if (!ready_for_input() || (next_ == end_ && !refill())) {
        return -1;
    }
    gcount_ = 1;
    // The unsigned cast keeps byte 0xFF as 255, distinct from the -1 for failure.
    return static_cast<unsigned char>(buffer_[next_++]);
}

input_file_stream& input_file_stream::read(char* data, std::int64_t size) {
    if (!ready_for_input()) {
        return *this;
    }
    // With 100 bytes buffered and 300 wanted, 100 are copied and 200 are read directly into the
    // caller's memory.
    const std::int64_t buffered = end_ - next_ < size ? end_ - next_ : size;
    if (buffered > 0) {
        std::memcpy(data, buffer_.get() + next_, static_cast<std::size_t>(buffered));
        next_ += buffered;
    }
    std::int64_t done = buffered;
    while (done < size) {
        const std::int64_t got = system_file::read_some(handle_, data + done, size - done);
        if (got <= 0) {
            setstate(got == 0 ? eof_bit | fail_bit : bad_bit | fail_bit);
            break;
        }
        done += got;
    }
    gcount_ = done;
    return *this;
}

}  // namespace strovane
