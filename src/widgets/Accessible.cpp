/*
 * Answers the questions Qt's accessibility layer asks about shapes, label tables and the labels
 * directly inside a label table. MakeInterface, once installed as a factory, picks the class for a
 * widget. A pane registers a second interface for the table inside it, since no QObject stands for
 * that table, and hands it out as its first child; a label finds the same one through its parent
 * widget's pane. Rows, columns and positions are asked of the LabelTable at each call and not
 * stored, so both directions, table to cell and cell to table, follow the widget as it is now.
 */
#include "widgets/Accessible.h"

#include "widgets/LabelTable.h"
#include "widgets/Shape.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QList>
#include <QPointer>

#include <optional>

namespace zalindo {

namespace {

/// A shape: a radio button with a press action while it is a choice, otherwise drawing (a plain
/// widget's interface).
class AccessibleShape : public QAccessibleWidget {
public:
    explicit AccessibleShape(Shape* shape) : QAccessibleWidget(shape) {}

    QAccessible::Role role() const override {
        return shape()->isChoice() ? QAccessible::RadioButton : QAccessibleWidget::role();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (shape()->isChoice()) {
            // Set along with checked, so that a choice not taken reads as unchecked and not as
            // something that cannot be checked at all.
            state.checkable = true;
            state.checked = shape()->isChosen();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        // A disabled choice keeps its role but offers no press; the plain widget's actions are
        // listed either way.
        if (shape()->isChoice() && shape()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        // The conditions of actionNames() are tested again, because a tool may act on a list of
        // names it fetched while the shape was still enabled.
        if (name == pressAction() && shape()->isChoice() && shape()->isEnabled()) {
            shape()->press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The constructor takes nothing but a Shape, so the cast needs no check.
    Shape* shape() const { return static_cast<Shape*>(widget()); }
};

/// The table a LabelTable's labels form. It has no object of its own: the widget's pane owns it.
/// Its children are the headers, then the cells row by row, as in Qt's own tables (which the
/// AT-SPI bridge counts on: a child index below the column count is a column's header).
class AccessibleLabelTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    explicit AccessibleLabelTable(LabelTable* table) : m_table(table) {}

    // False once the widget is destroyed, as the guarded pointer is then null.
    bool isValid() const override { return m_table; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* pane = parent();
        return pane ? pane->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        // Qt answers a null object with a null interface, so this also holds after the widget has
        // gone, and window() allows for it.
        return QAccessible::queryAccessibleInterface(m_table.data());
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    int childCount() const override {
        // The headers count as one more row: 3 columns and 4 rows give 3 * (1 + 4) = 15 children.
        return m_table ? m_table->columnCount() * (1 + m_table->rowCount()) : 0;
    }

    QAccessibleInterface* child(int index) const override {
        if (!m_table || index < 0)
            return nullptr;
        const int columns = m_table->columnCount();
        if (index < columns)
            return QAccessible::queryAccessibleInterface(m_table->header(index));
        // Takes the header row off again. With 3 columns, index 7 is row 7 / 3 - 1 = 1 and column
        // 7 % 3 = 1. Must stay the inverse of indexOfChild().
        return cellAt(index / columns - 1, index % columns);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!m_table || !child)
            return -1;
        const std::optional<LabelTable::Position> at = m_table->positionOf(child->object());
        if (!at)
            return -1;
        // A header has a negative row, and at row -1 its index is just its column. With 3 columns,
        // row 1 and column 1 give (1 + 1) * 3 + 1 = 7, the index child() takes apart.
        return (at->row + 1) * m_table->columnCount() + at->column;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // The point is in screen coordinates, as each child's rect() is. A point in a gap between
        // the labels belongs to no child and gives null.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* cell = child(i);
            if (cell && cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        return m_table && t == QAccessible::Name ? m_table->title() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // The headers' frames and every label, on the screen.
        QRect bounds;
        if (!m_table)
            return bounds;
        // Uniting with a null rectangle gives the other one, so the first held widget sets the
        // bounds and the later ones widen them. With none held the result stays null.
        for (const QObject* child : m_table->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget && m_table->holds(widget))
                bounds |= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        }
        return bounds;
    }

    QAccessible::Role role() const override { return QAccessible::Table; }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        // A table whose widget has gone counts as invisible too.
        if (!m_table || !m_table->isVisible())
            state.invisible = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt reaches the table methods through this call and gets an untyped pointer back. The
        // cast is needed because the table interface is the second base, whose address inside the
        // object differs from that of the first.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return nullptr;
    }

    // The table: rows and columns of labels, with nothing to select.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Qt makes a label's interface at the first request and returns the same one afterwards,
        // so cells can be compared by pointer.
        return m_table ? QAccessible::queryAccessibleInterface(m_table->cell(row, column))
                       : nullptr;
    }
    int columnCount() const override { return m_table ? m_table->columnCount() : 0; }
    int rowCount() const override { return m_table ? m_table->rowCount() : 0; }
    QString columnDescription(int column) const override {
        // A column is described by the text its header shows, and by nothing if it has no header.
        const QLabel* header = m_table ? m_table->header(column) : nullptr;
        return header ? header->text() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Returning false tells the caller that the selection did not change; the same goes for the
    // three methods below.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to update: no row, column or cell is remembered here.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Becomes null when the widget dies, which the null checks above rely on.
    QPointer<LabelTable> m_table;
};

/// A LabelTable: a pane whose children are its table and its other controls, the frames around
/// the headers left out.
class AccessibleTablePane : public QAccessibleWidget {
public:
    // The table is registered by hand because Qt's factories are asked only about QObjects. From
    // then on Qt owns the interface and the pane keeps just its id.
    explicit AccessibleTablePane(LabelTable* table)
        : QAccessibleWidget(table),
          m_tableId(QAccessible::registerAccessibleInterface(new AccessibleLabelTable(table))) {}
    // Deleting by id also takes the interface out of Qt's register; a plain delete would leave a
    // dangling entry there.
    ~AccessibleTablePane() override { QAccessible::deleteAccessibleInterface(m_tableId); }
    // A copy would hold the same id and delete the table a second time.
    AccessibleTablePane(const AccessibleTablePane&) = delete;
    AccessibleTablePane& operator=(const AccessibleTablePane&) = delete;

    QAccessibleInterface* table() const { return QAccessible::accessibleInterface(m_tableId); }

    int childCount() const override { return 1 + static_cast<int>(others().size()); }

    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return table();
        const QList<QWidget*> rest = others();
        // The table takes index 0 and shifts the rest by one, so an index equal to the size is
        // still valid: with 2 other controls, 1 and 2 are theirs and 3 is refused.
        if (index < 0 || index > rest.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(rest.at(index - 1));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        // Compared as an interface, since the table has no object to look up.
        if (child == table())
            return 0;
        // An interface without a widget gives a null pointer here, which the list never contains,
        // so the answer is -1.
        const qsizetype at = others().indexOf(qobject_cast<QWidget*>(child->object()));
        return at < 0 ? -1 : static_cast<int>(at) + 1;
    }

private:
    /// The children that are not part of the table, as a plain widget lists its children.
    QList<QWidget*> others() const {
        const auto* labelTable = static_cast<const LabelTable*>(widget());
        QList<QWidget*> rest;
        // Dialogs and popups may be children of the widget yet are windows of their own, so they
        // are left out. The list is built anew at each call; child(), childCount() and
        // indexOfChild() agree as long as the widget's children stay the same between the calls.
        for (QWidget* child : labelTable->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && !labelTable->holds(child))
                rest << child;
        return rest;
    }

    // The id under which Qt holds the table's interface, valid until the destructor gives it up.
    QAccessible::Id m_tableId;
};

/// A label of a LabelTable: a cell of its table (or a column's header) when the table holds it,
/// otherwise a plain label beside the table.
class AccessibleTableLabel : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit AccessibleTableLabel(QLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override {
        const std::optional<LabelTable::Position> at = position();
        if (!at)
            return QAccessible::StaticText;
        // A negative row marks a header.
        return at->row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the label wins, and the base class returns it; without one the
        // label is read by its text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    QAccessibleInterface* parent() const override {
        // The pane lists the table, not its labels, as a child. The widget's parent would be the
        // pane, so a tool walking up from a cell would skip the table that led down to it.
        if (position())
            return table();
        return QAccessibleWidget::parent();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        const std::optional<LabelTable::Position> at = position();
        // Headers and labels beside the table do not pass for cells: only a position with a row of
        // 0 or more gets the cell interface.
        if (type == QAccessible::TableCellInterface && at && at->row >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A cell of one row and one column, under its column's header.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const std::optional<LabelTable::Position> at = position();
        if (!at)
            return {};
        // owner() cannot be null here, since position() has a value only when there is an owner.
        if (QAccessibleInterface* header =
                QAccessible::queryAccessibleInterface(owner()->header(at->column)))
            return {header};
        return {};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
        // A label the table does not hold has no column, reported as -1; rowIndex() does likewise.
        const std::optional<LabelTable::Position> at = position();
        return at ? at->column : -1;
    }
    int rowIndex() const override {
        const std::optional<LabelTable::Position> at = position();
        return at ? at->row : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override {
        // Goes through the pane to get the one registered table and not a second one. Without an
        // owner the query gives null, and so does the cast.
        auto* pane =
            dynamic_cast<AccessibleTablePane*>(QAccessible::queryAccessibleInterface(owner()));
        return pane ? pane->table() : nullptr;
    }

private:
    // Null as soon as the label's direct parent is not a LabelTable.
    LabelTable* owner() const { return qobject_cast<LabelTable*>(widget()->parentWidget()); }
    std::optional<LabelTable::Position> position() const {
        const LabelTable* labelTable = owner();
        return labelTable ? labelTable->positionOf(widget()) : std::nullopt;
    }
};

// Qt calls this with the name of the object's own class and then, while the answer is null, with
// those of its base classes, so a class derived from Shape is still caught under Shape's name. Qt
// takes ownership of the interface returned.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(Shape::staticMetaObject.className()))
        return new AccessibleShape(static_cast<Shape*>(object));
    if (className == QLatin1String(LabelTable::staticMetaObject.className()))
        return new AccessibleTablePane(static_cast<LabelTable*>(object));
    // Only labels placed directly in a LabelTable are taken; for any other label null leaves the
    // choice to Qt's own interfaces.
    if (className == QLatin1String("QLabel") && qobject_cast<LabelTable*>(object->parent()))
        return new AccessibleTableLabel(static_cast<QLabel*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(&MakeInterface);
}

} // namespace zalindo
