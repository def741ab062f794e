#pragma once

#include "cursor/AniFile.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QWidget;

namespace zalindo {

/// The animated cursor over the arena, the ball and the start button. Qt cursors are still
/// pictures, so this plays the frames of a cursor file itself: every frame becomes a QCursor once,
/// at load, and one timer switches the attached widgets from frame to frame at the file's rates,
/// looping for as long as the object lives.
class AnimatedCursor : public QObject {
    Q_OBJECT
public:
    /// Loads a cursor file. Returns nullptr, silently, when the file is missing, unreadable,
    /// too large or malformed; the widgets then keep the standard arrow.
    ///
    /// The returned pointer owns the object. A `parent` may be given as well: keep the pointer
    /// in a member of that parent (members go before the parent's children, and deleting the
    /// object takes it off the parent's list), or release() it and let the parent delete it.
    static std::unique_ptr<AnimatedCursor> load(const QString& path, QObject* parent = nullptr);
    /// The same from the file's bytes.
    static std::unique_ptr<AnimatedCursor> fromData(std::span<const std::uint8_t> bytes,
                                                    QObject* parent = nullptr);

    /// Gives attached widgets that still exist their standard cursor back.
    ~AnimatedCursor() override;

    /// Shows the current frame over `widget` from now on and keeps it in step with the others.
    /// A widget that is destroyed later simply drops out. Attaching twice has no further effect.
    void attach(QWidget* widget);

    /// Goes on to the next step, after the last back to the first, and shows its frame on the
    /// attached widgets. The timer calls this; tests call it directly.
    void advance();

    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int stepCount() const { return static_cast<int>(m_steps.size()); }
    int currentStep() const { return m_step; }
    int currentFrame() const { return m_steps[static_cast<std::size_t>(m_step)].frame; }
    /// How long the current step stays on screen, in milliseconds.
    int currentIntervalMs() const;
    /// The cursor of the current step, and of any frame (0 ≤ frame < frameCount()).
    const QCursor& cursor() const { return m_frames[static_cast<std::size_t>(currentFrame())]; }
    const QCursor& frameCursor(int frame) const {
        return m_frames.at(static_cast<std::size_t>(frame));
    }
    /// True while the timer is running: there is more than one step and a widget to show it on.
    bool isAnimating() const { return m_timer.isActive(); }

private:
    AnimatedCursor(std::vector<QCursor> frames, std::vector<AniStep> steps, QObject* parent);

    void showCurrentFrame();
    void restartTimer();

    std::vector<QCursor> m_frames;
    std::vector<AniStep> m_steps;
    std::vector<QPointer<QWidget>> m_widgets;
    int m_step = 0;
    QTimer m_timer;
};

} // namespace zalindo
