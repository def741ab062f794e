#pragma once

#include "about/BannerImage.h"
#include "platform/WindowPlacement.h"

#include <QDialog>

class QEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;

namespace zalindo {

/// The about window "O programu": the banner, the title, a notice on the terms of use and the
/// credit line. Made once at start-up, hidden, and shown modally with exec() by the main window's
/// about command; the game behind it keeps running.
///
/// A left click on the window, the banner, the title or the notice closes it; a click
/// on the credit line does nothing, and no key closes it, Enter and Escape included. The close
/// box closes it too.
///
/// The controls keep their layout names as objectName: Form3, Image1 (the banner), Label1 (the
/// credit line), Label2 (the notice) and Label3 (the title).
///
/// The first showing puts it at the centre of the screen (the parent's screen when it has a
/// parent), whatever the parent; later showings keep the position where it was last closed.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    /// `bannerPath` is where the banner is read from; a banner that is missing or does not decode
    /// leaves the banner empty, and the window works as ever.
    explicit AboutWindow(QWidget* parent = nullptr, const QString& bannerPath = BannerResource);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trackClick(QWidget* target, QMouseEvent* event);

    QLabel* m_banner = nullptr;     ///< at 8, 8, as large as the picture
    QLabel* m_title = nullptr;      ///< "Zalindo"
    QLabel* m_notice = nullptr;     ///< the terms of use, five lines
    QLabel* m_credit = nullptr;     ///< it takes clicks and does nothing with them
    QWidget* m_pressedOn = nullptr; ///< where the left button went down, until it comes up
    WindowPlacement m_placement;
};

} // namespace zalindo
