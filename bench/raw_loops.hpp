#pragma once

#include <cstdint>

namespace strovane::bench {

// The plain system-call loops that do the same work as the kernels, the
// floor any stream-based kernel can reach.
void raw_handling_rounds(const char* file_name, std::uint64_t rounds);
void raw_byte_writes(const char* file_name, std::uint64_t file_bytes, std::uint64_t second_pass_bytes);
// The same writes with the file left open, as the benchmark's write phase
// leaves it: the descriptor, or -1 once a write has failed.
int raw_byte_writes_left_open(const char* file_name, std::uint64_t file_bytes, std::uint64_t second_pass_bytes);
void raw_bulk_read(const char* file_name);
void raw_bulk_write(const char* file_name, const char* data, std::int64_t size);

}  // namespace strovane::bench
