// A plain window that fills the screen and reports every press on it, to stand behind the game
// in real-window tests: a press that reaches it went through the game's see-through area.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {
class ClickTarget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->globalPosition().toPoint();
        std::printf("press %d %d\n", p.x(), p.y());
        std::fflush(stdout);
    }
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ClickTarget target;
    target.setWindowFlags(Qt::FramelessWindowHint);
    target.setGeometry(0, 0, 1024, 768);
    target.setWindowTitle(QStringLiteral("click-target"));
    target.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
