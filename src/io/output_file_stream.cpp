#include "io/output_file_stream.hpp"

namespace strovane {

output_file_stream::~output_file_stream() {
    if (is_open()) {
        close();
    }
}

void output_file_stream::open(const char* file_name, system_file::file_kind kind) {
    if (open_with(system_file::open_for_writing, file_name, kind)) {
        used_ = 0;
    }
}

void output_file_stream::close() {
    if (!is_open()) {
        setstate(fail_bit);
        return;
    }
    const bool written = write_out();
    if (!release_handle() || !written) {
        setstate(fail_bit);
    }
}

bool output_file_stream::write_rest(const char* data, std::int64_t size, std::int64_t written) {
    if (written > 0 && system_file::write_all(handle_, data + written, size - written)) {
        return true;
    }
    setstate(bad_bit);
    return false;
}

bool output_file_stream::ready_for_output() {
    if (!good()) {
        setstate(fail_bit);
        return false;
    }
    if (!is_open()) {
        setstate(bad_bit);
        return false;
    }
    return true;
}

output_file_stream& output_file_stream::put_slow(char byte) {
    if (ready_for_output() && (used_ < file_stream_buffer_size || write_out())) {
        buffer_[used_++] = byte;
    }
    return *this;
}

output_file_stream& output_file_stream::write(const char* data, std::int64_t size) {
    if (ready_for_output() && write_out()) {
        write_through(data, size);
    }
    return *this;
}

output_file_stream& output_file_stream::seekp(std::int64_t position) {
    if (fail()) {
        return *this;
    }
    if (!is_open() || !write_out() || system_file::seek(handle_, position, system_file::origin::beginning) < 0) {
        setstate(fail_bit);
    }
    return *this;
}

}  // namespace strovane
