// What Explorer's Properties and Windows itself read from the two programs:
// the application manifest and the version resource, read back from the
// built .exe files with a reader of the PE format's resource tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "generated/program_version.hpp"

namespace {

using bytes = std::vector<unsigned char>;

// Little-endian read at any offset, aligned or not. Past the end it gives 0 instead of failing, so
// a truncated file turns into a wrong signature, a zero count or an unmatched address, which the
// callers handle as "not found".
std::uint32_t read_u32(const bytes& file, std::size_t at) {
    if (at + 4 > file.size()) {
        return 0;
    }
    // Only the top byte needs the cast: the others fit in an int after their shift, but a byte of
    // 0x80 or more moved by 24 would reach the sign bit.
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

std::uint16_t read_u16(const bytes& file, std::size_t at) {
    return at + 2 > file.size() ? 0 : static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

// The data of the first resource of type `type_id` (its first name, first
// language), or nothing.
std::optional<std::string> resource_of_type(const bytes& file, std::uint32_t type_id) {
    // The DOS header keeps the offset of the PE signature at 0x3C. An empty file yields 0 here,
    // and the signature check then fails.
    const std::uint32_t pe = read_u32(file, 0x3C);
    if (read_u32(file, pe) != 0x00004550) {  // "PE\0\0"
        return std::nullopt;
    }
    const std::size_t coff = pe + 4;
    const std::uint16_t sections = read_u16(file, coff + 2);
    const std::uint16_t optional_size = read_u16(file, coff + 16);
    const std::size_t optional = coff + 20;
    // 0x20B marks the 64-bit optional header, whose wider fields push the data directories 16
    // bytes further on.
    const bool pe32_plus = read_u16(file, optional) == 0x20B;
    // The resource table is the third data directory.
    const std::size_t directories = optional + (pe32_plus ? 112 : 96);
    const std::uint32_t resource_rva = read_u32(file, directories + 2 * 8);

    // Turns an address in the loaded image into a file offset through the 40-byte section headers.
    // For example, with a section at address 0x5000 stored at 0x3200, 0x5010 becomes 0x3210. The
    // raw size bounds the match, because only those bytes exist in the file.
    const auto offset_of = [&](std::uint32_t rva) -> std::optional<std::size_t> {
        for (std::size_t index = 0; index < sections; ++index) {
            const std::size_t section = optional + optional_size + index * 40;
            const std::uint32_t virtual_address = read_u32(file, section + 12);
            const std::uint32_t raw_size = read_u32(file, section + 16);
            if (rva >= virtual_address && rva < virtual_address + raw_size) {
                return read_u32(file, section + 20) + (rva - virtual_address);
            }
        }
        return std::nullopt;
    };
    const std::optional<std::size_t> root = offset_of(resource_rva);
    if (!root) {
        return std::nullopt;
    }
    // Each level: a directory of named then numbered entries; a set high bit
    // leads to the next directory, a clear one to the data entry.
    std::size_t directory = *root;
    // The levels are type, name and language. Only the type is matched; below it the first entry
    // is taken.
    for (int level = 0; level < 3; ++level) {
        const std::size_t entries = read_u16(file, directory + 12) + read_u16(file, directory + 14);
        std::optional<std::uint32_t> next;
        for (std::size_t index = 0; index < entries && !next; ++index) {
            const std::size_t entry = directory + 16 + index * 8;
            if (level > 0 || read_u32(file, entry) == type_id) {
                next = read_u32(file, entry + 4);
            }
        }
        if (!next) {
            return std::nullopt;
        }
        if (level < 2) {
            // Offsets in the tree count from its root, not from the current directory: 0x80000018
            // leads to root + 0x18.
            directory = *root + (*next & 0x7FFFFFFF);
        } else {
            const std::size_t data_entry = *root + *next;
            // Unlike the offsets above, the data entry holds an image address, so it goes through
            // the section lookup again.
            const std::optional<std::size_t> data = offset_of(read_u32(file, data_entry));
            const std::uint32_t size = read_u32(file, data_entry + 4);
            if (!data || *data + size > file.size()) {
                return std::nullopt;
            }
            return std::string(file.begin() + static_cast<std::ptrdiff_t>(*data),
                               file.begin() + static_cast<std::ptrdiff_t>(*data + size));
        }
    }
    return std::nullopt;
}

// The version resource's text is UTF-16; its keys and values here are ASCII.
std::string narrowed(const std::string& utf16) {
    std::string text;
    // NUL units are kept as NUL characters, since version_value relies on them as separators. An
    // odd last byte is dropped.
    for (std::size_t at = 0; at + 1 < utf16.size(); at += 2) {
        const unsigned unit = static_cast<unsigned char>(utf16[at]) | static_cast<unsigned char>(utf16[at + 1]) << 8;
        text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return text;
}

// The value after "Key" in the version's string table.
std::string version_value(const std::string& text, const std::string& key) {
    // Including the terminator keeps a key from matching the start of a longer one.
    std::size_t at = text.find(key + '\0');
    if (at == std::string::npos) {
        return "";
    }
    // Skips the key's terminator and any alignment padding before the value.
    at = text.find_first_not_of('\0', at + key.size());
    const std::size_t end = text.find('\0', at);
    return at == std::string::npos ? "" : text.substr(at, end - at);
}

TEST(WindowsResources, BothProgramsCarryTheirManifestAndVersion) {
    struct program_case {
        const char* file;
        const char* original_name;
    };
    const program_case cases[] = {
        {STROVANE_BINARY, "strovane.exe"},
        {STROVANE_COMPARE_BINARY, "strovane-compare.exe"},
    };
    const std::string version = strovane::program_version;
    for (const program_case& program : cases) {
        SCOPED_TRACE(program.file);
        std::ifstream in(program.file, std::ios::binary);
        const bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that can't be opened also reads as empty, so a wrong path stops the test here.
        ASSERT_FALSE(file.empty());

        // 24 is the resource type of a manifest; 16, further down, is that of version information.
        const std::optional<std::string> manifest = resource_of_type(file, 24);
        ASSERT_TRUE(manifest.has_value()) << "no manifest";
        for (const char* setting :
             {"level=\"asInvoker\"", "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
              "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>",
              "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"}) {
            // The search is for exact text, so different quoting, spacing or attribute order in
            // the manifest fails too.
            EXPECT_NE(manifest->find(setting), std::string::npos) << setting << " not in:\n" << *manifest;
        }

        const std::optional<std::string> version_info = resource_of_type(file, 16);
        ASSERT_TRUE(version_info.has_value()) << "no version resource";
        const std::string text = narrowed(*version_info);
        EXPECT_EQ(version_value(text, "ProductName"), "Strovane");
        EXPECT_EQ(version_value(text, "FileVersion"), version);
        EXPECT_EQ(version_value(text, "ProductVersion"), version);
        EXPECT_EQ(version_value(text, "OriginalFilename"), program.original_name);
        EXPECT_NE(version_value(text, "FileDescription"), "");
        // The fixed part that Windows compares: 2023.3.6.0 as two 32-bit words.
        const std::size_t fixed = version_info->find("\xbd\x04\xef\xfe");
        // The signature 0xFEEF04BD is sought in the original bytes, as narrowing would have
        // replaced it with question marks.
        ASSERT_NE(fixed, std::string::npos);
        const bytes raw(version_info->begin(), version_info->end());
        // The fixed positions need a zero-padded version: 2023.03.06 gives 2023, 3 and 6, so the
        // words compared below are 0x07E70003 and 0x00060000.
        const unsigned major = std::stoul(version.substr(0, 4));
        const unsigned minor = std::stoul(version.substr(5, 2));
        const unsigned patch = std::stoul(version.substr(8, 2));
        EXPECT_EQ(read_u32(raw, fixed + 8), major << 16 | minor);
        EXPECT_EQ(read_u32(raw, fixed + 12), patch << 16);
    }
}

}  // namespace
