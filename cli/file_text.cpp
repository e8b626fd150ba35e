/*
 * Reads files as raw bytes in blocks of 64 KiB, to return them up to a limit, to compare two files
 * or to copy one to a stream. The three public functions share one pattern: open, then fill blocks
 * until one comes back short, which marks the end of the file. A failed open or read puts its
 * reason in the caller's error string.
 */
#include "cli/file_text.h"

#include "core/file_names.h"
#include "core/native_read.h"

#include <algorithm>
#include <array>

namespace nestwright::cli {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
using Block = std::array<char, kBlockSize>;

bool open_file(NativeReadFile& file, const std::string& name, std::string& error) {
    if (!file.open(path_from_name(name))) {
        error = file.error();
        return false;
    }
    return true;
}

// Fills `block` as far as the file goes: fewer bytes than it holds only at the end of the
// file. -1, with `error` set, on a read error.
std::ptrdiff_t fill_block(NativeReadFile& file, Block& block, std::string& error) {
    std::size_t filled = 0;
    while (filled < block.size()) {
        // A read may return less than was asked, so each one continues where the last stopped;
        // callers can then take a short block for the end.
        const std::ptrdiff_t got = file.read(block.data() + filled, block.size() - filled);
        if (got < 0) {
            error = file.error();
            return -1;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<std::ptrdiff_t>(filled);
}

} // namespace

FileText read_file_text(const std::string& name, std::size_t limit) {
    FileText text;
    NativeReadFile file;
    if (!open_file(file, name, text.error)) {
        return text;
    }
    Block block;
    for (;;) {
        const std::ptrdiff_t got = fill_block(file, block, text.error);
        if (got < 0) {
            // Drops the blocks already gathered, so that a failed read leaves no partial text.
            text.bytes.clear();
            return text;
        }
        const auto count = static_cast<std::size_t>(got);
        // The size never exceeds `limit` here, so the subtraction below cannot wrap. With a limit
        // of 100000, a second full block makes 131072, and only 34464 of its bytes are kept.
        if (text.bytes.size() + count > limit) {
            text.bytes.append(block.data(), limit - text.bytes.size());
            text.too_large = true;
            break;
        }
        text.bytes.append(block.data(), count);
        if (count < block.size()) {
            break;
        }
    }
    text.read = true;
    return text;
}

std::optional<bool> same_file_bytes(const std::string& a, const std::string& b,
                                    std::string& error) {
    NativeReadFile file_a;
    NativeReadFile file_b;
    if (!open_file(file_a, a, error) || !open_file(file_b, b, error)) {
        return std::nullopt;
    }
    Block block_a;
    Block block_b;
    for (;;) {
        const std::ptrdiff_t got_a = fill_block(file_a, block_a, error);
        // B is not read once A has failed, so `error` keeps A's reason.
        const std::ptrdiff_t got_b = got_a < 0 ? -1 : fill_block(file_b, block_b, error);
        if (got_a < 0 || got_b < 0) {
            return std::nullopt;
        }
        // Unequal counts mean unequal lengths; only the bytes just read are compared, as a short
        // block leaves older ones behind them.
        if (got_a != got_b ||
            !std::equal(block_a.begin(), block_a.begin() + got_a, block_b.begin())) {
            return false;
        }
        if (static_cast<std::size_t>(got_a) < kBlockSize) {
            return true;
        }
    }
}

bool copy_file_bytes(const std::string& name, std::ostream& out, std::string& error) {
    NativeReadFile file;
    if (!open_file(file, name, error)) {
        return false;
    }
    Block block;
    for (;;) {
        const std::ptrdiff_t got = fill_block(file, block, error);
        if (got < 0) {
            return false;
        }
        out.write(block.data(), got);
        // A file of exactly 65536 bytes takes a second pass, which writes nothing.
        if (static_cast<std::size_t>(got) < kBlockSize) {
            return true;
        }
    }
}

} // namespace nestwright::cli
