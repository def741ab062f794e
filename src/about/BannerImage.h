#pragma once

// The about window's banner: our JPEG decoder's output turned into a QImage.

#include "about/JpegImage.h"

#include <QImage>
#include <QString>

namespace zalindo {

/// Where the banner is embedded in the program (assets/banner.jpg).
inline const QString BannerResource = QStringLiteral(":/about/banner.jpg");

/// A banner file larger than this is not read at all; ours is about 5 KB.
inline constexpr qint64 MaxBannerFileBytes = 1024 * 1024;

/// Copies a decoded picture into an RGB888 QImage. A null QImage when the buffer does not hold
/// exactly width x height x 3 bytes.
QImage ToQImage(const DecodedImage& picture);

/// Reads and decodes the picture at `path` (a Qt resource or a file). A null QImage when the file
/// is missing, larger than MaxBannerFileBytes or not a picture DecodeJpeg accepts.
QImage LoadBannerImage(const QString& path = BannerResource);

} // namespace zalindo
