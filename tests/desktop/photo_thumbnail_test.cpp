// Thumbnails of real picture files written here with Qt's own writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "shell/desktop/photo_thumbnail.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class PhotoThumbnail : public ::testing::Test {
protected:
    void TearDown() override { ThumbnailFiles::RemoveAll(); }

    std::string Picture(const std::string& name, int width, int height, const char* format) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const std::string path = folder_.Sub(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
        return path;
    }
    std::string Bytes(const std::string& name, const std::string& bytes) const {
        const std::string path = folder_.Sub(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder folder_;
};

struct SizeCase {
    const char* name;
    int width, height;
    const char* format;
    bool scaled;  // else the source file is shown as it is
    int x, y, right, bottom;
};

TEST_F(PhotoThumbnail, PicturesAreCentredInTheBoxAndOnlyLargerOnesScaledIntoTemporaryFiles) {
    const SizeCase cases[] = {
        {"small.png", 40, 20, "PNG", false, 20, 30, 60, 50},
        {"exact.png", 80, 80, "PNG", false, 0, 0, 80, 80},
        {"wide.jpg", 160, 80, "JPEG", true, 0, 20, 80, 60},
        {"tall.png", 50, 200, "PNG", true, 30, 0, 50, 80},
        {"square.bmp", 81, 81, "BMP", true, 0, 0, 80, 80},
        {"third.png", 300, 100, "PNG", true, 0, 27, 80, 53},  // 26.67 high, truncated
        {"needle.png", 1, 1000, "PNG", true, 39, 0, 40, 80},  // 0.08 wide, at least 1
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = Picture(c.name, c.width, c.height, c.format);
        const Thumbnail thumbnail = MakeThumbnail(source);
        ASSERT_TRUE(thumbnail.valid());
        EXPECT_EQ((std::vector<int>{thumbnail.x, thumbnail.y, thumbnail.right, thumbnail.bottom}),
                  (std::vector<int>{c.x, c.y, c.right, c.bottom}));
        EXPECT_EQ(thumbnail.sourceWidth, c.width);
        EXPECT_EQ(thumbnail.sourceHeight, c.height);
        if (!c.scaled) {
            EXPECT_EQ(thumbnail.file, source);
        } else {
            const QFileInfo file(QString::fromStdString(thumbnail.file));
            EXPECT_TRUE(file.fileName().startsWith("thm")) << thumbnail.file;
            EXPECT_EQ(file.absoluteDir().canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
            QImageReader written(file.absoluteFilePath());
            written.setDecideFormatFromContent(true);
            EXPECT_EQ(written.format(), QByteArray(c.format).toLower());
            EXPECT_EQ(written.size(), QSize(c.right - c.x, c.bottom - c.y));
        }
        const QImage shown = ThumbnailPixmap(thumbnail).toImage();
        ASSERT_EQ(shown.size(), QSize(kThumbnailSide, kThumbnailSide));
        const QColor middle = shown.pixelColor((c.x + c.right) / 2, (c.y + c.bottom) / 2);
        EXPECT_GT(middle.red(), 200);
        EXPECT_LT(middle.green(), 60);
        EXPECT_EQ(shown.pixelColor(0, 0).alpha() == 0, c.x > 0 || c.y > 0);
    }
    // Nothing was written beside the sources.
    size_t besideSources = 0;
    for (const auto& entry : fs::directory_iterator(folder_.path())) besideSources += entry.is_regular_file();
    EXPECT_EQ(besideSources, std::size(cases));
}

TEST_F(PhotoThumbnail, FilesThatDoNotLoadAndGifsGetNone) {
    // The smallest GIF, 1x1, under a PNG's name: the content decides.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                          "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          43);
    const std::string png = Read(Picture("whole.png", 160, 80, "PNG"));
    // A BMP whose header claims 60000x60000 pixels (over 13 GB decoded).
    std::string huge = Read(Picture("huge.bmp", 1, 1, "BMP"));
    ASSERT_GT(huge.size(), 26u);
    for (const size_t offset : {18, 22}) huge.replace(offset, 4, std::string("\x60\xea\x00\x00", 4));

    const std::pair<const char*, std::string> cases[] = {
        {"animation.png", gif},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"garbage.jpg", std::string(4096, '\xd8')},
        {"empty.jpg", std::string()},
        {"huge.bmp", huge},
    };
    ASSERT_TRUE(QImageReader(QString::fromStdString(Bytes("check.gif", gif))).canRead());
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MakeThumbnail(Bytes(name, bytes)).valid());
    }
    EXPECT_FALSE(MakeThumbnail(folder_.Sub("missing.jpg")).valid());
    EXPECT_TRUE(ThumbnailPixmap(Thumbnail()).isNull());
    EXPECT_EQ(ThumbnailFiles::Count(), 0u);
}

TEST_F(PhotoThumbnail, TemporaryFilesAreRemovedTogether) {
    const Thumbnail first = MakeThumbnail(Picture("a.png", 200, 100, "PNG"));
    const Thumbnail second = MakeThumbnail(Picture("b.jpg", 100, 200, "JPEG"));
    ASSERT_TRUE(first.valid() && second.valid());
    EXPECT_NE(first.file, second.file);
    EXPECT_EQ(ThumbnailFiles::Count(), 2u);
    ThumbnailFiles::RemoveAll();
    EXPECT_FALSE(fs::exists(first.file));
    EXPECT_FALSE(fs::exists(second.file));
    EXPECT_EQ(ThumbnailFiles::Count(), 0u);
    EXPECT_TRUE(fs::exists(folder_.Sub("a.png")));
}

}  // namespace
