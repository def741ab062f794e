#include "cursor/AnimatedCursor.h"

#include "files/OutsideFile.h"

#include <QByteArrayView>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace zalindo {

namespace {

constexpr int MillisecondsPerSecond = 1000;

// A frame as a Qt image: bitmaps were decoded by the core; PNG frames go to Qt's PNG reader,
// after the core has checked that their header stays within the size limits.
QImage ToImage(const CursorImage& frame) {
    if (!frame.png.empty()) {
        const QByteArrayView data(frame.png.data(), static_cast<qsizetype>(frame.png.size()));
        QImage image = QImage::fromData(data, "PNG");
        if (image.width() != frame.width || image.height() != frame.height) {
            return {};
        }
        return image;
    }
    QImage image(frame.width, frame.height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    const auto rowBytes = static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t);
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(image.scanLine(y),
                    frame.pixels.data() + static_cast<std::size_t>(y) * frame.width, rowBytes);
    }
    return image;
}

} // namespace

std::unique_ptr<AnimatedCursor> AnimatedCursor::load(const QString& path, QObject* parent) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        ReadSmallFile(std::filesystem::path(path.toStdU16String()), AniMaxFileBytes);
    if (!bytes) {
        return nullptr;
    }
    return fromData(*bytes, parent);
}

std::unique_ptr<AnimatedCursor> AnimatedCursor::fromData(std::span<const std::uint8_t> bytes,
                                                         QObject* parent) {
    std::optional<AniCursor> file = ParseAni(bytes);
    if (!file) {
        return nullptr;
    }
    std::vector<QCursor> cursors;
    cursors.reserve(file->frames.size());
    for (const CursorImage& frame : file->frames) {
        const QImage image = ToImage(frame);
        if (image.isNull()) {
            return nullptr;
        }
        cursors.emplace_back(QPixmap::fromImage(image), frame.hotX, frame.hotY);
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AnimatedCursor>(
        new AnimatedCursor(std::move(cursors), std::move(file->steps), parent));
}

AnimatedCursor::AnimatedCursor(std::vector<QCursor> frames, std::vector<AniStep> steps,
                               QObject* parent)
    : QObject(parent), m_frames(std::move(frames)), m_steps(std::move(steps)), m_timer(this) {
    // Steps last 1/60 s or longer; a few milliseconds of slack cost the player nothing and let
    // the system bundle wake-ups with the game's own timers.
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedCursor::advance);
}

AnimatedCursor::~AnimatedCursor() {
    m_timer.stop();
    for (const QPointer<QWidget>& widget : m_widgets) {
        if (widget) {
            widget->unsetCursor();
        }
    }
}

void AnimatedCursor::attach(QWidget* widget) {
    if (widget == nullptr ||
        std::find(m_widgets.begin(), m_widgets.end(), widget) != m_widgets.end()) {
        return;
    }
    m_widgets.emplace_back(widget);
    widget->setCursor(cursor());
    if (!m_timer.isActive()) {
        restartTimer();
    }
}

void AnimatedCursor::advance() {
    const int previousFrame = currentFrame();
    m_step = (m_step + 1) % stepCount();
    std::erase_if(m_widgets, [](const QPointer<QWidget>& widget) { return widget.isNull(); });
    // A sequence may show the same frame twice in a row; the widgets already show it then.
    if (currentFrame() != previousFrame) {
        showCurrentFrame();
    }
    restartTimer();
}

int AnimatedCursor::currentIntervalMs() const {
    const std::uint32_t jiffies = m_steps[static_cast<std::size_t>(m_step)].jiffies;
    // Rounded to the nearest millisecond; jiffies are capped, so this cannot overflow.
    return static_cast<int>((jiffies * MillisecondsPerSecond + JiffiesPerSecond / 2) /
                            JiffiesPerSecond);
}

void AnimatedCursor::showCurrentFrame() {
    for (const QPointer<QWidget>& widget : m_widgets) {
        if (widget) {
            widget->setCursor(cursor());
        }
    }
}

void AnimatedCursor::restartTimer() {
    // One still picture, or nobody left to show it to: nothing to animate.
    if (stepCount() < 2 || m_widgets.empty()) {
        m_timer.stop();
        return;
    }
    m_timer.start(currentIntervalMs());
}

} // namespace zalindo
