#include "io/input_file_stream.hpp"

#include <cerrno>
#include <cstring>

namespace strovane {

input_file_stream::~input_file_stream() {
    if (is_open()) {
        close();
    }
}

void input_file_stream::open(const char* file_name, system_file::file_kind kind) {
    if (open_with(system_file::open_for_reading, file_name, kind)) {
        next_ = end_ = 0;
    }
}

void input_file_stream::close() {
    if (!is_open()) {
        setstate(fail_bit);
        return;
    }
    next_ = end_ = 0;
    if (!release_handle()) {
        setstate(fail_bit);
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
    return static_cast<unsigned char>(buffer_[next_++]);
}

input_file_stream& input_file_stream::seekg(std::int64_t offset, seek_from from) {
    const unsigned kept = rdstate() & ~eof_bit;
    clear();
    setstate(kept);
    if (fail()) {
        return *this;
    }
    next_ = end_ = 0;
    const auto origin = from == seek_from::end ? system_file::origin::end : system_file::origin::beginning;
    if (!is_open() || system_file::seek(handle_, offset, origin) < 0) {
        setstate(fail_bit);
    }
    return *this;
}

std::int64_t input_file_stream::tellg() {
    if (fail() || !is_open()) {
        return -1;
    }
    const std::int64_t position = system_file::seek(handle_, 0, system_file::origin::current);
    return position < 0 ? -1 : position - (end_ - next_);
}

input_file_stream& input_file_stream::read(char* data, std::int64_t size) {
    if (!ready_for_input()) {
        return *this;
    }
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
