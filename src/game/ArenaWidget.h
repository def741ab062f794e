#pragma once

#include "game/GameState.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace zalindo {

/// The arena and the ball in it. The arena is a rectangle with a 3-pixel outline; the ball is a
/// circle painted over it at the box the game gives it (above the arena it is out of sight).
/// Moving the ball repaints the one rectangle around where it was and where it is.
///
/// A press on the ball's box is the ball's (ballPressed); anywhere else the arena's
/// (arenaPressed).
class ArenaWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArenaWidget(QWidget* parent);

    /// Where the ball is, in the arena's (and the main window's) coordinates.
    QRect ballRect() const;
    void setBall(const BallBox& ball);

    QColor arenaOutline() const { return m_arenaPen; }
    QColor arenaFill() const { return m_arenaBrush; }
    QColor ballOutline() const { return m_ballPen; }
    QColor ballFill() const { return m_ballBrush; }
    void setArenaOutline(const QColor& color);
    void setArenaFill(const QColor& color);
    void setBallOutline(const QColor& color);
    void setBallFill(const QColor& color);

Q_SIGNALS:
    /// A button went down on the ball (the second press of a double click too).
    void ballPressed(Qt::MouseButton button);
    /// A button went down on the arena outside the ball, at `globalPos` on the screen.
    void arenaPressed(Qt::MouseButton button, QPoint globalPos);
    /// Where the window's key colour shows may have changed inside `area` (the arena's
    /// coordinates): a colour changed, or the ball moved while the arena or the ball is drawn in
    /// the key colour. The ball's ordinary moves don't tell.
    void keyedAreaChanged(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// Whether the arena or the ball is drawn in the key colour.
    bool drawsKeyColor() const;
    void ballAppearanceChanged();

    QColor m_arenaPen{Qt::black};
    QColor m_arenaBrush{Qt::white};
    QColor m_ballPen;
    QColor m_ballBrush{Qt::black};
    BallBox m_ball;
    QImage m_ballImage; // the ball as last drawn, drawn again when its size or a colour changes
};

} // namespace zalindo
