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

// Every scratch stream buffers this much; reading a file byte by byte costs
// one read call per buffer.
inline constexpr std::int64_t file_stream_buffer_size = 8192;

// What the input and output scratch streams share: the state flags, with the
// meaning the standard streams give them (a stream that has failed ignores
// every later operation until it is cleared or opened anew), the system's
// handle and a buffer that is allocated at the first open and kept, so that
// reopening a stream allocates nothing.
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

protected:
    file_stream() = default;
    ~file_stream() = default;

    // Opens with `system_open`; on success the state is cleared, otherwise
    // the fail flag is set and errno tells why.
    bool open_with(int (*system_open)(const char*, system_file::file_kind), const char* file_name,
                   system_file::file_kind kind);
    // Closes the handle; false when the system refused.
    bool release_handle();

    int handle_ = system_file::no_handle;
    std::unique_ptr<char[]> buffer_;

private:
    unsigned state_ = 0;
};

}  // namespace strovane
