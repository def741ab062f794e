#include "widgets/ColorBox.h"
#include "widgets/ColorDialogDriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFont>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using testsupport::AnswerNextColorDialog;
using zalindo::ColorBox;

namespace {

// The four boxes of the panel are laid out like this in the main window.
constexpr QSize BoxSize{105, 22};

// Number of pixels of exactly `color` in `image`.
int CountPixels(const QImage& image, const QColor& color) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            count += rgb.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

} // namespace

class TestColorBox : public QObject {
    Q_OBJECT

private:
    // A shown, focused box in a small window, ready for keys and clicks.
    struct Fixture {
        QWidget window;
        ColorBox* box = new ColorBox(&window);
        Fixture() {
            box->setGeometry(QRect(QPoint(10, 10), BoxSize));
            window.resize(200, 60);
            window.show();
            window.activateWindow();
            box->setFocus();
        }
    };

    // One notch of the mouse wheel over the middle of `widget`: up for +1, down for -1.
    static void wheelNotch(QWidget* widget, int notches) {
        const QPointF at = QRectF(widget->rect()).center();
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    // Drops the list down and returns where `row` is, in the list window's coordinates.
    static QPoint openPopupAt(ColorBox& box, int row) {
        QTest::keyClick(&box, Qt::Key_F4);
        QAbstractItemView* view = box.view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return {};
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        return view->viewport()->mapTo(view->window(), view->visualRect(index).center());
    }

    static void openPopupAndClickRow(ColorBox& box, int row) {
        QTest::keyClick(&box, Qt::Key_F4);
        QAbstractItemView* view = box.view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        const QPoint centre = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    }

private Q_SLOTS:
    void init() {
        // The tests that answer a colour dialog need one that opens; the others run anywhere.
        static const QStringList answeringDialogs = {
            "customConfirmedTakesColor", "customCancelledKeepsOldColor",
            "theDialogIsModalToTheBoxsWindow", "customColorBelongsToItsBox"};
        if (answeringDialogs.contains(QLatin1String(QTest::currentTestFunction())) &&
            !testsupport::ColorDialogCanBeAnswered())
            QSKIP("the system's colour dialog opens only on Windows' own platform");
    }

    void listsTheEntriesInOrder_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::newRow("custom, black at first") << 0 << "Custom..." << QColor(0, 0, 0);
        QTest::newRow("Black") << 1 << "Black" << QColor(0, 0, 0);
        QTest::newRow("Maroon") << 2 << "Maroon" << QColor(128, 0, 0);
        QTest::newRow("Green") << 3 << "Green" << QColor(0, 128, 0);
        QTest::newRow("Olive") << 4 << "Olive" << QColor(128, 128, 0);
        QTest::newRow("Navy") << 5 << "Navy" << QColor(0, 0, 128);
        QTest::newRow("Purple") << 6 << "Purple" << QColor(128, 0, 128);
        QTest::newRow("Teal") << 7 << "Teal" << QColor(0, 128, 128);
        QTest::newRow("Gray") << 8 << "Gray" << QColor(128, 128, 128);
        QTest::newRow("Silver") << 9 << "Silver" << QColor(192, 192, 192);
        QTest::newRow("Red") << 10 << "Red" << QColor(255, 0, 0);
        QTest::newRow("Lime") << 11 << "Lime" << QColor(0, 255, 0);
        QTest::newRow("Yellow") << 12 << "Yellow" << QColor(255, 255, 0);
        QTest::newRow("Blue") << 13 << "Blue" << QColor(0, 0, 255);
        QTest::newRow("Fuchsia") << 14 << "Fuchsia" << QColor(255, 0, 255);
        QTest::newRow("Aqua") << 15 << "Aqua" << QColor(0, 255, 255);
        QTest::newRow("White") << 16 << "White" << QColor(255, 255, 255);
        QTest::newRow("Money Green") << 17 << "Money Green" << QColor(192, 220, 192);
        QTest::newRow("Sky Blue") << 18 << "Sky Blue" << QColor(166, 202, 240);
        QTest::newRow("Cream") << 19 << "Cream" << QColor(255, 251, 240);
        QTest::newRow("Medium Gray") << 20 << "Medium Gray" << QColor(160, 160, 164);
    }
    void listsTheEntriesInOrder() {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QWidget owner;
        ColorBox box(&owner);
        QCOMPARE(box.count(), 21);
        QCOMPARE(box.itemText(row), name);
        box.setCurrentIndex(row);
        QCOMPARE(box.selectedColor(), color);
    }

    // Black is listed twice (the custom entry starts black); a new box must show the named one.
    void newBoxShowsNamedBlack() {
        QWidget owner;
        ColorBox box(&owner);
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("Black"));
        QCOMPARE(box.selectedColor(), QColor(Qt::black));
        QCOMPARE(box.customColor(), QColor(Qt::black));
    }

    void showColorSelectsWithoutReporting_data() {
        QTest::addColumn<QColor>("shown");
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("custom");
        const QColor black(0, 0, 0);
        QTest::newRow("named") << QColor(255, 0, 0) << 10 << black;
        QTest::newRow("last named") << QColor(160, 160, 164) << 20 << black;
        QTest::newRow("black is the named entry") << black << 1 << black;
        QTest::newRow("unnamed becomes custom") << QColor(1, 2, 3) << 0 << QColor(1, 2, 3);
        QTest::newRow("near a name is not the name") << QColor(255, 0, 1) << 0 << QColor(255, 0, 1);
        QTest::newRow("HSV form of a named colour") << QColor(0, 255, 0).toHsv() << 11 << black;
        QTest::newRow("alpha is ignored") << QColor(255, 255, 255, 10) << 16 << black;
    }
    void showColorSelectsWithoutReporting() {
        QFETCH(QColor, shown);
        QFETCH(int, row);
        QFETCH(QColor, custom);
        Fixture f;
        f.box->setCurrentIndex(5); // start away from Black so every case moves the selection
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        f.box->showColor(shown);
        QCOMPARE(f.box->currentIndex(), row);
        QCOMPARE(f.box->customColor(), custom);
        QCOMPARE(f.box->selectedColor(), row == 0 ? custom : f.box->itemData(row).value<QColor>());
        QCOMPARE(changed.count(), 0);
    }

    // A later named colour must not wipe the custom colour an earlier unnamed one left there.
    void showColorKeepsCustomColorForNamedColor() {
        QWidget owner;
        ColorBox box(&owner);
        box.showColor(QColor(10, 20, 30));
        box.showColor(QColor(0, 0, 128));
        QCOMPARE(box.currentText(), QStringLiteral("Navy"));
        QCOMPARE(box.customColor(), QColor(10, 20, 30));
    }

    void keyboardSelectionReports() {
        Fixture f;
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        QTest::keyClick(f.box, Qt::Key_Down);
        QTest::keyClick(f.box, Qt::Key_Down);
        QTest::keyClick(f.box, Qt::Key_End);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(128, 0, 0));
        QCOMPARE(changed.at(1).at(0).value<QColor>(), QColor(0, 128, 0));
        QCOMPARE(changed.at(2).at(0).value<QColor>(), QColor(160, 160, 164));
        QCOMPARE(f.box->currentText(), QStringLiteral("Medium Gray"));
    }

    void mouseSelectionInListReports() {
        Fixture f;
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        openPopupAndClickRow(*f.box, 16);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(255, 255, 255));
        QCOMPARE(f.box->currentText(), QStringLiteral("White"));
        QVERIFY(!f.box->view()->isVisible());
    }

    // The shape takes the player's pick even when it is the entry already shown.
    void pickingTheSelectedEntryReportsAgain() {
        Fixture f;
        f.box->showColor(QColor(255, 0, 0));
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        openPopupAndClickRow(*f.box, 10);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(255, 0, 0));
    }

    void listHasFixedRowsAndEightInView() {
        Fixture f;
        QAbstractItemView* view = f.box->view();
        // A large font would make the rows grow if the height followed the text.
        QFont large = f.box->font();
        large.setPixelSize(30);
        f.box->setFont(large);
        QTest::keyClick(f.box, Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        for (int row = 0; row < f.box->count(); ++row)
            QCOMPARE(view->sizeHintForRow(row), ColorBox::ItemHeight);
        QCOMPARE(view->viewport()->height() / ColorBox::ItemHeight, ColorBox::VisibleItems);
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!view->isVisible());
    }

    // Both the closed box and the list paint the swatch next to the name.
    void swatchesArePainted() {
        Fixture f;
        f.box->showColor(QColor(0, 0, 255));
        const int swatchInside = 10 * 10;
        QVERIFY(CountPixels(f.box->grab().toImage(), QColor(0, 0, 255)) >= swatchInside);

        QTest::keyClick(f.box, Qt::Key_F4);
        QAbstractItemView* view = f.box->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex olive = view->model()->index(4, 0);
        view->scrollTo(olive);
        const QImage row = view->viewport()->grab(view->visualRect(olive)).toImage();
        QVERIFY(CountPixels(row, QColor(128, 128, 0)) >= swatchInside);
        QTest::keyClick(view, Qt::Key_Escape);
    }

    void customConfirmedTakesColor_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("keyboard") << false;
        QTest::newRow("mouse") << true;
    }
    void customConfirmedTakesColor() {
        QFETCH(bool, byMouse);
        Fixture f;
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        const QColor chosen(10, 200, 30);
        auto visit = AnswerNextColorDialog(chosen, true);
        if (byMouse)
            openPopupAndClickRow(*f.box, 0);
        else
            QTest::keyClick(f.box, Qt::Key_Up); // from Black onto "Custom..."
        QVERIFY(visit->seen);
        QCOMPARE(visit->openedOn, QColor(Qt::black));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QColor>(), chosen);
        QCOMPARE(f.box->currentIndex(), 0);
        QCOMPARE(f.box->customColor(), chosen);
        QCOMPARE(f.box->selectedColor(), chosen);
        QVERIFY(CountPixels(f.box->grab().toImage(), chosen) >= 10 * 10);
    }

    void customCancelledKeepsOldColor() {
        Fixture f;
        const QColor first(200, 100, 50);
        auto confirm = AnswerNextColorDialog(first, true);
        QTest::keyClick(f.box, Qt::Key_Up);
        QVERIFY(confirm->seen);
        QTest::keyClick(f.box, Qt::Key_Down); // back to Black

        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        auto cancel = AnswerNextColorDialog(QColor(1, 1, 1), false);
        QTest::keyClick(f.box, Qt::Key_Up);
        QVERIFY(cancel->seen);
        QCOMPARE(cancel->openedOn, first); // the dialog opens on the box's custom colour
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.box->currentText(), QStringLiteral("Custom..."));
        QCOMPARE(f.box->customColor(), first);

        // "Custom..." is already selected; picking it again must still open the dialog.
        const QColor second(0, 50, 100);
        auto again = AnswerNextColorDialog(second, true);
        openPopupAndClickRow(*f.box, 0);
        QVERIFY(again->seen);
        QCOMPARE(again->openedOn, first);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QColor>(), second);
    }

    // The dialog belongs to the box's window and keeps the player out of it while it is open.
    void theDialogIsModalToTheBoxsWindow() {
        Fixture f;
        auto visit = AnswerNextColorDialog(QColor(1, 2, 3), false);
        QTest::keyClick(f.box, Qt::Key_Up);
        QVERIFY(visit->seen);
        QCOMPARE(visit->owner, &f.window);
        QVERIFY(visit->ownerBlocked);
        QCOMPARE(f.box->customColor(), QColor(Qt::black));
    }

    // The list takes the release of any button as a pick; a right or middle click on a row must
    // pick nothing and leave the list open.
    void onlyTheLeftButtonPicksInTheList_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void onlyTheLeftButtonPicksInTheList() {
        QFETCH(Qt::MouseButton, button);
        Fixture f;
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        const int fuchsia = 14;
        const QPoint row = openPopupAt(*f.box, fuchsia);
        QWindow* list = f.box->view()->window()->windowHandle();
        QTest::mouseMove(list, row);
        QTest::mousePress(list, button, {}, row);
        QTest::mouseRelease(list, button, {}, row);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.box->currentText(), QStringLiteral("Black"));
        QVERIFY(f.box->view()->isVisible());
        // The same place with the left button is the row.
        QTest::mouseClick(list, Qt::LeftButton, {}, row);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.box->currentText(), QStringLiteral("Fuchsia"));
        QVERIFY(!f.box->view()->isVisible());
    }

    // An open list is a window of its own; the shortcuts of the box's window still work: the
    // list closes and the command runs. Other keys stay with the list.
    void windowShortcutsCloseTheListAndRun_data() {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<bool>("runs");
        QTest::newRow("the shortcut") << QKeyCombination(Qt::CTRL, Qt::Key_D) << true;
        QTest::newRow("with Shift as well")
            << QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_D) << false;
        QTest::newRow("a letter of the shortcut alone") << QKeyCombination(Qt::Key_D) << false;
    }
    void windowShortcutsCloseTheListAndRun() {
        QFETCH(QKeyCombination, keys);
        QFETCH(bool, runs);
        Fixture f;
        auto* command = new QAction(&f.window);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        f.window.addAction(command);
        QSignalSpy triggered(command, &QAction::triggered);
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        openPopupAt(*f.box, 1);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == f.box->view()->window());
        QTest::keyClick(focus->window()->windowHandle(), keys.key(), keys.keyboardModifiers());
        QCOMPARE(triggered.count(), runs ? 1 : 0);
        QCOMPARE(f.box->view()->isVisible(), !runs);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.box->currentText(), QStringLiteral("Black"));
        // With the list closed the shortcut works as before.
        if (f.box->view()->isVisible())
            QTest::keyClick(f.box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!f.box->view()->isVisible());
        QTRY_VERIFY(f.window.isActiveWindow());
        QTest::keyClick(f.box, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(triggered.count(), runs ? 2 : 1);
    }

    // A wheel notch over the closed box steps through the named colours; it stops at the first
    // one rather than landing on "Custom..." and opening the modal dialog.
    void theWheelNeverOpensTheDialog() {
        Fixture f;
        f.box->showColor(QColor(0, 128, 0)); // Green, two below Black
        QSignalSpy changed(f.box, &ColorBox::colorChanged);
        // Had a dialog opened, the watch would have cancelled it.
        auto watch = AnswerNextColorDialog(QColor(1, 1, 1), false);
        wheelNotch(f.box, 1);
        wheelNotch(f.box, 1);
        QCOMPARE(f.box->currentText(), QStringLiteral("Black"));
        for (int i = 0; i < 3; ++i)
            wheelNotch(f.box, 1);
        QVERIFY(!watch->seen);
        watch.reset();
        QCOMPARE(f.box->currentText(), QStringLiteral("Black"));
        QCOMPARE(f.box->customColor(), QColor(Qt::black));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(128, 0, 0));
        QCOMPARE(changed.at(1).at(0).value<QColor>(), QColor(0, 0, 0));
        wheelNotch(f.box, -1);
        QCOMPARE(f.box->currentText(), QStringLiteral("Maroon"));
        QCOMPARE(changed.count(), 3);

        // From "Custom..." the wheel steps down into the named colours.
        f.box->showColor(QColor(9, 9, 9));
        QCOMPARE(f.box->currentIndex(), 0);
        wheelNotch(f.box, 1);
        QCOMPARE(f.box->currentIndex(), 0);
        wheelNotch(f.box, -1);
        QCOMPARE(f.box->currentText(), QStringLiteral("Black"));
    }

    void customColorBelongsToItsBox() {
        QWidget window;
        ColorBox* left = new ColorBox(&window);
        ColorBox* right = new ColorBox(&window);
        left->setGeometry(QRect(QPoint(0, 0), BoxSize));
        right->setGeometry(QRect(QPoint(0, 30), BoxSize));
        window.show();
        window.activateWindow();

        left->setFocus();
        auto onLeft = AnswerNextColorDialog(QColor(90, 80, 70), true);
        QTest::keyClick(left, Qt::Key_Up);
        QVERIFY(onLeft->seen);

        right->setFocus();
        auto onRight = AnswerNextColorDialog(QColor(1, 2, 3), true);
        QTest::keyClick(right, Qt::Key_Up);
        QVERIFY(onRight->seen);
        QCOMPARE(onRight->openedOn, QColor(Qt::black));
        QCOMPARE(left->customColor(), QColor(90, 80, 70));
        QCOMPARE(right->customColor(), QColor(1, 2, 3));
    }
};

QTEST_MAIN(TestColorBox)
#include "test_colorbox.moc"
