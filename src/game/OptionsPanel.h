#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zalindo {

class ColorBox;
class Shape;

/// The strip of the options panel that the difficulty squares share, one square per row of the
/// difficulty table, left to right. The squares keep their size (25 pixels) and close up as rows
/// are added: the gap between them narrows from 15 pixels to 3, and with less room than that the
/// squares shrink, so the row never leaves its strip.
struct SquareRow {
    QRect area; ///< in the panel's coordinates
    /// Where square `index` of `count` lies, in the panel's coordinates.
    QRect square(std::size_t index, std::size_t count) const;
};

/// The options panel along the bottom of the main window: the colour boxes of the arena and the
/// ball, the player's name, the difficulty squares, the score and time displays and the command
/// buttons. It shows what it is told and tells what the player does; the game itself is the main
/// window's.
class OptionsPanel : public QWidget {
    Q_OBJECT
public:
    /// The panel's place in the main window.
    static constexpr QRect Geometry{0, 535, 700, 140};

    explicit OptionsPanel(QWidget* parent);

    /// The strip of the panel's layout that holds the difficulty squares.
    static SquareRow squareRow();

    /// The start button: the window's default button, which Enter presses.
    QPushButton* startButton() const { return m_startButton; }
    /// The panel's controls, for whoever follows what they draw.
    QList<QWidget*> controls() const;

    void setStartCaption(const QString& caption);
    void showScore(int score);
    void showTimeLeft(int seconds);
    /// Marks the square of difficulty `index` and writes its caption.
    void showDifficulty(std::size_t index);
    /// The name edit shows `name` (UTF-8), without telling unless its text changes.
    void showPlayerName(const std::string& name);
    /// The colour boxes show these colours, without telling.
    void showColors(const QColor& arenaFill, const QColor& ballOutline, const QColor& ballFill,
                    const QColor& arenaOutline);
    /// The colour boxes and the name edit; disabling them takes the focus off them first.
    void setOptionsEnabled(bool enabled);
    /// Clicks the restart button, also while the panel is hidden.
    void clickRestart();

Q_SIGNALS:
    void startClicked();
    void restartClicked();
    void highScoresClicked();
    void aboutClicked();
    void exitClicked();
    void hideClicked();
    void difficultyChosen(std::size_t index);
    void arenaFillChosen(const QColor& color);
    void arenaOutlineChosen(const QColor& color);
    void ballFillChosen(const QColor& color);
    void ballOutlineChosen(const QColor& color);
    /// The name as it stands after every change of the edit's text (UTF-8; empty while the
    /// player has cleared it).
    void nameChanged(const std::string& name);
    /// The player left the name edit (the focus went elsewhere in the window, or the edit was
    /// disabled while it had the focus).
    void nameLeft();
    /// A button went down on the panel itself, between its controls.
    void backgroundPressed(Qt::MouseButton button, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// Makes a square for each row of the difficulty table, in its strip.
    void makeDifficultySquares();
    /// Tells that the player left the name edit.
    void leaveNameEdit();

    std::vector<Shape*> m_difficultySquares;
    QLabel* m_difficultyCaption = nullptr;
    QLabel* m_scoreDisplay = nullptr;
    QLabel* m_timeDisplay = nullptr;
    QLabel* m_scoreCaption = nullptr; // the captions screen readers say with the numbers
    QLabel* m_timeCaption = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_highScoresButton = nullptr;
    QPushButton* m_aboutButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_restartButton = nullptr;
    QPushButton* m_hideButton = nullptr;
    ColorBox* m_arenaFillBox = nullptr;
    ColorBox* m_ballOutlineBox = nullptr;
    ColorBox* m_ballFillBox = nullptr;
    ColorBox* m_arenaOutlineBox = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};

} // namespace zalindo
