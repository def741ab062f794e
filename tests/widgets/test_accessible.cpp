// What assistive tools see of the game's own widgets, read through Qt's accessibility interfaces
// as the platform's bridge reads them (AT-SPI on Linux, UI Automation on Windows): a shape that
// is a choice is a radio button pressed by its action, and the labels of a LabelTable are one
// table whose tree holds together (a bridge walks it both ways: down by index, up by parent).

#include "widgets/LabelTable.h"
#include "widgets/Shape.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using zalindo::LabelTable;
using zalindo::Shape;

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

/// Every interface under `root`, walked down by index; fails the test where a child does not
/// name its parent as its parent, or its parent does not find it at its index.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& seen) {
    seen << root;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        QVERIFY2(
            child,
            qPrintable(QStringLiteral("child %1 of %2").arg(i).arg(root->text(QAccessible::Name))));
        QCOMPARE(child->parent(), root);
        QCOMPARE(root->indexOfChild(child), i);
        Walk(child, seen);
    }
}

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aChoiceIsARadioButtonThatItsPressActionPresses() {
        QWidget window;
        auto* square = new Shape(Shape::Kind::Rectangle, &window);
        square->setChoice(true);
        square->setAccessibleName(QStringLiteral("Srednje"));
        QSignalSpy presses(square, &Shape::mousePressed);

        QAccessibleInterface* accessible = Accessible(square);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::RadioButton);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Srednje"));
        QVERIFY(accessible->state().checkable);
        QVERIFY(!accessible->state().checked);
        // Out of the tab order: pressed by its action, never focused.
        QVERIFY(!accessible->state().focusable);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(presses.count(), 1);
        QCOMPARE(presses.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(square->lastPressedButton(), Qt::LeftButton);

        square->setChosen(true);
        QVERIFY(accessible->state().checked);
        square->setChosen(false);
        QVERIFY(!accessible->state().checked);

        // A disabled choice offers nothing to press, and a press sent all the same does nothing.
        square->setEnabled(false);
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(presses.count(), 1);
    }

    void aShapeThatIsNoChoiceIsDrawing() {
        QWidget window;
        auto* box = new Shape(Shape::Kind::Rectangle, &window);
        QSignalSpy presses(box, &Shape::mousePressed);
        QAccessibleInterface* accessible = Accessible(box);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Client);
        QVERIFY(accessible->actionInterface()->actionNames().isEmpty());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(presses.count(), 0);
        QVERIFY(!accessible->state().checkable);
    }

    // Two rows under three headers with their frames, a button and a caption beside the table.
    void theLabelsOfALabelTableAreOneTable() {
        QWidget window;
        auto* page = new LabelTable(3, &window);
        page->setTitle(QStringLiteral("Lako"));
        const QStringList headers = {"Pozicija", "Ime igrača", "Broj bodova"};
        QList<QFrame*> frames;
        for (int column = 0; column < 3; ++column) {
            auto* frame = new QFrame(page);
            frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            frame->setGeometry(10 + 100 * column, 10, 90, 25);
            frames << frame;
            page->setHeader(column, Label(page, headers[column], 12 + 100 * column, 14), frame);
        }
        const QList<QStringList> rows = {{"1", "Ana", "15"}, {"2", "Marko", "9"}};
        for (int row = 0; row < rows.size(); ++row) {
            std::vector<QLabel*> cells;
            for (int column = 0; column < 3; ++column)
                cells.push_back(Label(page, rows[row][column], 12 + 100 * column, 50 + 30 * row));
            page->addRow(cells);
        }
        auto* button = new QPushButton(QStringLiteral("Obrisi"), page);
        QLabel* aside = Label(page, QStringLiteral("Napomena"), 12, 120);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The page holds the table first, then its other controls; the frames only draw.
        QAccessibleInterface* pane = Accessible(page);
        QVERIFY(pane);
        QCOMPARE(pane->childCount(), 3);
        QAccessibleInterface* table = pane->child(0);
        QVERIFY(table);
        QCOMPARE(pane->child(1), Accessible(button));
        QCOMPARE(pane->child(2), Accessible(aside));
        QCOMPARE(Accessible(aside)->role(), QAccessible::StaticText);
        QCOMPARE(Accessible(aside)->text(QAccessible::Name), QStringLiteral("Napomena"));
        QList<QAccessibleInterface*> tree;
        Walk(pane, tree);
        if (QTest::currentTestFailed())
            return;
        for (QFrame* frame : frames)
            QVERIFY(!tree.contains(Accessible(frame)));

        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Lako"));
        QVERIFY(table->rect().contains(QRect(page->mapToGlobal(QPoint(10, 10)), QSize(290, 25))));
        QVERIFY(!table->state().invisible);
        QAccessibleTableInterface* grid = table->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), 3);
        // Headers first, then each row's cells in order, as the bridges expect of a table.
        QCOMPARE(table->childCount(), 9);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(table->child(column)->role(), QAccessible::ColumnHeader);
            QCOMPARE(table->child(column)->text(QAccessible::Name), headers[column]);
            QCOMPARE(grid->columnDescription(column), headers[column]);
        }
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                QAccessibleInterface* cell = grid->cellAt(row, column);
                QVERIFY(cell);
                QCOMPARE(table->child(3 * (row + 1) + column), cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->text(QAccessible::Name), rows[row][column]);
                QAccessibleTableCellInterface* at = cell->tableCellInterface();
                QVERIFY(at);
                QCOMPARE(at->rowIndex(), row);
                QCOMPARE(at->columnIndex(), column);
                QCOMPARE(at->table(), table);
                QCOMPARE(at->columnHeaderCells(),
                         QList<QAccessibleInterface*>{table->child(column)});
            }
        }
        QCOMPARE(grid->cellAt(2, 0), nullptr);
        QCOMPARE(grid->cellAt(0, 3), nullptr);
        const QPoint onMarko = page->mapToGlobal(page->cell(1, 1)->geometry().center());
        QCOMPARE(table->childAt(onMarko.x(), onMarko.y()), grid->cellAt(1, 1));

        // A cell reads what its label shows now.
        page->cell(0, 1)->setText(QStringLiteral("Vesna"));
        QCOMPARE(grid->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Vesna"));

        // A hidden page's table is hidden too.
        page->hide();
        QVERIFY(table->state().invisible);
    }

    // The table belongs to its page: gone with it, whichever goes first.
    void theTableGoesWithItsPage() {
        auto page = std::make_unique<LabelTable>(1, nullptr);
        page->setHeader(0, Label(page.get(), QStringLiteral("Ime"), 0, 0));
        page->addRow({Label(page.get(), QStringLiteral("Ana"), 0, 20)});
        QAccessibleInterface* table = Accessible(page.get())->child(0);
        QVERIFY(table);
        const QAccessible::Id id = QAccessible::uniqueId(table);
        QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 0);
        QCOMPARE(cell->parent(), table);
        page.reset();
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
    }
};

QTEST_MAIN(TestAccessible)
#include "test_accessible.moc"
