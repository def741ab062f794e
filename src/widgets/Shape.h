#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace zalindo {

/// A filled rectangle or ellipse with an outline, like the shapes the game's layout is made of.
/// Painted without antialiasing so that its colours stay exact: the window's colour key
/// (see ColorKeyMask) depends on fuchsia being exactly fuchsia.
///
/// To assistive tools (a screen reader) a shape is drawing, unless it is a choice (setChoice):
/// then it is a radio button named by its accessibleName, checked while it is the chosen one,
/// whose press action presses it as the left button would (widgets/Accessible).
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse };

    explicit Shape(Kind kind, QWidget* parent);

    Kind kind() const { return m_kind; }
    QColor penColor() const { return m_pen; }
    QColor brushColor() const { return m_brush; }
    int penWidth() const { return m_penWidth; }
    void setPenColor(const QColor& color);
    void setBrushColor(const QColor& color);
    void setPenWidth(int width);

    /// Whether the shape is one of a set the player chooses from by pressing (a difficulty
    /// square), which assistive tools see as a radio button. Not a choice unless set.
    bool isChoice() const { return m_choice; }
    void setChoice(bool choice);
    /// Whether the shape is the chosen one of its set, as assistive tools read it (the shape
    /// draws nothing for it: its owner marks it with its outline).
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);
    /// A press of the left button in the middle of the shape, as an assistive tool's press action
    /// makes it: told by mousePressed as a press of the mouse is.
    void press();

    /// The button of the latest press on the shape (Qt::NoButton before the first), and where on
    /// the screen it went down.
    Qt::MouseButton lastPressedButton() const { return m_lastButton; }
    QPoint lastPressGlobalPos() const { return m_lastPress; }

    /// Paints a rectangle shape filling `r`, only where it meets `dirty`: the outline lies inside
    /// the bounds and the brush fills what it leaves free.
    static void paintRectangle(QPainter& painter, const QRect& r, const QRegion& dirty,
                               const QColor& pen, int penWidth, const QColor& brush);
    /// An ellipse shape of `size` (logical pixels) drawn into a picture of its own at device
    /// pixel ratio `ratio`, transparent around it.
    static QImage ellipseImage(QSize size, qreal ratio, const QColor& pen, int penWidth,
                               const QColor& brush);

Q_SIGNALS:
    /// Any button going down anywhere in the shape's rectangle, once per press: a double click
    /// gives two.
    void mousePressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// A colour or the outline changed: drawn again, the ellipse's picture with it.
    void appearanceChanged();

    Kind m_kind;
    bool m_choice = false;
    bool m_chosen = false;
    QColor m_pen{Qt::black};
    QColor m_brush{Qt::white};
    int m_penWidth = 1;
    Qt::MouseButton m_lastButton = Qt::NoButton;
    QPoint m_lastPress;
    QImage m_sprite; // an ellipse as last drawn, redrawn when its size or a colour changes
};

} // namespace zalindo
