#pragma once
// A picture (an image in memory) and the image list that pictures in hypertext and grids refer to.
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace forms {

class Picture {
public:
    Picture();
    explicit Picture(const QImage& image);
    // A picture of the given size filled with one Windows colour.
    Picture(int width, int height, int colour);
    // A picture from its pixels, row by row, as Windows colours; -1 is transparent.
    Picture(int width, int height, const std::vector<int>& pixels);
    bool empty() const;
    int width() const;
    int height() const;
    // Windows colour of one pixel, -1 outside the picture or where it is transparent.
    int pixel(int x, int y) const;
    const QImage& image() const;
    bool savePng(const std::string& nativePath) const;

private:
    std::shared_ptr<const QImage> image_;
};

class ImageList {
public:
    ImageList() = default;
    ImageList(int width, int height) : width_(width), height_(height) {}
    int imageWidth() const { return width_; }
    int imageHeight() const { return height_; }
    // Adds the picture (scaled to the list's size when it differs); pixels of the transparent
    // Windows colour (-1: none) are not drawn. Returns its index.
    int add(const Picture& picture, int transparentColour = -1);
    int count() const { return static_cast<int>(pictures_.size()); }
    const Picture& at(int index) const { return pictures_.at(static_cast<std::size_t>(index)); }

private:
    int width_ = 16;
    int height_ = 16;
    std::vector<Picture> pictures_;
};

}  // namespace forms
