/*
 * Takes over from the inline output functions when the buffer is full, a write falls short or the
 * stream cannot take output.
 */
#include "io/output_file_stream.hpp"

namespace strovane {

output_file_stream::~output_file_stream() {
    if (is_open()) {
        close();
    }
}

bool output_file_stream::write_rest(const char* data, std::int64_t size, std::int64_t written) {
    if (written > 0 && system_file::write_all(handle_, data + written, size - written)) {
        return true;
    }
    setstate(bad_bit);
    return false;
}

bool output_file_stream::byte_written_again(std::int64_t written) {
    // Only a failed call is tried again, not one that took 0 bytes; the byte is still at the
    // buffer's start.
    if (written < 0 && system_file::write_after_failure(handle_, buffer_.get(), 1) == 1) {
        return true;
    }
    setstate(bad_bit);
    return false;
}

bool output_file_stream::refuse_output() {
    // A stream still good here can only be closed, hence the bad flag.
    setstate(good() ? bad_bit : fail_bit);
    return false;
}

output_file_stream& output_file_stream::put_slow(char byte) {
    if (ready_for_output() && (used_ < file_stream_buffer_size || write_out())) {
        buffer_[used_++] = byte;
    }
    return *this;
}

output_file_stream& output_file_stream::seekp(std::int64_t position) {
    if (fail()) {
        return *this;
    }
    // Buffered bytes belong at the old position, so they go out before the seek.
    if (!is_open() || !write_out() || system_file::seek(handle_, position, system_file::origin::beginning) < 0) {
        setstate(fail_bit);
    }
    return *this;
}

}  // namespace strovane
