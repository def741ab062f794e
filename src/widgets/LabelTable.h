#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace zalindo {

/// A widget whose labels, each placed by hand where the layout puts it, form a table: a header
/// per column (with the frame drawn around it, if any) and rows of one label per column. The
/// widget may hold other controls as well (a button), which are not part of the table.
///
/// It draws nothing of its own. What it adds is for assistive tools (widgets/Accessible): there
/// its labels are one table, named by title(), whose columns carry their headers, so that a
/// screen reader reads the cells of a row together instead of loose labels one by one. The
/// frames, which only draw, are left out; the other controls stay beside the table.
class LabelTable : public QWidget {
    Q_OBJECT
public:
    /// Where a label stands in the table: row -1 for a header.
    struct Position {
        int row;
        int column;
    };

    LabelTable(int columns, QWidget* parent);

    /// What assistive tools call the table.
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    int columnCount() const { return static_cast<int>(m_headers.size()); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    /// The header of `column` (a label of this widget's) and the frame drawn around it, if any.
    void setHeader(int column, QLabel* header, QWidget* frame = nullptr);
    /// Adds a row of cells, one label of this widget's per column.
    void addRow(const std::vector<QLabel*>& cells);

    /// The header of `column`; null before it is set or out of range.
    QLabel* header(int column) const;
    /// The cell at `row`, `column`; null out of range.
    QLabel* cell(int row, int column) const;
    /// Where `object` stands in the table, if it is one of its headers or cells.
    std::optional<Position> positionOf(const QObject* object) const;
    /// Whether `object` is part of the table: a header, a cell or a header's frame.
    bool holds(const QObject* object) const;

private:
    QString m_title;
    std::vector<QLabel*> m_headers;
    std::vector<QWidget*> m_frames;
    std::vector<std::vector<QLabel*>> m_rows;
};

} // namespace zalindo
