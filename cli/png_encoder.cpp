#include "cli/png_encoder.h"

#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <zlib.h>

namespace nestwright::cli {

namespace {

constexpr int kFastestLevel = 1;
constexpr int kWindowBits = 15;   // deflate's largest window, what the zlib header announces
constexpr int kMemoryLevel = 8;   // zlib's default
constexpr char kNoFilter = 0;     // PNG's filter type 0: a row as it is
constexpr int kBytesPerPixel = 3; // 8-bit red, green, blue

void append_u32(std::string& bytes, std::uint32_t value) {
    bytes += static_cast<char>(value >> 24);
    bytes += static_cast<char>(value >> 16);
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value);
}

// A buffer of bytes that are all written before they are read, so not cleared first; it
// grows when a band needs more and keeps its size otherwise.
class Bytes {
  public:
    Bytef* at_least(std::size_t count) {
        if (count > m_size) {
            m_data = std::make_unique_for_overwrite<Bytef[]>(count);
            m_size = count;
        }
        return m_data.get();
    }
    std::size_t size() const { return m_size; }

  private:
    std::unique_ptr<Bytef[]> m_data;
    std::size_t m_size = 0;
};

// The rows as PNG's filtered image data: each row its filter type, then its pixels' bytes.
void filter_rows(Bytef* out, const std::uint32_t* pixels, std::size_t stride, int width, int rows) {
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* pixel = pixels + stride * static_cast<std::size_t>(y);
        *out++ = kNoFilter;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = pixel[x];
            out[0] = static_cast<Bytef>(value >> 16);
            out[1] = static_cast<Bytef>(value >> 8);
            out[2] = static_cast<Bytef>(value);
            out += kBytesPerPixel;
        }
    }
}

} // namespace

// A deflate stream without zlib's header and checksum (the file carries those once, around
// the pieces of every band), reset for each band, and the buffers of the rows and of their
// compressed bytes.
struct PngBandCompressor::State {
    State() {
        if (deflateInit2(&stream, kFastestLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~State() { deflateEnd(&stream); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    z_stream stream{};
    Bytes rows;
    Bytes room;
};

PngBandCompressor::PngBandCompressor() : m_state(std::make_unique<State>()) {}
PngBandCompressor::~PngBandCompressor() = default;

PngBand PngBandCompressor::compress_band(const std::uint32_t* pixels, std::size_t stride, int width,
                                         int rows, bool last) {
    const std::size_t row_size = 1 + kBytesPerPixel * static_cast<std::size_t>(width);
    const std::size_t raw_size = row_size * static_cast<std::size_t>(rows);
    if (raw_size > std::numeric_limits<uInt>::max() / 2) {
        throw std::length_error("a band of rows is too large for the PNG encoder");
    }
    Bytef* const raw = m_state->rows.at_least(raw_size);
    filter_rows(raw, pixels, stride, width, rows);
    PngBand band;
    band.raw_size = raw_size;
    band.adler = static_cast<std::uint32_t>(adler32(1, raw, static_cast<uInt>(raw_size)));

    // All of the rows, ended by the stream's final block when `last`, otherwise by an empty
    // stored block that brings the piece to a whole byte, so that the next piece can follow.
    z_stream& stream = m_state->stream;
    if (deflateReset(&stream) != Z_OK) {
        throw std::runtime_error("the PNG encoder could not start a band of rows");
    }
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    // Room for all of it in one call, as a rule; a piece that needs more takes more calls.
    Bytef* const room =
        m_state->room.at_least(deflateBound(&stream, static_cast<uLong>(raw_size)) + 16);
    stream.next_in = raw;
    stream.avail_in = static_cast<uInt>(raw_size);
    for (;;) {
        stream.next_out = room;
        stream.avail_out = static_cast<uInt>(m_state->room.size());
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR) {
            throw std::runtime_error("the PNG encoder could not compress a band of rows");
        }
        band.deflated.append(reinterpret_cast<const char*>(room),
                             m_state->room.size() - stream.avail_out);
        if (last ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out != 0) {
            return band;
        }
    }
}

PngFile::PngFile(int width, int height) {
    m_bytes.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    append_u32(header, static_cast<std::uint32_t>(width));
    append_u32(header, static_cast<std::uint32_t>(height));
    header += '\x08'; // bits per sample
    header += '\x02'; // colour type: RGB
    header += '\x00'; // compression: deflate
    header += '\x00'; // filter method: the five row filters
    header += '\x00'; // no interlace
    add_chunk("IHDR", header);
}

void PngFile::add(const PngBand& band) {
    std::string data;
    if (m_first_band) {
        // The zlib stream's header: deflate with a 32 KiB window, the fastest level; the
        // two bytes make a multiple of 31, as the format asks.
        data = "\x78\x01";
        m_first_band = false;
    }
    data += band.deflated;
    m_adler = static_cast<std::uint32_t>(
        adler32_combine(m_adler, band.adler, static_cast<z_off_t>(band.raw_size)));
    add_chunk("IDAT", data);
}

std::string PngFile::finish() {
    std::string checksum;
    append_u32(checksum, m_adler);
    add_chunk("IDAT", checksum);
    add_chunk("IEND", {});
    return std::move(m_bytes);
}

void PngFile::add_chunk(const char* type, const std::string& data) {
    append_u32(m_bytes, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = m_bytes.size();
    m_bytes.append(type, 4);
    m_bytes += data;
    const auto* checked = reinterpret_cast<const Bytef*>(m_bytes.data() + type_at);
    append_u32(m_bytes, static_cast<std::uint32_t>(
                            crc32(0, checked, static_cast<uInt>(m_bytes.size() - type_at))));
}

} // namespace nestwright::cli
