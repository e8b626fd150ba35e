// The PNG pictures of render: 8-bit RGB, deflated at zlib's fastest level, in bands of rows
// that can be compressed in any order and on any thread and are then joined into one file.
//
// A contact sheet of 1000 levels is 840 x 57,758 pixels. A general PNG writer at its default
// level spends most of a render on it: it tries each of PNG's five row filters on every row
// and deflates at level 6. These pictures are mostly flat ground and repeated tile pictures,
// which deflate's matches find without any filter, so rows are stored unfiltered and deflated
// at level 1: the file is a fifth larger than the default level's and made several times
// faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace nestwright::cli {

// One band of rows, compressed: a piece of one deflate stream that the next band's piece
// continues, so that bands compressed apart join into one picture.
struct PngBand {
    std::string deflated;     // whole deflate blocks; the last band's piece ends the stream
    std::uint32_t adler = 1;  // the Adler-32 checksum of the band's filtered rows
    std::size_t raw_size = 0; // how many bytes those rows are
};

// Compresses bands of rows, one after another, keeping its buffers and its deflate state
// from one band to the next: a thread that compresses many bands allocates once.
class PngBandCompressor {
  public:
    PngBandCompressor();
    ~PngBandCompressor();
    PngBandCompressor(const PngBandCompressor&) = delete;
    PngBandCompressor& operator=(const PngBandCompressor&) = delete;

    // Compresses `rows` rows of `width` pixels, each pixel a 32-bit 0xAARRGGBB value (alpha
    // is left out), `stride` pixels from the start of one row to the start of the next.
    // `last` says whether the band ends the picture. Throws std::bad_alloc when memory runs
    // out.
    PngBand compress_band(const std::uint32_t* pixels, std::size_t stride, int width, int rows,
                          bool last);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Joins the bands of a picture of `width` x `height` pixels, top band first, into a PNG
// file: the signature, the header chunk, one data chunk per band, the end chunk.
class PngFile {
  public:
    PngFile(int width, int height);
    void add(const PngBand& band);
    // The file; the bands added must have held `height` rows, the last one marked `last`.
    std::string finish();

  private:
    void add_chunk(const char* type, const std::string& data);

    std::string m_bytes;
    std::uint32_t m_adler = 1;
    bool m_first_band = true;
};

} // namespace nestwright::cli
