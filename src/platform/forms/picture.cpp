/*
 * Holds an image behind a shared pointer to const, so copies of a Picture share the same pixels
 * and cannot alter them. Colours cross between Windows values and Qt here, with -1 standing for
 * transparent. ImageList brings each added picture to one size and format before storing it.
 */
#include "platform/forms/picture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/forms/qtbridge.h"

namespace forms {

Picture::Picture() = default;
Picture::Picture(const QImage& image) : image_(std::make_shared<const QImage>(image)) {}
// Sizes below 1 are raised to 1, since Qt makes a null image from a zero or negative size.
Picture::Picture(int width, int height, int colour)
{
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
    img.fill(toQColour(colour));
    image_ = std::make_shared<const QImage>(std::move(img));
}

Picture::Picture(int width, int height, const std::vector<int>& pixels)
{
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            // Pixels missing from a short vector stay transparent from the fill above, as negative
            // ones do.
            if (i < pixels.size() && pixels[i] >= 0) img.setPixelColor(x, y, toQColour(pixels[i]));
        }
    image_ = std::make_shared<const QImage>(std::move(img));
}

bool Picture::empty() const { return !image_ || image_->isNull(); }
int Picture::width() const { return empty() ? 0 : image_->width(); }
int Picture::height() const { return empty() ? 0 : image_->height(); }

int Picture::pixel(int x, int y) const
{
    if (empty() || !image_->valid(x, y)) return -1;
    const QColor c = image_->pixelColor(x, y);
    // Only full transparency gives -1; a partly transparent pixel reports its colour without the
    // alpha.
    return c.alpha() == 0 ? -1 : fromQColour(c);
}

const QImage& Picture::image() const
{
    // Static, so that the returned reference stays valid for a picture without an image.
    static const QImage none;
    return image_ ? *image_ : none;
}

bool Picture::savePng(const std::string& nativePath) const
{
    if (empty()) return false;
    const QString path = QString::fromUtf8(nativePath.data(), static_cast<qsizetype>(nativePath.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image_->save(path, "PNG");
}

int ImageList::add(const Picture& picture, int transparentColour)
{
    QImage img = picture.image().convertToFormat(QImage::Format_ARGB32);
    // An empty picture still takes a place as a transparent image, so the indexes of later
    // pictures do not shift.
    if (img.isNull()) img = QImage(width_, height_, QImage::Format_ARGB32), img.fill(Qt::transparent);
    // The default scaling picks existing pixels without blending, so the transparent colour can
    // still be matched exactly afterwards.
    if (img.width() != width_ || img.height() != height_) img = img.scaled(width_, height_);
    if (transparentColour >= 0) {
        const QRgb key = toQColour(transparentColour).rgb();
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            // The key is opaque, so the pixel's alpha is forced to 255 for the comparison and the
            // colour alone decides.
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
    }
    pictures_.emplace_back(img);
    return count() - 1;
}

}  // namespace forms
