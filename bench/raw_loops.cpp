/*
 * Bare system-call sequences against which the stream-based kernels are timed. Each function opens
 * the named file itself and closes it again, except that raw_byte_writes_left_open hands its
 * descriptor to the caller on success. A failed read or write ends its loop early, and only that
 * function reports it.
 */
#include "raw_loops.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace strovane::bench {

void raw_handling_rounds(const char* file_name, std::uint64_t rounds) {
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const int out = open(file_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int in = open(file_name, O_RDONLY);
        close(in);
        close(out);
        // Removing the name makes the next round's open create the file again rather than truncate
        // an existing one.
        unlink(file_name);
    }
}

int raw_byte_writes_left_open(const char* file_name, std::uint64_t file_bytes, std::uint64_t second_pass_bytes) {
    const char byte = 0x0B;
    const int out = open(file_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    for (std::uint64_t index = 0; index < file_bytes; ++index) {
        if (write(out, &byte, 1) != 1) {
            close(out);
            return -1;
        }
    }
    // The second seek alone decides where writing resumes. With 131072 and 65536 bytes, the second
    // pass overwrites offsets 65536 to 131071, so the file does not grow.
    lseek(out, 0, SEEK_SET);
    lseek(out, static_cast<off_t>(second_pass_bytes), SEEK_SET);
    for (std::uint64_t index = 0; index < second_pass_bytes; ++index) {
        if (write(out, &byte, 1) != 1) {
            close(out);
            return -1;
        }
    }
    return out;
}

void raw_byte_writes(const char* file_name, std::uint64_t file_bytes, std::uint64_t second_pass_bytes) {
    const int out = raw_byte_writes_left_open(file_name, file_bytes, second_pass_bytes);
    if (out >= 0) {
        close(out);
    }
}

void raw_bulk_read(const char* file_name) {
    const int in = open(file_name, O_RDONLY);
    const off_t size = lseek(in, 0, SEEK_END);
    lseek(in, 0, SEEK_SET);
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    off_t done = 0;
    // A read may return less than asked, so each one continues at done; zero or an error ends the
    // loop.
    while (done < size) {
        const ssize_t got = read(in, buffer + done, static_cast<std::size_t>(size - done));
        if (got <= 0) {
            break;
        }
        done += got;
    }
    std::free(buffer);
    close(in);
}

void raw_bulk_write(const char* file_name, const char* data, std::int64_t size) {
    const int out = open(file_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t put = write(out, data + done, static_cast<std::size_t>(size - done));
        if (put <= 0) {
            break;
        }
        done += put;
    }
    close(out);
}

}  // namespace strovane::bench
