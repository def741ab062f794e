/*
 * Shows message boxes with a single OK button, each blocking its caller until it is closed, and
 * prepares their texts. ShowErrorBox titles its box after the program file, adds the full stop and
 * keeps words from breaking; the two message functions pass their text on unchanged under a fixed
 * title.
 */
#include "widgets/ErrorBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace zalindo {

QString ApplicationTitle(const QString& programPath) {
    // Only the last suffix is dropped: "/opt/ZALINDO.EXE" gives "ZALINDO" and then "Zalindo". The
    // first letter keeps its case.
    QString name = QFileInfo(programPath).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("zalindo");
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() {
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

namespace {
void ShowBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

// Puts a joiner between neighbouring characters unless one is a space, so lines break at spaces
// alone: "C:\a b" gets three, all before the space.
QString KeepWordsWhole(const QString& text) {
    QString kept;
    kept.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar here = text.at(i);
        if (i > 0) {
            const QChar before = text.at(i - 1);
            // Not between the halves of a character outside the BMP, nor before a combining mark.
            if (!before.isSpace() && !here.isSpace() && !before.isHighSurrogate() &&
                !here.isLowSurrogate() && !here.isMark())
                kept += WordJoiner;
        }
        kept += here;
    }
    return kept;
}

void ShowErrorBox(const QString& message, QWidget* parent) {
    // The message often names a file: its path must not break at "C:" or a backslash.
    ShowBox(QMessageBox::Critical, ApplicationTitle(), KeepWordsWhole(message + QLatin1Char('.')),
            parent);
}

void ShowErrorMessage(const QString& text, QWidget* parent) {
    ShowBox(QMessageBox::Critical, QStringLiteral("Error"), text, parent);
}

void ShowInformationMessage(const QString& text, QWidget* parent) {
    ShowBox(QMessageBox::Information, QStringLiteral("Information"), text, parent);
}

QString MessageText(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void ShowHandlerError(const std::exception& error, QWidget* parent) {
    // The exception's text is read as UTF-8.
    ShowErrorBox(MessageText(error.what()), parent);
}

} // namespace zalindo
