/*
 * Keeps a grid of pointers to labels and looks them up both ways, by position and by object. The
 * column count, fixed at construction, sizes the header and frame lists alike, while rows are
 * appended one by one.
 */
#include "widgets/LabelTable.h"

#include "widgets/Accessible.h"

#include <QLabel>

#include <algorithm>

namespace zalindo {

// A negative count gives a table without columns; m_frames takes its size from m_headers, which
// must stay declared before it.
LabelTable::LabelTable(int columns, QWidget* parent)
    : QWidget(parent), m_headers(static_cast<std::size_t>(std::max(columns, 0))),
      m_frames(m_headers.size()) {
    // Before any label is made: a label asks for its accessible interface as its text is set.
    InstallAccessibleInterfaces();
}

void LabelTable::setHeader(int column, QLabel* header, QWidget* frame) {
    Q_ASSERT(column >= 0 && column < columnCount());
    m_headers[static_cast<std::size_t>(column)] = header;
    m_frames[static_cast<std::size_t>(column)] = frame;
}

void LabelTable::addRow(const std::vector<QLabel*>& cells) {
    // cell() checks a column against the header count, not the row's own length, so every row must
    // be full.
    Q_ASSERT(cells.size() == m_headers.size());
    m_rows.push_back(cells);
}

QLabel* LabelTable::header(int column) const {
    if (column < 0 || column >= columnCount())
        return nullptr;
    return m_headers[static_cast<std::size_t>(column)];
}

QLabel* LabelTable::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::optional<LabelTable::Position> LabelTable::positionOf(const QObject* object) const {
    // A header not yet set is null and would otherwise match a null object.
    if (!object)
        return std::nullopt;
    for (int column = 0; column < columnCount(); ++column) {
        if (header(column) == object)
            return Position{-1, column};
    }
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (cell(row, column) == object)
                return Position{row, column};
        }
    }
    return std::nullopt;
}

bool LabelTable::holds(const QObject* object) const {
    // Frames have no Position, so they are searched separately.
    return object && (positionOf(object) ||
                      std::find(m_frames.begin(), m_frames.end(), object) != m_frames.end());
}

} // namespace zalindo
