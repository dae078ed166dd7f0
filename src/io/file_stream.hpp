#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/system_file.hpp"

namespace strovane {

// Pools hold the streams of all threads side by side; each stream gets cache
// lines of its own (128 bytes covers ARM64 designs with large lines too), so
// one thread's flushes never invalidate the line another thread is using.
inline constexpr std::size_t stream_alignment = 128;

// Makes the compiler hold `value` in a register at this point, so that a
// read nobody looks at is still made (GCC and Clang, every target).
inline void keep_in_register(char value) noexcept { __asm__ volatile("" : : "r"(value)); }

// Every scratch stream buffers this much; reading a file byte by byte costs
// one read call per buffer.
inline constexpr std::int64_t file_stream_buffer_size = 8192;

// What the input and output scratch streams share: the state flags, with the
// meaning the standard streams give them (a stream that has failed ignores
// every later operation until it is cleared or opened anew), the system's
// handle and a buffer that is allocated before any clock is read
// (`prepare`, called as the run is made) and kept, so that no open in a
// timed span allocates. A stream not prepared allocates at its first open.
class alignas(stream_alignment) file_stream {
public:
    static constexpr unsigned eof_bit = 1;
    static constexpr unsigned fail_bit = 2;
    static constexpr unsigned bad_bit = 4;

    file_stream(const file_stream&) = delete;
    file_stream& operator=(const file_stream&) = delete;

    bool good() const noexcept { return state_ == 0; }
    bool eof() const noexcept { return (state_ & eof_bit) != 0; }
    bool fail() const noexcept { return (state_ & (fail_bit | bad_bit)) != 0; }
    bool bad() const noexcept { return (state_ & bad_bit) != 0; }
    unsigned rdstate() const noexcept { return state_; }
    void clear() noexcept { state_ = 0; }
    void setstate(unsigned bits) noexcept { state_ |= bits; }

    bool is_open() const noexcept { return handle_ != system_file::no_handle; }

    // Allocates the buffer now; false when there is no memory for it.
    bool prepare();

protected:
    file_stream() = default;
    ~file_stream() = default;

    // Whether an open may go ahead: the stream is closed and has its
    // buffer. Otherwise the fail flag is set (ENOMEM in errno when the
    // buffer could not be had).
    bool may_open() {
        if (!is_open() && buffer_ != nullptr) [[likely]] {
            return true;
        }
        return may_open_slowly();
    }
    // Takes the system's handle from an open; on success the state is
    // cleared, otherwise the fail flag is set and errno tells why.
    bool take_handle(int handle) noexcept {
        handle_ = handle;
        if (handle == system_file::no_handle) [[unlikely]] {
            setstate(fail_bit);
            return false;
        }
        clear();
        return true;
    }
    // Closes the handle; false when the system refused.
    bool release_handle() noexcept {
        const bool closed = system_file::close(handle_) == 0;
        handle_ = system_file::no_handle;
        return closed;
    }

    int handle_ = system_file::no_handle;
    std::unique_ptr<char[]> buffer_;

private:
    bool may_open_slowly();

    unsigned state_ = 0;
};

}  // namespace strovane
