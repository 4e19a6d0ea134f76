#pragma once
// What the document pictures window does, apart from the window: fitting a picture into the view,
// the file types it opens and exports, and the file a stored picture is opened from.
#include <string>
#include <string_view>

class QImage;

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The size at which a picture is shown in the frame: its own size when it fits, else reduced
// keeping its proportions until it does. The view never enlarges.
PictureSize fitPictureSize(int width, int height, int frameWidth, int frameHeight);

// The picture format an exported file is written in, by its extension: "JPEG", "PNG", else "BMP".
const char* exportFormatOf(std::string_view fileName);
// Whether the name's extension is one of a picture; only those are handed to the desktop opener.
bool isPictureFileName(std::string_view fileName);

// The picture drawn at the size, stretched to it; a size below 1 pixel counts as 1.
QImage stretchedPicture(const QImage& picture, int width, int height);
// The picture a quarter turn clockwise: the pixel at (x, y) goes to (H - 1 - y, x), H being the
// height; the result is H wide and W high.
QImage rotatedClockwise(const QImage& picture);
// The picture as the bytes of a picture file of the format ("BMP", "JPEG", "PNG").
std::string pictureFileBytes(const QImage& picture, const char* format);

// Writes the picture to the file (GBK path) in the format of its extension; "数据导出成功" when
// written, "数据导出失败" when not.
std::string exportPictureFile(const QImage& picture, std::string_view path);
