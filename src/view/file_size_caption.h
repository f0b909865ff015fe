// The captions of file rows: a name followed by its size, and the picture
// size shown after a photo's caption.
#pragma once

#include <cstdint>
#include <string>

// "IMG_1.JPG(2.00 MB)", "a.txt(1.50 KB)", "a.txt(12 B)": 1024-based, the
// decimal point is always '.'.
std::wstring FileSizeCaption(const std::wstring& fileName, uint64_t bytes);

// " 640x480".
std::wstring PictureSizeSuffix(int width, int height);

// The file name inside a caption: everything before its last "("
// ("IMG_1.JPG(2.00 MB)" -> "IMG_1.JPG"); a name without "(" is returned as is.
std::wstring FileNameForOpening(const std::wstring& shownName);
