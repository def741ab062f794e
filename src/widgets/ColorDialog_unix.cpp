#include "widgets/ColorDialog.h"

#include <QColorDialog>
#include <QPointer>

namespace zalindo {

std::optional<QColor> AskForColor(const QColor& initial, QWidget* parent) {
    // Heap-allocated and watched: the dialog runs a nested event loop in which its parent
    // (and so the dialog) may be destroyed, e.g. when the program ends.
    QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    const int result = dialog->exec();
    if (!dialog)
        return std::nullopt;
    const QColor chosen = dialog->currentColor();
    delete dialog;
    if (result != QDialog::Accepted)
        return std::nullopt;
    return QColor(chosen.red(), chosen.green(), chosen.blue());
}

} // namespace zalindo
