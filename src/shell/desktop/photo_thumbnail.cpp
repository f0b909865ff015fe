#include "shell/desktop/photo_thumbnail.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace {

// Backup files are untrusted: a header may claim any size. Pictures beyond
// these are refused before anything is decoded.
constexpr int kAllocationLimitMb = 256;
constexpr qint64 kMaxPixels = qint64(kAllocationLimitMb) * 1024 * 1024 / 4;

struct Picture {
    QImage image;
    QByteArray format;
};

// The decoded picture; a null image for a file that does not load, a GIF,
// and a picture whose size is unknown or too large.
Picture LoadPicture(const QString& path) {
    static const bool limited = (QImageReader::setAllocationLimit(kAllocationLimitMb), true);
    (void)limited;
    Picture picture;
    QImageReader reader(path);
    // Backup files often have no extension, or the wrong one.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format == "gif") return picture;
    const QSize size = reader.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels) return picture;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return picture;
    picture.image = std::move(image);
    picture.format = format;
    return picture;
}

Thumbnail Centred(const std::string& file, int width, int height, const QSize& source) {
    Thumbnail thumbnail;
    thumbnail.file = file;
    thumbnail.x = (kThumbnailSide - width) / 2;
    thumbnail.y = (kThumbnailSide - height) / 2;
    thumbnail.right = thumbnail.x + width;
    thumbnail.bottom = thumbnail.y + height;
    thumbnail.sourceWidth = source.width();
    thumbnail.sourceHeight = source.height();
    return thumbnail;
}

// The longer side becomes 80, the aspect ratio stays.
QSize ScaledSize(const QSize& source) {
    const double ratio = double(source.height()) / double(source.width());
    int width = kThumbnailSide;
    int height = kThumbnailSide;
    if (ratio > 1)
        width = int(kThumbnailSide / ratio);
    else
        height = int(kThumbnailSide * ratio);
    return QSize(std::max(width, 1), std::max(height, 1));
}

// Writes `image` to a new "thm*" file in the temporary folder, in `format`
// when Qt writes it, else as PNG; empty when that fails.
std::string WriteTemporary(const QImage& image, QByteArray format) {
    if (!QImageWriter::supportedImageFormats().contains(format)) format = "png";
    QTemporaryFile file(QDir::tempPath() + "/thmXXXXXX." + QString::fromLatin1(format));
    file.setAutoRemove(false);
    if (!file.open()) return std::string();
    const std::string name = file.fileName().toStdString();
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.remove();
        return std::string();
    }
    file.close();
    ThumbnailFiles::Add(name);
    return name;
}

struct Registry {
    std::mutex mutex;
    std::vector<std::string> files;
    bool removedAtExit = false;
};

Registry& Files() {
    static Registry* registry = new Registry;  // outlives the exit handler
    return *registry;
}

void RemoveAtExit() { ThumbnailFiles::RemoveAll(); }

}  // namespace

Thumbnail MakeThumbnail(const std::string& path) {
    const Picture picture = LoadPicture(QString::fromStdString(path));
    if (picture.image.isNull()) return Thumbnail();
    const QSize source = picture.image.size();
    if (source.width() <= kThumbnailSide && source.height() <= kThumbnailSide)
        return Centred(path, source.width(), source.height(), source);
    const QSize size = ScaledSize(source);
    const QImage scaled = picture.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::string file = WriteTemporary(scaled, picture.format);
    if (file.empty()) return Thumbnail();
    return Centred(file, size.width(), size.height(), source);
}

QPixmap ThumbnailPixmap(const Thumbnail& thumbnail) {
    if (!thumbnail.valid()) return QPixmap();
    const QImage image = LoadPicture(QString::fromStdString(thumbnail.file)).image;
    if (image.isNull()) return QPixmap();
    QPixmap pixmap(kThumbnailSide, kThumbnailSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(thumbnail.x, thumbnail.y, thumbnail.right - thumbnail.x, thumbnail.bottom - thumbnail.y),
                      image);
    painter.end();
    return pixmap;
}

void ThumbnailFiles::Add(const std::string& file) {
    Registry& registry = Files();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.files.push_back(file);
    if (!registry.removedAtExit) {
        registry.removedAtExit = true;
        std::atexit(RemoveAtExit);
    }
}

void ThumbnailFiles::RemoveAll() {
    std::vector<std::string> files;
    {
        Registry& registry = Files();
        std::lock_guard<std::mutex> lock(registry.mutex);
        files.swap(registry.files);
    }
    for (const std::string& file : files) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
}

size_t ThumbnailFiles::Count() {
    Registry& registry = Files();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.files.size();
}
