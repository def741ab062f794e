// Stands in for the desktop behind the game on a Wayland desktop: an ordinary maximised window
// of one known colour, shown before the game so that the compositor stacks it below, through
// which the game's see-through parts show. A line "swap" on stdin switches it to the other of its
// two colours (a see-through part that keeps the old colour shows a stale copy, not the window
// behind), "quit" closes it. It prints "ready" once shown and "press" for every press it
// receives, which reached it through the game's see-through parts.
// Usage: backdrop (QT_QPA_PLATFORM=wayland, a native window of the compositor)

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// The first is the colour behind the game in the X11 tests too (tests/desktop/x11/ClickTarget.cpp).
const QColor Colors[] = {QColor(32, 96, 160), QColor(160, 96, 32)};

class Backdrop : public QRasterWindow {
public:
    Backdrop() { setTitle(QStringLiteral("backdrop")); }
    void swap() {
        m_which = 1 - m_which;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Colors[m_which]);
    }
    void exposeEvent(QExposeEvent* e) override {
        QRasterWindow::exposeEvent(e);
        if (isExposed() && !m_announced) {
            m_announced = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    void mousePressEvent(QMouseEvent*) override {
        std::printf("press\n");
        std::fflush(stdout);
    }

private:
    int m_which = 0;
    bool m_announced = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    Backdrop backdrop;
    backdrop.showMaximized();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QGuiApplication::quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray line = pending.left(end).trimmed();
            if (line == "swap")
                backdrop.swap();
            else if (line == "quit")
                QGuiApplication::quit();
        }
    });
    return QGuiApplication::exec();
}
