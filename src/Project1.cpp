#include "game/GameWindows.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zalindo"));
    const zalindo::GameWindows windows = zalindo::CreateGameWindows();
    zalindo::ShowMainWindow(*windows.Form1);
    return QApplication::exec();
}
