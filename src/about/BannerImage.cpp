#include "about/BannerImage.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <span>

namespace zalindo {

QImage ToQImage(const DecodedImage& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    const auto stride = static_cast<std::size_t>(picture.width) * 3;
    if (picture.rgb.size() != stride * static_cast<std::size_t>(picture.height))
        return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // QImage pads each line to four bytes, so the rows are copied one by one.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.rgb.data() + stride * static_cast<std::size_t>(y),
                    stride);
    return image;
}

QImage LoadBannerImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read one byte past the limit rather than trusting size(), which a device may not know.
    const QByteArray bytes = file.read(MaxBannerFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > MaxBannerFileBytes)
        return {};
    const std::span<const std::uint8_t> data(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
    const std::optional<DecodedImage> picture = DecodeJpeg(data);
    return picture ? ToQImage(*picture) : QImage();
}

} // namespace zalindo
