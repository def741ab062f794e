#include "widgets/ColorBox.h"

#include "widgets/ColorDialog.h"
#include "widgets/Colors.h"

#include <array>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace zalindo {

namespace {

static_assert(colors::Named.size() == ColorBox::EntryCount - 1,
              "the custom entry and one row for every named colour");

constexpr int BlackRow = 1;
constexpr int ColorRole = Qt::UserRole;
constexpr int SwatchSize = 12;

// Shapes take plain opaque RGB colours only, so everything the box holds or compares is
// reduced to that form (a dialog may hand back an HSV colour or one with an alpha channel).
QColor PlainRgb(const QColor& color) {
    return QColor(color.red(), color.green(), color.blue());
}

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, SwatchSize - 1, SwatchSize - 1);
    return QIcon(pixmap);
}

// The named colours' swatches, drawn once for all the boxes. Owned by the application object, so
// they go before it does (pixmaps must not outlive it).
class NamedSwatches : public QObject {
public:
    explicit NamedSwatches(QObject* application) : QObject(application) {
        for (std::size_t i = 0; i < colors::Named.size(); ++i)
            m_icons[i] = Swatch(QColor(colors::Named[i].rgb));
    }

    static const QIcon& icon(std::size_t index) {
        static QPointer<NamedSwatches> swatches;
        if (!swatches)
            swatches = new NamedSwatches(QCoreApplication::instance());
        return swatches->m_icons[index];
    }

private:
    std::array<QIcon, colors::Named.size()> m_icons;
};

// The style of the box's application, except that the list always drops down as a plain list
// below the box: some styles (Fusion among them) open it as a menu over the box, covering the
// whole list and ignoring the number of rows in view.
class PlainListStyle : public QProxyStyle {
public:
    PlainListStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Keeps every row at the list's fixed height whatever the font and style would ask for.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ColorBox::ItemHeight};
    }
};

} // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
    // The plain list scrolls with eight rows in view.
    auto* style = new PlainListStyle;
    style->setParent(this);
    setStyle(style);
    setMaxVisibleItems(VisibleItems);
    setIconSize(QSize(SwatchSize, SwatchSize));

    addItem(Swatch(Qt::black), QStringLiteral("Custom..."), QColor(Qt::black));
    // The named entries in list order, after the custom one.
    for (std::size_t i = 0; i < colors::Named.size(); ++i)
        addItem(NamedSwatches::icon(i), QString::fromLatin1(colors::Named[i].name),
                QColor(colors::Named[i].rgb));
    setCurrentIndex(BlackRow);

    connect(this, &QComboBox::activated, this, &ColorBox::onActivated);
}

void ColorBox::showPopup() {
    // The list and its window are made the first time they are needed, not with the box: four
    // boxes are built before the game's window can first be shown.
    if (!m_listPrepared) {
        m_listPrepared = true;
        setItemDelegate(new FixedHeightDelegate(this));
        // Installed after the list's own filters, so these run before the list acts on an event.
        view()->installEventFilter(this);
        view()->viewport()->installEventFilter(this);
    }
    QComboBox::showPopup();
}

QColor ColorBox::selectedColor() const {
    return itemData(currentIndex(), ColorRole).value<QColor>();
}

QColor ColorBox::customColor() const {
    return itemData(CustomRow, ColorRole).value<QColor>();
}

void ColorBox::showColor(const QColor& color) {
    const QColor wanted = PlainRgb(color);
    int row = CustomRow;
    for (int named = CustomRow + 1; named < EntryCount; ++named) {
        if (itemData(named, ColorRole).value<QColor>() == wanted) {
            row = named;
            break;
        }
    }
    if (row == CustomRow)
        setCustomColor(wanted);
    // activated() is the player's signal only, so setCurrentIndex alone would not report; the
    // blocker keeps it that way should anyone connect to the index signals as well.
    const QSignalBlocker blocker(this);
    setCurrentIndex(row);
}

bool ColorBox::eventFilter(QObject* watched, QEvent* event) {
    QAbstractItemView* list = view();
    if (watched == list->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The list takes the release of any button as a pick; only the left one is.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return true;
            break;
        default:
            break;
        }
    } else if (watched == list && event->type() == QEvent::KeyPress) {
        // An open list is a window of its own, so the shortcuts of the box's window would not
        // fire; the player expects them to, list or no list.
        if (QAction* command = windowShortcut(static_cast<QKeyEvent*>(event))) {
            hidePopup();
            command->trigger();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

QAction* ColorBox::windowShortcut(const QKeyEvent* key) const {
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : window()->actions()) {
        if (action->isEnabled() && action->isVisible() &&
            action->shortcutContext() != Qt::WidgetShortcut &&
            action->shortcuts().contains(pressed))
            return action;
    }
    return nullptr;
}

void ColorBox::wheelEvent(QWheelEvent* event) {
    const QScopedValueRollback<int> before(m_rowBeforeWheel, currentIndex());
    QComboBox::wheelEvent(event);
}

void ColorBox::onActivated(int row) {
    if (row == CustomRow) {
        if (m_rowBeforeWheel >= 0) {
            // A wheel step onto "Custom..." is taken back: a modal dialog is not what a player
            // scrolling past the box expects.
            const QSignalBlocker blocker(this);
            setCurrentIndex(m_rowBeforeWheel);
            return;
        }
        pickCustomColor();
        return;
    }
    Q_EMIT colorChanged(selectedColor());
}

void ColorBox::pickCustomColor() {
    // The dialog runs a nested event loop in which the box may go (when the program ends).
    const QPointer<ColorBox> self(this);
    const std::optional<QColor> chosen = AskForColor(customColor(), this);
    if (!self || !chosen)
        return;
    const QColor plain = PlainRgb(*chosen);
    setCustomColor(plain);
    Q_EMIT colorChanged(plain);
}

void ColorBox::setCustomColor(const QColor& color) {
    setItemData(CustomRow, color, ColorRole);
    setItemIcon(CustomRow, Swatch(color));
}

} // namespace zalindo
