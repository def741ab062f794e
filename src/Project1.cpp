#include "game/GameWindows.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zalindo"));
    zalindo::GameWindows windows;
    zalindo::StartGame(windows);
    return QApplication::exec();
}
