#pragma once

#include <cstdint>

#include "io/file_stream.hpp"

namespace strovane {

// A buffered binary output file stream that does no more than the system
// calls its operations imply: put stores a byte, flush hands the buffered
// bytes to the system in one write call, a block write goes to the system in
// one request. The benchmark measures the file system, not a stream library.
// Destroying an open stream writes out what is buffered and closes the file.
class output_file_stream : public file_stream {
public:
    output_file_stream() = default;
    ~output_file_stream();

    // Creates or truncates `file_name` for writing.
    void open(const char* file_name, system_file::file_kind kind = system_file::file_kind::regular_only);
    // Writes out what is buffered and closes; sets the fail flag when either
    // fails or when nothing was open.
    void close();

    // The two calls of the single-byte write loop stay inline: a byte costs
    // its write call and next to nothing else.
    output_file_stream& put(char byte) {
        if (good() && is_open() && used_ < file_stream_buffer_size) [[likely]] {
            buffer_[used_++] = byte;
            return *this;
        }
        return put_slow(byte);
    }

    output_file_stream& flush() {
        if (good() && used_ > 0) {
            write_out();
        }
        return *this;
    }

    output_file_stream& write(const char* data, std::int64_t size);
    output_file_stream& seekp(std::int64_t position);

private:
    output_file_stream& put_slow(char byte);
    // False, with the bad flag, when the stream cannot take output.
    bool ready_for_output();
    // Writes `size` bytes through to the system: one write call when it
    // takes them all, as it does for a flushed byte, and system_file's
    // write_all for the rest. False, with the bad flag, when it refuses.
    bool write_through(const char* data, std::int64_t size) {
        if (size <= 0) {
            return true;
        }
        const std::int64_t written = system_file::write_some(handle_, data, size);
        return written == size || write_rest(data, size, written);
    }

    // Goes on after a first write call that took `written` bytes (or failed).
    bool write_rest(const char* data, std::int64_t size, std::int64_t written);

    // Hands the buffered bytes to the system and empties the buffer.
    bool write_out() {
        const std::int64_t buffered = used_;
        used_ = 0;
        return write_through(buffer_.get(), buffered);
    }

    std::int64_t used_ = 0;
};

}  // namespace strovane
