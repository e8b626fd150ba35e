// The program decodes its own pictures; Qt's image readers must see the same pixels.
#include "assets/pictures.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace nestwright {
namespace {

// The parameter is a picture's name, used both for load_picture() and as the last part of its
// resource path.
class PictureDecoding : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureDecoding, MatchesQtsOwnReader) {
    const QString name = QString::fromLatin1(GetParam());
    const QImage ours = load_picture(name);
    // In the premultiplied format a fully transparent pixel is 0 whatever colour its file holds.
    const QImage qts = QImage(QStringLiteral(":/pictures/") + name)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(qts.isNull());
    // Equal sizes are needed before the loop, which uses one pair of coordinates on both images.
    ASSERT_EQ(ours.size(), qts.size());
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            ASSERT_EQ(ours.pixel(x, y), qts.pixel(x, y)) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, PictureDecoding,
                         ::testing::Values("wall", "ladder", "egg", "seed", "hwall", "sladder",
                                           "lift", "bird", "man", "icon", "banner"));

TEST(PictureDecoding, RefusesWhatIsNoBitmap) {
    EXPECT_TRUE(decode_bmp(QByteArray("BM")).isNull());
    // Long enough for the bitmap headers (14 + 40 bytes), so the wrong signature is met and not
    // just a short input.
    EXPECT_TRUE(decode_bmp(QByteArray(60, 'x')).isNull());
    EXPECT_TRUE(decode_ico(QByteArray(30, '\0')).isNull());
    // A picture cut short after its header.
    QFile whole(QStringLiteral(":/pictures/lift"));
    // Must come before open(); until then the QFile holds only a path.
    init_pictures();
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    EXPECT_TRUE(decode_ico(whole.readAll().left(200)).isNull());
    EXPECT_TRUE(load_picture(QStringLiteral("no such picture")).isNull());
}

} // namespace
} // namespace nestwright
