/*
 * Shows modal message boxes, each returning once the player closes it, and runs handlers so that a
 * std::exception they throw ends in such a box.
 */
#include "platform/ErrorBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace zalindo {

QString ApplicationTitle() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("zalindo");
    // Only the first letter ends up upper case: a program file "myGame.exe" gives "Mygame".
    return name.left(1).toUpper() + name.mid(1).toLower();
}

namespace {
void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

// Adds the closing full stop itself, so the message comes without one; ShowErrorMessage shows its
// text unchanged.
void ShowErrorBox(const QString& message, QWidget* parent) {
    ShowBox(QMessageBox::Critical, ApplicationTitle(), message + QLatin1Char('.'), parent);
}

void ShowErrorMessage(const QString& text, QWidget* parent) {
    ShowBox(QMessageBox::Critical, QStringLiteral("Error"), text, parent);
}

void ShowInformationMessage(const QString& text, QWidget* parent) {
    ShowBox(QMessageBox::Information, QStringLiteral("Information"), text, parent);
}

void RunHandler(const std::function<void()>& handler, QWidget* parent) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()), parent);
    }
}

} // namespace zalindo
