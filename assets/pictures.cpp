#include "assets/pictures.h"

#include <QFile>
#include <QtEndian>
#include <QtGlobal>

// Q_INIT_RESOURCE declares the resource's registration function where it is used, so it
// must stand outside every namespace (an anonymous one included) to find the global symbol.
static void register_asset_resources() {
    Q_INIT_RESOURCE(assets);
}

namespace nestwright {

void init_pictures() {
    register_asset_resources();
}

namespace {

quint32 u32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 u16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

qsizetype row_bytes(int width, int bits) {
    return ((qsizetype(width) * bits + 31) / 32) * 4;
}

// A device-independent bitmap: its header at `at`, its rows bottom-up at `pixels_at`, or
// right after the palette when that is 0. `rows` is the height of the picture itself (an
// icon's header counts its mask as well). `end` receives where the rows end.
QImage decode_dib(const QByteArray& bytes, qsizetype at, int rows, qsizetype pixels_at,
                  qsizetype* end) {
    if (bytes.size() < at + 40) {
        return {};
    }
    const int width = static_cast<int>(u32(bytes, at + 4));
    const int bits = u16(bytes, at + 14);
    const quint32 compression = u32(bytes, at + 16);
    quint32 colours = u32(bytes, at + 32);
    if (width <= 0 || width > 4096 || rows <= 0 || rows > 4096 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
        return {};
    }
    if (bits <= 8 && colours == 0) {
        colours = 1u << bits;
    }
    const qsizetype palette_at = at + u32(bytes, at);
    if (pixels_at == 0) {
        pixels_at = palette_at + qsizetype(bits <= 8 ? colours : 0) * 4;
    }
    const qsizetype stride = row_bytes(width, bits);
    if (colours > 256 || pixels_at < palette_at || bytes.size() < pixels_at + stride * rows) {
        return {};
    }
    QImage image(width, rows, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rows; ++y) {
        const auto* row =
            reinterpret_cast<const uchar*>(bytes.constData()) + pixels_at + stride * (rows - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                continue;
            }
            const int per_byte = 8 / bits;
            const int shift = 8 - bits * (x % per_byte + 1);
            const quint32 index = (row[x / per_byte] >> shift) & ((1u << bits) - 1);
            if (index >= colours) {
                return {};
            }
            const quint32 entry = u32(bytes, palette_at + 4 * index);
            out[x] = qRgb((entry >> 16) & 0xff, (entry >> 8) & 0xff, entry & 0xff);
        }
    }
    *end = pixels_at + stride * rows;
    return image;
}

} // namespace

QImage decode_bmp(const QByteArray& bytes) {
    if (bytes.size() < 54 || !bytes.startsWith("BM")) {
        return {};
    }
    const auto height = static_cast<qint32>(u32(bytes, 22));
    qsizetype end = 0;
    return decode_dib(bytes, 14, height, u32(bytes, 10), &end);
}

QImage decode_ico(const QByteArray& bytes) {
    if (bytes.size() < 22 || u16(bytes, 0) != 0 || u16(bytes, 2) != 1 || u16(bytes, 4) < 1) {
        return {};
    }
    const qsizetype at = u32(bytes, 18);
    if (bytes.size() < at + 40) {
        return {};
    }
    // An icon's header counts the colour rows and the mask rows together.
    const int rows = static_cast<int>(u32(bytes, at + 8)) / 2;
    qsizetype mask_at = 0;
    QImage image = decode_dib(bytes, at, rows, 0, &mask_at);
    if (image.isNull()) {
        return {};
    }
    const qsizetype stride = row_bytes(image.width(), 1);
    if (bytes.size() < mask_at + stride * rows) {
        return {};
    }
    for (int y = 0; y < rows; ++y) {
        const auto* mask =
            reinterpret_cast<const uchar*>(bytes.constData()) + mask_at + stride * (rows - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((mask[x / 8] >> (7 - x % 8)) & 1) {
                out[x] = 0; // transparent
            }
        }
    }
    return image;
}

QImage load_picture(const QString& name) {
    init_pictures();
    QFile file(QStringLiteral(":/pictures/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("BM") ? decode_bmp(bytes) : decode_ico(bytes);
}

} // namespace nestwright
