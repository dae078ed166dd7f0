#pragma once

#include <cstddef>

namespace strovane {

// The state flags of a file stream, with the meaning the standard streams
// give them: a stream that has failed ignores every later operation until it
// is cleared or opened anew.
class stream_state {
public:
    static constexpr unsigned eof_bit = 1;
    static constexpr unsigned fail_bit = 2;
    static constexpr unsigned bad_bit = 4;

    bool good() const noexcept { return state_ == 0; }
    bool eof() const noexcept { return (state_ & eof_bit) != 0; }
    bool fail() const noexcept { return (state_ & (fail_bit | bad_bit)) != 0; }
    bool bad() const noexcept { return (state_ & bad_bit) != 0; }
    unsigned rdstate() const noexcept { return state_; }
    void clear() noexcept { state_ = 0; }
    void setstate(unsigned bits) noexcept { state_ |= bits; }

private:
    unsigned state_ = 0;
};

// Pools hold the streams of all threads side by side; each stream gets cache
// lines of its own (128 bytes covers ARM64 designs with large lines too), so
// one thread's flushes never invalidate the line another thread is using.
inline constexpr std::size_t stream_alignment = 128;

// Every scratch stream buffers this much; reading a file byte by byte costs
// one read call per buffer.
inline constexpr long long file_stream_buffer_size = 8192;

}  // namespace strovane
