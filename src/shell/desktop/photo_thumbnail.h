// The 80x80 thumbnails of photo rows. A picture that fits is shown from its
// own file; a larger one is scaled down into a temporary "thm*" file in the
// system temporary folder, never beside the backup's file.
#pragma once

#include <string>

#include <QPixmap>

constexpr int kThumbnailSide = 80;

struct Thumbnail {
    std::string file;  // the picture to show (the source or a temporary file); empty: none
    // Where it goes in the 80x80 box: (x, y) to (right, bottom), centred.
    int x = 0, y = 0, right = 0, bottom = 0;
    // The source picture's size.
    int sourceWidth = 0, sourceHeight = 0;

    bool valid() const { return !file.empty(); }
};

// Empty for a file that does not load, a GIF, or a picture too large to
// decode safely. UTF-8 path.
Thumbnail MakeThumbnail(const std::string& path);

// The thumbnail's picture centred on a transparent 80x80 pixmap; null when
// the thumbnail is empty or its file no longer loads.
QPixmap ThumbnailPixmap(const Thumbnail& thumbnail);

// The temporary files MakeThumbnail wrote. They are removed when the process
// exits normally (std::atexit); RemoveAll removes them earlier, e.g. when
// the rows showing them are gone. Thread-safe.
class ThumbnailFiles {
public:
    static void Add(const std::string& file);
    static void RemoveAll();
    static size_t Count();
};
