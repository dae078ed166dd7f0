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
    void open(const char* file_name, system_file::file_kind kind = system_file::file_kind::regular_only) {
        if (may_open() && take_handle(system_file::open_for_writing(file_name, kind))) {
            used_ = 0;
        }
    }
    // Writes out what is buffered and closes; sets the fail flag when either
    // fails or when nothing was open.
    void close() {
        if (!is_open()) [[unlikely]] {
            setstate(fail_bit);
            return;
        }
        const bool written = write_out();
        if (!release_handle() || !written) [[unlikely]] {
            setstate(fail_bit);
        }
    }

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

    // `count` one-byte writes of `byte`, each a write call of its own, as
    // put and flush in turn make them on a sound stream with nothing
    // buffered, without their checks around every byte. Stops after the
    // first that fails, leaving the stream as put and flush would (bad, the
    // system's reason in errno). Returns how many were made, the failed one
    // included; 0 when the stream is not fit for them (put and flush then
    // fail and say why).
    std::uint64_t put_flushed(char byte, std::uint64_t count) {
        if (!good() || !is_open() || used_ != 0) [[unlikely]] {
            return 0;
        }
        buffer_[0] = byte;
        const char* const data = buffer_.get();
        for (std::uint64_t made = 0; made < count; ++made) {
            const std::int64_t written = system_file::write_call(handle_, data, 1);
            if (written != 1) [[unlikely]] {
                if (!byte_written_again(written)) {
                    return made + 1;
                }
            }
        }
        return count;
    }

    // What is buffered, then `size` bytes in one request.
    output_file_stream& write(const char* data, std::int64_t size) {
        if (ready_for_output() && write_out()) {
            write_through(data, size);
        }
        return *this;
    }
    output_file_stream& seekp(std::int64_t position);

private:
    output_file_stream& put_slow(char byte);
    // False, with the bad flag, when the stream cannot take output.
    bool ready_for_output() {
        if (good() && is_open()) [[likely]] {
            return true;
        }
        return refuse_output();
    }
    // Sets the flag that says why the stream cannot take output; false.
    bool refuse_output();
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

    // After a one-byte write call of put_flushed that took `written` (0, or
    // -1 for a failure): tries again while a signal interrupted it, as
    // write_some does. True when the byte went after all; false, with the
    // bad flag, when it did not.
    bool byte_written_again(std::int64_t written);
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
