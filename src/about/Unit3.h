#pragma once

#include "about/BannerImage.h"
#include "platform/WindowPlacement.h"

#include <QDialog>

class QEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;

/// The about window "O programu": the banner, the title, a notice on the terms of use and the
/// credit line. Made once at start-up, hidden, and shown modally with exec() by the main window's
/// about command; the game behind it keeps running.
///
/// A left click on the window, the banner, the title or the notice closes it (FormClick); a click
/// on the credit line does nothing, and no key closes it, Enter and Escape included. The close
/// box closes it too.
///
/// The first showing puts it at the centre of the screen (the parent's screen when it has a
/// parent), whatever the parent; later showings keep the position where it was last closed.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    /// `bannerPath` is where the banner is read from; a banner that is missing or does not decode
    /// leaves `Image1` empty, and the window works as ever.
    explicit TForm3(QWidget* parent = nullptr, const QString& bannerPath = zalindo::BannerResource);

    QLabel* Image1; ///< the banner, at 8, 8, as large as the picture
    QLabel* Label1; ///< the credit line; it takes clicks and does nothing with them
    QLabel* Label2; ///< the notice on the terms of use, five lines
    QLabel* Label3; ///< the title "Zalindo"

    /// Closes the window, which ends its modal showing.
    void FormClick();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TrackClick(QWidget* target, QMouseEvent* event);

    QWidget* m_pressedOn = nullptr; ///< where the left button went down, until it comes up
    zalindo::WindowPlacement m_placement;
};
