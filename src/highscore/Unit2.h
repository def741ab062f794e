#pragma once

#include "highscore/ScoreTable.h"
#include "platform/WindowPlacement.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zalindo {
class DeletePassword;
}

/// The ten labels of one column of a tab, for entries 1 to 10.
using LabelColumn = std::array<QLabel*, 10>;

/// Copies entries 1 to 10 of `list` into the labels of one tab: first the ten names, then the
/// ten score texts, both unchanged (Windows-1250 converted for display) up to 80 characters; a
/// longer text, which only an edited file holds, shows its first 80 followed by "…". Rows the
/// list does not reach, as in a short list edited by hand or an empty one, show an empty name
/// and score.
void ShowTable(const LabelColumn& names, const LabelColumn& scores, const zalindo::ScoreList& list);

/// The high-score window: the three top-ten lists on the tabs "Lako", "Srednje" and "Tesko", and
/// deletion of one list or all three behind the deletion password.
///
/// It is created hidden at start-up, lives for the whole run and is only shown modally (exec()).
/// It owns no list data: its labels hold the copy the last refill put there. The lists belong to
/// the main window and are passed in by reference.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    /// `tables` and `password` must outlive the window. With no parent the window is a top-level
    /// of its own; either way it is centred on the screen the first time it is shown.
    TForm2(zalindo::HighScoreTables& tables, const zalindo::DeletePassword& password,
           QWidget* parent = nullptr);

    /// The labels of tab 0 "Lako", 1 "Srednje" or 2 "Tesko" (lblIme1L … lblIme10T and
    /// lblSkor1L … lblSkor10T).
    const LabelColumn& nameLabels(int tabIndex) const;
    const LabelColumn& scoreLabels(int tabIndex) const;

    /// Refills all three tabs from the three lists, "Lako" first.
    void ShowAllTables();

    /// The announcement of a result just entered into the list of `difficulty` (1..3): refills
    /// that tab only, shows the congratulation, selects the tab and shows the window modally,
    /// returning when it closes. When the window is already open (the game ended behind it) it is
    /// left open on the selected tab and the call returns at once.
    void Announce(int difficulty);

    /// Run by a successful per-tab deletion to refill the labels. The main window sets it to its
    /// FormActivate; until then it refills all three tabs itself.
    std::function<void()> onRefillAll;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tbsLako = nullptr;
    QWidget* tbsSrednje = nullptr;
    QWidget* tbsTesko = nullptr;
    QLabel* Label28 = nullptr;
    QLineEdit* edPass = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Obrisi" on "Lako"
    QPushButton* BitBtn2 = nullptr; ///< "U redu", the default button
    QPushButton* BitBtn3 = nullptr; ///< "Obrisi" on "Srednje"
    QPushButton* BitBtn4 = nullptr; ///< "Obrisi" on "Tesko"
    QPushButton* BitBtn5 = nullptr; ///< "Obrisi highscore"

    /// The buttons' handlers. The buttons run them through RunHandler (ConnectHandler): an error
    /// one throws ends it and shows the error box. Called directly, they let the error through.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// What tells the three tabs apart: names of their controls and the header colours.
    struct TabLayout;

    QWidget* MakeTab(const TabLayout& layout, LabelColumn& names, LabelColumn& scores,
                     QPushButton*& deleteButton);
    void DeleteOneList(int index);

    zalindo::HighScoreTables& m_tables;
    const zalindo::DeletePassword& m_password;
    std::array<LabelColumn, 3> m_nameLabels{};
    std::array<LabelColumn, 3> m_scoreLabels{};
    zalindo::WindowPlacement m_placement;
};
