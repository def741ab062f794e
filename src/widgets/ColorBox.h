#pragma once

#include <QColor>
#include <QComboBox>

class QAction;
class QKeyEvent;
class QWheelEvent;

namespace zalindo {

/// A drop-down list of the 21 colours the panel offers for the arena and the ball: first the
/// custom entry "Custom...", then the 20 named colours "Black" … "Medium Gray". Each entry shows
/// a swatch and its name, in the list and in the closed box.
///
/// The custom entry's colour belongs to its box, starts black and lasts for the run. Choosing
/// "Custom..." opens the system's colour dialog on it (widgets/ColorDialog), modal to the box's
/// window; confirming stores the colour and reports it,
/// cancelling leaves "Custom..." selected with its old colour and reports nothing.
///
/// A new box shows "Black" (the named entry, not the custom one, though both are black).
///
/// The dropped-down list is a window of its own, above the box's window:
/// - only the left button picks a row; other buttons do nothing there (no row, no menu);
/// - a key that is a shortcut of the box's window closes the list and runs that command, as it
///   would with the list closed;
/// - the mouse wheel over the closed box steps through the named colours only, so a wheel never
///   lands on "Custom..." and never opens the modal dialog.
class ColorBox : public QComboBox {
    Q_OBJECT
public:
    /// Row of the custom entry; the named colours follow it in rows 1 to 20.
    static constexpr int CustomRow = 0;
    static constexpr int EntryCount = 21;
    static constexpr int ItemHeight = 16;
    static constexpr int VisibleItems = 8;

    explicit ColorBox(QWidget* parent);

    /// The colour of the selected entry.
    QColor selectedColor() const;
    /// The custom entry's current colour.
    QColor customColor() const;

    /// Shows `color` as the game set it: selects the first named entry with exactly that RGB
    /// colour; a colour without a name becomes the custom colour and the custom entry is
    /// selected. Never emits colorChanged (only the player's choices do).
    void showColor(const QColor& color);

    void showPopup() override;

Q_SIGNALS:
    /// The player selected an entry (with the mouse or the keyboard), or confirmed a colour
    /// for the custom entry. Carries the selected colour. Emitted also when the player picks
    /// the entry that was already selected.
    void colorChanged(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QAction* windowShortcut(const QKeyEvent* key) const;
    void onActivated(int row);
    void pickCustomColor();
    void setCustomColor(const QColor& color);

    /// While a wheel event is handled: the row selected before it, else -1.
    int m_rowBeforeWheel = -1;
    /// Whether the list has its row delegate and the box's filters (done at its first showing).
    bool m_listPrepared = false;
};

} // namespace zalindo
