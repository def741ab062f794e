#include "highscore/HighScoreWindow.h"

#include "highscore/DeletePassword.h"
#include "highscore/HighScores.h"
#include "platform/WindowPlacement.h"
#include "widgets/Colors.h"
#include "widgets/ErrorBox.h"
#include "widgets/Fonts.h"
#include "widgets/LabelTable.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>

#include <cstddef>
#include <string>
#include <vector>

namespace zalindo {

namespace {

constexpr int ClientWidth = 409;
constexpr int ClientHeight = 500;
constexpr int DefaultFontPixels = 11; // 8 points at 96 dpi
constexpr int HeaderFontPixels = 13;
constexpr int PositionFontPixels = 16;
constexpr int RowCount = 10;
constexpr std::size_t ColumnCount = 3; // place, name, score
constexpr int RowSpacing = 30;
constexpr int FirstPositionTop = 55;
constexpr int FirstEntryTop = 60;
constexpr int PositionLeft = 42;
constexpr int PositionTenLeft = 38; // "10" is wider, so it starts further left
constexpr int NameLeft = 95;
constexpr int ScoreLeft = 295;
// Longer than any name the name box takes (30) and wider than the window.
constexpr std::size_t MaxShownCharacters = 80;

const QString WrongPasswordText =
    QStringLiteral("Lozinka koju ste uneli je pogresna! Vise srece drugi put!");
const QString DeletedText = QStringLiteral("HighScore je uspesno obrisan!");
const QString CongratulationText = QStringLiteral("Čestitamo! Dospeli ste na highscore listu!");

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

/// A label at (left, top), sized to its text like the labels of the original layout.
QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QString& text, int left,
                  int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    return button;
}

/// The password box shows every character as "*", whatever the style would draw.
class AsteriskPasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

/// Shows an entry's name or score text. An edited file can hold a name of any length, and a
/// label lays out all of its text: so only the first MaxShownCharacters characters (far more
/// than a row has room for) go into the label, followed by "…" when the text is longer. The list
/// itself keeps the whole text.
void SetEntryText(QLabel* label, const std::string& entryText) {
    QString text = QString::fromStdString(entryText);
    if (static_cast<std::size_t>(text.size()) > MaxShownCharacters) {
        text.truncate(static_cast<qsizetype>(MaxShownCharacters));
        text += QChar(0x2026);
    }
    label->setText(text);
    label->adjustSize();
}

/// Copies entries 1 to 10 into the labels of one tab: first the ten names, then the ten score
/// texts, both unchanged up to 80 characters; a longer text, which only an edited file holds,
/// shows its first 80 followed by "…". Rows past the end of a short list (edited by hand, or
/// empty) show an empty name and score.
void ShowTable(const std::array<QLabel*, 10>& names, const std::array<QLabel*, 10>& scores,
               const std::vector<ScoreEntry>& entries) {
    const ScoreEntry none;
    const auto entry = [&](std::size_t row) -> const ScoreEntry& {
        return row < entries.size() ? entries[row] : none;
    };
    for (std::size_t row = 0; row < names.size(); ++row)
        SetEntryText(names[row], entry(row).name);
    for (std::size_t row = 0; row < scores.size(); ++row)
        SetEntryText(scores[row], entry(row).score);
}

/// What tells the tabs apart: names of their controls and the header colours.
struct TabLayout {
    const char* objectName;
    char suffix;
    std::array<const char*, 3> bevels;  // at x = 18, 88, 273
    std::array<const char*, 3> headers; // "Pozicija", "Ime igrača", "Broj bodova"
    std::array<bool, 3> blackHeaders;   // otherwise the system window-text colour
    int firstPositionLabel;             // Label<n> … Label<n + 9>
    const char* deleteButton;
};

/// One row per tab, in the order of the lists; the captions are the lists' titles.
constexpr auto TabLayouts = std::to_array<TabLayout>({
    {"tbsLako",
     'L',
     {"Bevel1", "Bevel2", "Bevel3"},
     {"Label1", "Label2", "Label3"},
     {false, true, true},
     4,
     "BitBtn1"},
    {"tbsSrednje",
     'S',
     {"Bevel6", "Bevel5", "Bevel4"},
     {"Label14", "Label15", "Label16"},
     {false, false, false},
     17,
     "BitBtn3"},
    {"tbsTesko",
     'T',
     {"Bevel9", "Bevel8", "Bevel7"},
     {"Label47", "Label48", "Label49"},
     {false, false, false},
     50,
     "BitBtn4"},
});

} // namespace

HighScoreWindow::HighScoreWindow(HighScores& scores, const DeletePassword& password,
                                 QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_scores(scores), m_password(password) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("HighScore"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(LayoutFont(DefaultFontPixels));
    QPalette background = palette();
    background.setColor(QPalette::Window, colors::Silver);
    setPalette(background);
    setAutoFillBackground(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->setGeometry(8, 8, 385, 433);

    const int lists = m_scores.count();
    for (int list = 0; list < lists; ++list)
        m_tabPages.push_back(makeTab(list));
    m_tabs->setCurrentIndex(0);

    m_passwordLabel =
        MakeLabel(this, QStringLiteral("Label28"), QStringLiteral("Lozinka za brisanje"), 16, 450);
    m_passwordLabel->setFont(LayoutFont(HeaderFontPixels, true));
    SetTextColor(m_passwordLabel, Qt::white);
    m_passwordLabel->adjustSize();

    m_passwordEdit = new QLineEdit(QStringLiteral("password..."), this);
    m_passwordEdit->setObjectName(QStringLiteral("edPass"));
    m_passwordEdit->setGeometry(16, 472, 137, 21);
    auto* asterisks =
        new AsteriskPasswordStyle(QStyleFactory::create(QApplication::style()->name()));
    asterisks->setParent(m_passwordEdit);
    m_passwordEdit->setStyle(asterisks);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    // A screen reader names the box by its caption.
    m_passwordLabel->setBuddy(m_passwordEdit);

    // Wider than the layout's 81 pixels, which its caption filled exactly in the layout's font:
    // drawn with a style's margins it was cut off at both ends. It grows to the left, into the
    // gap after the password box, and keeps its distance from "U redu".
    m_deleteAllButton = MakeButton(this, QStringLiteral("BitBtn5"),
                                   QStringLiteral("Obrisi highscore"), QRect(202, 465, 95, 25));
    m_okButton = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("U redu"),
                            QRect(304, 465, 89, 25));
    // Enter presses the focused button (the buttons are auto-default in a dialog) and otherwise
    // this one, for example while typing the password.
    m_okButton->setDefault(true);

    setTabOrder(m_tabs, m_okButton);
    setTabOrder(m_okButton, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_deleteAllButton);

    // Every handler runs through RunHandler: an error ends the handler and shows the error box.
    for (int list = 0; list < lists; ++list)
        connect(m_tabPages[static_cast<std::size_t>(list)].deleteButton, &QPushButton::clicked,
                this, [this, list] { RunHandler([this, list] { deleteList(list); }, this); });
    ConnectHandler(m_okButton, &QPushButton::clicked, this, &HighScoreWindow::closeWindow);
    ConnectHandler(m_deleteAllButton, &QPushButton::clicked, this,
                   &HighScoreWindow::deleteAllLists);
    connect(&m_scores, &HighScores::resultEntered, this,
            [this](int list) { RunHandler([this, list] { announce(list); }, this); });

    refillAll();
}

HighScoreWindow::Tab HighScoreWindow::makeTab(int list) {
    // A list with no row in the table is a list added without its tab: a mistake in the code.
    const TabLayout& layout = TabLayouts.at(static_cast<std::size_t>(list));
    Tab tab;
    // Its labels are a table of place, name and score to assistive tools, named by the list's
    // title: a screen reader reads an entry as one row.
    auto* table = new LabelTable(static_cast<int>(ColumnCount), m_tabs);
    table->setTitle(QString::fromStdString(m_scores.title(list)));
    tab.page = table;
    tab.page->setObjectName(QLatin1String(layout.objectName));

    constexpr std::array<QRect, ColumnCount> frames = {
        {QRect(18, 16, 63, 25), QRect(88, 16, 177, 25), QRect(273, 16, 96, 25)}};
    std::array<QFrame*, ColumnCount> headerFrames{};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto* frame = new QFrame(tab.page);
        frame->setObjectName(QLatin1String(layout.bevels[i]));
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(frames[i]);
        headerFrames[i] = frame;
    }

    const std::array<QString, ColumnCount> headerTexts = {
        QStringLiteral("Pozicija"), QStringLiteral("Ime igrača"), QStringLiteral("Broj bodova")};
    constexpr std::array<QPoint, ColumnCount> headerPositions = {{{21, 21}, {136, 21}, {275, 21}}};
    for (std::size_t i = 0; i < headerTexts.size(); ++i) {
        QLabel* header = MakeLabel(tab.page, QLatin1String(layout.headers[i]), headerTexts[i],
                                   headerPositions[i].x(), headerPositions[i].y());
        header->setFont(LayoutFont(HeaderFontPixels, true));
        if (layout.blackHeaders[i])
            SetTextColor(header, Qt::black);
        header->adjustSize();
        table->setHeader(static_cast<int>(i), header, headerFrames[i]);
    }

    for (int row = 0; row < RowCount; ++row) {
        const int number = row + 1;
        QLabel* position =
            MakeLabel(tab.page, QStringLiteral("Label%1").arg(layout.firstPositionLabel + row),
                      QString::number(number), number == RowCount ? PositionTenLeft : PositionLeft,
                      FirstPositionTop + RowSpacing * row);
        position->setFont(LayoutFont(PositionFontPixels, true));
        SetTextColor(position, Qt::black);
        position->adjustSize();

        const int top = FirstEntryTop + RowSpacing * row;
        const auto index = static_cast<std::size_t>(row);
        QLabel*& name = tab.names[index];
        QLabel*& score = tab.scores[index];
        name = MakeLabel(tab.page,
                         QStringLiteral("lblIme%1%2").arg(number).arg(QLatin1Char(layout.suffix)),
                         QString(), NameLeft, top);
        score = MakeLabel(tab.page,
                          QStringLiteral("lblSkor%1%2").arg(number).arg(QLatin1Char(layout.suffix)),
                          QString(), ScoreLeft, top);
        // Names come from the player and from files: never let a label read them as markup.
        name->setTextFormat(Qt::PlainText);
        score->setTextFormat(Qt::PlainText);
        table->addRow({position, name, score});
    }

    tab.deleteButton = MakeButton(tab.page, QLatin1String(layout.deleteButton),
                                  QStringLiteral("Obrisi"), QRect(8, 364, 75, 25));
    m_tabs->addTab(tab.page, QString::fromStdString(m_scores.title(list)));
    return tab;
}

void HighScoreWindow::refill(int list) {
    const Tab& tab = m_tabPages.at(static_cast<std::size_t>(list));
    ShowTable(tab.names, tab.scores, m_scores.entries(list, static_cast<std::size_t>(RowCount)));
}

void HighScoreWindow::refillAll() {
    for (int list = 0; list < static_cast<int>(m_tabPages.size()); ++list)
        refill(list);
}

void HighScoreWindow::showLists() {
    refillAll();
    exec();
}

void HighScoreWindow::announce(int list) {
    if (list < 0 || list >= static_cast<int>(m_tabPages.size()))
        return;
    refill(list);
    ShowInformationMessage(CongratulationText, isVisible() ? this : parentWidget());
    m_tabs->setCurrentIndex(list);
    // A game can end while the window is open in front of it (the timers keep running under a
    // modal window). The window is then already showing the refilled tab, so it stays as it is.
    if (isVisible())
        return;
    exec();
}

void HighScoreWindow::closeWindow() {
    close();
}

void HighScoreWindow::deleteAllLists() {
    if (!m_password.matches(m_passwordEdit->text())) {
        ShowErrorMessage(WrongPasswordText, this);
        return;
    }
    // Each list is reset and written before the next one is touched, so a failed save leaves the
    // earlier lists deleted and the failing one and the later ones as they were.
    m_scores.clearAll();
    ShowInformationMessage(DeletedText, this);
    // The labels keep the old entries until the next refill.
    close();
}

void HighScoreWindow::deleteList(int list) {
    if (!m_password.matches(m_passwordEdit->text())) {
        ShowErrorMessage(WrongPasswordText, this);
        return;
    }
    // A list another copy of the game saved meanwhile is cleared as it is stored now; a list that
    // could not be read at start-up is refused before anything is cleared.
    m_scores.clear(list);
    refillAll();
    ShowInformationMessage(DeletedText, this);
}

void HighScoreWindow::setVisible(bool visible) {
    m_placement.beforeSetVisible(*this, visible);
    QDialog::setVisible(visible);
}

void HighScoreWindow::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Escape does nothing. The close box still closes it.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zalindo
