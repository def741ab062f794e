// The about window, driven through real Qt events while it is shown modally, as the main window's
// about command shows it.

#include "about/AboutWindow.h"

#include "AboutPaths.h"
#include "support/Controls.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using zalindo::AboutWindow;

namespace {

// What the test saw while the window was open.
struct Showing {
    bool ran = false;          // the action ran inside the modal showing
    bool openAfterAct = false; // the window was still shown after the action
};

// Shows `form` modally, runs `act` on it once it is up, then notes whether it is still open and
// closes it if so, so that exec() always comes back.
Showing ExecAndDo(AboutWindow& form, const std::function<void()>& act) {
    Showing seen;
    testsupport::OnNextModal([&](QWidget* modal) {
        if (modal != &form)
            return;
        seen.ran = true;
        act();
        seen.openAfterAct = form.isVisible();
        if (form.isVisible())
            form.reject();
    });
    form.exec();
    return seen;
}

/// A label of the window by its layout name.
QLabel* Control(const AboutWindow& form, const char* name) {
    return testsupport::Find<QLabel>(&form, name);
}

QPoint CentreOf(const QWidget* w) {
    return w->rect().center();
}

// The click that the player makes on an empty part of the window: below the banner, left of the
// credit line.
constexpr QPoint Background{4, 114};

QColor Navy() {
    return QColor(0x1e, 0x3a, 0x6e);
}
QColor Gold() {
    return QColor(0xff, 0xd7, 0x00);
}

bool Near(const QColor& a, const QColor& b) {
    constexpr int Tolerance = 6;
    return std::abs(a.red() - b.red()) <= Tolerance &&
           std::abs(a.green() - b.green()) <= Tolerance &&
           std::abs(a.blue() - b.blue()) <= Tolerance;
}

} // namespace

class TestAboutWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void isAFixedToolWindowWithItsControlsInPlace();
    void everyControlFitsTheWindow();
    void bannerComesFromTheEmbeddedPicture();
    void clicks_data();
    void clicks();
    void keysDoNotClose_data();
    void keysDoNotClose();
    void closeBoxCloses();
    void firstShowingIsCentredOnTheScreenAndLaterOnesKeepThePlace();
    void brokenBannerLeavesAWorkingWindow_data();
    void brokenBannerLeavesAWorkingWindow();
    void announcementCanOpenOverIt();
};

void TestAboutWindow::initTestCase() {
    // As the game does at start-up: there is no "MS Sans Serif" on Linux.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

void TestAboutWindow::isAFixedToolWindowWithItsControlsInPlace() {
    AboutWindow form;
    QCOMPARE(form.objectName(), QStringLiteral("Form3"));
    QCOMPARE(form.windowTitle(), QStringLiteral("O programu"));
    QCOMPARE(form.windowType(), Qt::Tool);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.size(), QSize(360, 119));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));

    QCOMPARE(Control(form, "Image1")->geometry(), QRect(8, 8, 150, 100));
    QCOMPARE(Control(form, "Label3")->pos(), QPoint(208, 8));
    QCOMPARE(Control(form, "Label2")->pos(), QPoint(168, 32));
    QCOMPARE(Control(form, "Label1")->pos(), QPoint(248, 104));

    QCOMPARE(Control(form, "Label3")->text(), QStringLiteral("Zalindo"));
    QVERIFY(Control(form, "Label3")->font().bold());
    QCOMPARE(Control(form, "Label3")->font().pixelSize(), 15);
    QVERIFY(Control(form, "Label1")->font().bold());
    QCOMPARE(Control(form, "Label1")->font().pixelSize(), 11);
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(Control(form, "Label2")->text().count(QLatin1Char('\n')), 4);

    // Nothing in it takes the keyboard: there is no control a key could work on.
    for (QWidget* child : form.findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
}

// With the font the game substitutes, each text must fit its window; a notice line written too
// long would run off the right edge.
void TestAboutWindow::everyControlFitsTheWindow() {
    AboutWindow form;
    for (QLabel* label : {Control(form, "Image1"), Control(form, "Label1"), Control(form, "Label2"),
                          Control(form, "Label3")})
        QVERIFY2(form.rect().contains(label->geometry()),
                 qPrintable(label->text() + QStringLiteral(" sticks out")));
    QVERIFY(!Control(form, "Label2")->geometry().intersects(Control(form, "Label1")->geometry()));
}

// Checks that the embedded resource reaches the executable and that the rows land in the right
// place: 150 RGB pixels make 450 bytes a row, which QImage pads to 452.
void TestAboutWindow::bannerComesFromTheEmbeddedPicture() {
    QVERIFY(QFile::exists(zalindo::BannerResource));
    AboutWindow form;
    const QImage banner = Control(form, "Image1")->pixmap().toImage();
    QCOMPARE(banner.size(), QSize(150, 100));
    QVERIFY(Near(banner.pixelColor(2, 2), Navy()));
    QVERIFY(Near(banner.pixelColor(132, 20), Gold()));
    QVERIFY(Near(banner.pixelColor(147, 97), Navy()));

    const QImage window = form.grab().toImage();
    QVERIFY(Near(window.pixelColor(8 + 132, 8 + 20), Gold()));
    QCOMPARE(window.pixelColor(Background), QColor(Qt::white));
}

void TestAboutWindow::clicks_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("closes");

    QTest::newRow("window") << "window" << Qt::LeftButton << true;
    QTest::newRow("banner") << "Image1" << Qt::LeftButton << true;
    QTest::newRow("title") << "Label3" << Qt::LeftButton << true;
    QTest::newRow("notice") << "Label2" << Qt::LeftButton << true;
    QTest::newRow("credit line") << "Label1" << Qt::LeftButton << false;
    QTest::newRow("banner, right button") << "Image1" << Qt::RightButton << false;
    QTest::newRow("window, middle button") << "window" << Qt::MiddleButton << false;
}

void TestAboutWindow::clicks() {
    QFETCH(QString, target);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, closes);

    QWidget owner;
    AboutWindow form(&owner);
    // The controls go by their names, as the window names them.
    const Showing seen = ExecAndDo(form, [&] {
        if (target == QStringLiteral("window")) {
            QTest::mouseClick(&form, button, {}, Background);
            return;
        }
        auto* control = testsupport::Find<QWidget>(&form, target);
        QTest::mouseClick(control, button, {}, CentreOf(control));
    });
    QVERIFY(seen.ran);
    QCOMPARE(!seen.openAfterAct, closes);
}

void TestAboutWindow::keysDoNotClose_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Escape") << Qt::Key_Escape;
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
    QTest::newRow("Space") << Qt::Key_Space;
}

void TestAboutWindow::keysDoNotClose() {
    QFETCH(Qt::Key, key);
    AboutWindow form;
    const Showing seen = ExecAndDo(form, [&] { QTest::keyClick(&form, key); });
    QVERIFY(seen.ran);
    QVERIFY(seen.openAfterAct);
}

// The close box reaches the window as a close request from the window system.
void TestAboutWindow::closeBoxCloses() {
    AboutWindow form;
    const Showing seen = ExecAndDo(form, [&] { QVERIFY(form.windowHandle()->close()); });
    QVERIFY(seen.ran);
    QVERIFY(!seen.openAfterAct);
}

void TestAboutWindow::firstShowingIsCentredOnTheScreenAndLaterOnesKeepThePlace() {
    // The owner sits in a corner, so centring over it would not be centring on the screen.
    QWidget owner;
    owner.setGeometry(0, 0, 120, 90);
    owner.show();
    AboutWindow form(&owner);

    const QPoint screenCentre = owner.screen()->availableGeometry().center();
    const QPoint leftAt(37, 41);
    QPoint firstCentre;
    Showing seen = ExecAndDo(form, [&] {
        firstCentre = form.frameGeometry().center();
        form.move(leftAt); // as if the player had dragged it there
        QTest::mouseClick(Control(form, "Label3"), Qt::LeftButton);
    });
    QVERIFY(seen.ran);
    QVERIFY2((firstCentre - screenCentre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("centre %1,%2 on a screen centred at %3,%4")
                            .arg(firstCentre.x())
                            .arg(firstCentre.y())
                            .arg(screenCentre.x())
                            .arg(screenCentre.y())));

    for (int again = 0; again < 2; ++again) {
        QPoint reopenedAt;
        seen = ExecAndDo(form, [&] {
            reopenedAt = form.pos();
            QTest::mouseClick(Control(form, "Image1"), Qt::LeftButton);
        });
        QVERIFY(seen.ran);
        QCOMPARE(reopenedAt, leftAt);
    }
}

void TestAboutWindow::brokenBannerLeavesAWorkingWindow_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");

    QFile shipped(QString::fromUtf8(abouttest::BannerPath));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray banner = shipped.readAll();

    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << banner.left(banner.size() / 2) << true;
    QTest::newRow("corrupt header") << QByteArray(banner).replace(0, 4, "JPEG") << true;
    // A sound banner followed by padding past the size we read: turned away unread.
    QTest::newRow("too large") << banner + QByteArray(zalindo::MaxBannerFileBytes, '\0') << true;
}

void TestAboutWindow::brokenBannerLeavesAWorkingWindow() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("banner.jpg"));
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
    }

    AboutWindow form(nullptr, path);
    QVERIFY(Control(form, "Image1")->pixmap().isNull());
    QCOMPARE(Control(form, "Image1")->geometry(), QRect(8, 8, 150, 100));
    const Showing seen =
        ExecAndDo(form, [&] { QTest::mouseClick(Control(form, "Image1"), Qt::LeftButton); });
    QVERIFY(seen.ran);
    QVERIFY(!seen.openAfterAct);
}

// A game that ends while the about window is open announces its result over it; when the
// announcement is dismissed, the about window is the modal window again.
void TestAboutWindow::announcementCanOpenOverIt() {
    QWidget owner;
    owner.show();
    AboutWindow form(&owner);
    std::shared_ptr<testsupport::SeenBox> box;
    QWidget* modalAfter = nullptr;
    const Showing seen = ExecAndDo(form, [&] {
        box = testsupport::AcceptNextMessageBox();
        QMessageBox::information(&owner, QString(),
                                 QStringLiteral("Čestitamo! Dospeli ste na highscore listu!"));
        modalAfter = QApplication::activeModalWidget();
        QTest::mouseClick(Control(form, "Label2"), Qt::LeftButton);
    });
    QVERIFY(seen.ran);
    QVERIFY(box && box->seen);
    QCOMPARE(modalAfter, &form);
    QVERIFY(!seen.openAfterAct);
}

QTEST_MAIN(TestAboutWindow)
#include "test_about_window.moc"
