// The fonts read on a second thread while the game starts (its main makes the preload before
// the QApplication): the thread hands over the same font list the main thread would read, and
// never keeps a program waiting, also one that ends before it has a QApplication.

#include "widgets/FontConfigPreload.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

class FontPreloadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fontsAreAtHandAfterThePreload() {
        QVERIFY(!QFontDatabase::families().isEmpty());
        // A family of the layout's substitutes, installed with the game's dependencies.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
        QFont layout(QStringLiteral("Liberation Sans"));
        layout.setPixelSize(11);
        QCOMPARE(QFontInfo(layout).family(), QStringLiteral("Liberation Sans"));
    }

    void waitingAgainReturnsAtOnce() {
        zalindo::FontConfigPreload preload;
        preload.applicationReady();
        preload.wait();
        preload.wait();
    }
};

int main(int argc, char* argv[]) {
    {
        // Ends before any QApplication: the thread must not wait for one.
        zalindo::FontConfigPreload ended;
    }
    zalindo::FontConfigPreload preload;
    QApplication app(argc, argv);
    preload.applicationReady();
    FontPreloadTest test;
    const int result = QTest::qExec(&test, argc, argv);
    preload.wait();
    return result;
}

#include "test_font_preload.moc"
