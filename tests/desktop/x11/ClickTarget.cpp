// Stands in for the desktop behind the game in real-window tests:
//  - a desktop window of one known colour (BehindColor below) that reports every press on it, so
//    that a press reaching it went through the game's see-through area, and a screenshot showing
//    its colour through the game shows what is behind;
//  - it reports the clipboard's text whenever another program (the game) sets it, so a test can
//    read what the game's name edit holds by copying it;
//  - with --dock W, also a desktop panel W pixels wide along the left edge of the screen (a dock
//    window; the test reserves its strip with _NET_WM_STRUT so the work area is smaller than the
//    screen);
//  - with --recolour, every press on the desktop window switches it to the other of two known
//    colours (BehindColor, OtherColor), so a test sees whether the game shows what is behind it
//    live.
// On Windows (the cross-built tests under Wine) the desktop window never takes the focus and
// stays below the game, as the desktop does there.
// Usage: click_target X Y WIDTH HEIGHT [--dock W] [--recolour]

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <cstdio>
#include <memory>

namespace {

const QColor BehindColor{32, 96, 160};
const QColor OtherColor{160, 96, 32};
const QColor DockColor{60, 60, 60};

// Window types the xcb platform reads from the "_q_xcb_wm_window_type" property when it creates
// the window: a desktop stays below every other window (a click on it raises nothing over the
// game), a dock stays above and may reserve a strip of the screen.
constexpr int DesktopType = 0x2;
constexpr int DockType = 0x4;

class Plain : public QRasterWindow {
public:
    Plain(const QColor& color, int type, const QString& title, bool reportPresses)
        : m_color(color), m_reportPresses(reportPresses) {
        setProperty("_q_xcb_wm_window_type", type);
        Qt::WindowFlags flags = Qt::FramelessWindowHint;
        if (type == DesktopType && QGuiApplication::platformName() == QLatin1String("windows"))
            flags |= Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnBottomHint;
        setFlags(flags);
        setTitle(title);
    }

    void recolorOnPress() { m_recolor = true; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), m_color);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!m_reportPresses)
            return;
        const QPoint p = event->globalPosition().toPoint();
        std::printf("press %d %d\n", p.x(), p.y());
        if (m_recolor) {
            m_color = m_color == BehindColor ? OtherColor : BehindColor;
            std::printf("colour %d,%d,%d\n", m_color.red(), m_color.green(), m_color.blue());
            update();
        }
        std::fflush(stdout);
    }

private:
    QColor m_color;
    bool m_reportPresses;
    bool m_recolor = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: click_target X Y WIDTH HEIGHT [--dock W] [--recolour]\n");
        return 2;
    }
    Plain target(BehindColor, DesktopType, QStringLiteral("click-target"), true);
    target.setGeometry(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    if (args.contains(QLatin1String("--recolour")))
        target.recolorOnPress();
    target.show();

    std::unique_ptr<Plain> dock;
    const qsizetype dockArg = args.indexOf(QLatin1String("--dock"));
    if (dockArg > 0 && dockArg + 1 < args.size()) {
        dock = std::make_unique<Plain>(DockColor, DockType, QStringLiteral("click-target-dock"),
                                       false);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        dock->setGeometry(screen.x(), screen.y(), args[dockArg + 1].toInt(), screen.height());
        dock->show();
    }

    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &app,
                     [](QClipboard::Mode mode) {
                         if (mode != QClipboard::Clipboard)
                             return;
                         std::printf("clipboard [%s]\n",
                                     QGuiApplication::clipboard()->text().toUtf8().constData());
                         std::fflush(stdout);
                     });
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
