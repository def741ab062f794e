#pragma once

#include "platform/WindowPlacement.h"

#include <QDialog>

#include <array>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zalindo {

class DeletePassword;
class HighScores;

/// The high-score window: one tab per list ("Lako", "Srednje", "Tesko") with its top ten, and
/// deletion of one list or all of them behind the deletion password. The tabs' captions are the
/// lists' titles; the names of each tab's controls and its header colours are a row of the
/// window's own layout table, so a list added to the game needs a row there (without one, making
/// the window throws std::out_of_range).
///
/// It is created hidden once the lists are loaded, lives for the whole run and is only shown
/// modally (exec()). Its labels hold the copy of the lists the last refill put there; they are
/// refilled when the window is made, by showLists(), after a deletion of one list, and for the
/// announcement of a result (that tab only). A deletion of all lists leaves them as they are
/// until the next refill.
///
/// To a screen reader each tab holds one table of its list (widgets/LabelTable): a row per entry
/// with its place, name and score under the column headers; the password box is named by its
/// caption.
///
/// Each control keeps its layout name as its objectName: Form2, PageControl1, tbsLako …,
/// BitBtn1 (delete on "Lako"), BitBtn2 ("U redu"), BitBtn3 and BitBtn4 (delete on "Srednje"
/// and "Tesko"), BitBtn5 (delete all), edPass, Label28, lblIme1L … lblSkor10T.
class HighScoreWindow : public QDialog {
    Q_OBJECT
public:
    /// `scores` and `password` must outlive the window. With no parent the window is a top-level
    /// of its own; either way it is centred on the screen the first time it is shown. The
    /// window announces every result `scores` reports entered.
    HighScoreWindow(HighScores& scores, const DeletePassword& password, QWidget* parent = nullptr);

    /// The high-score command: refills every tab, then shows the window modally and returns
    /// when it closes.
    void showLists();

    /// The announcement of a result just entered into `list`: refills that tab only, shows the
    /// congratulation, selects the tab and shows the window modally, returning when it closes.
    /// When the window is already open (the game ended behind it) it is left open on the
    /// selected tab and the call returns at once.
    void announce(int list);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// The ten labels of one column of a tab, for entries 1 to 10.
    using LabelColumn = std::array<QLabel*, 10>;
    /// One list's tab and the controls on it that change.
    struct Tab {
        QWidget* page = nullptr;
        LabelColumn names{};
        LabelColumn scores{};
        QPushButton* deleteButton = nullptr;
    };

    Tab makeTab(int list);
    void refill(int list);
    void refillAll();
    void deleteList(int list);
    void deleteAllLists();
    void closeWindow();

    HighScores& m_scores;
    const DeletePassword& m_password;
    QTabWidget* m_tabs = nullptr;
    std::vector<Tab> m_tabPages;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_deleteAllButton = nullptr;
    QPushButton* m_okButton = nullptr;
    WindowPlacement m_placement;
};

} // namespace zalindo
