#include "highscore/Unit2.h"

#include "highscore/Codepage.h"
#include "highscore/DeletePassword.h"
#include "platform/Colors.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/WindowPlacement.h"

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

namespace {

constexpr int ClientWidth = 409;
constexpr int ClientHeight = 500;
constexpr int DefaultFontPixels = 11; // 8 points at 96 dpi
constexpr int HeaderFontPixels = 13;
constexpr int PositionFontPixels = 16;
constexpr int RowCount = 10;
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
void SetEntryText(QLabel* label, std::string_view bytes) {
    const bool cut = bytes.size() > MaxShownCharacters; // one byte is one character
    QString text =
        QString::fromStdString(zalindo::Cp1250ToUtf8(bytes.substr(0, MaxShownCharacters)));
    if (cut)
        text += QChar(0x2026);
    label->setText(text);
    label->adjustSize();
}

} // namespace

void ShowTable(const LabelColumn& names, const LabelColumn& scores,
               const zalindo::ScoreList& list) {
    const auto entry = [&list](std::size_t row) -> std::string_view {
        return row < list.size() ? std::string_view(list[row]) : std::string_view();
    };
    // Rows past the end of a short list read as an empty line: empty name, empty score.
    for (std::size_t row = 0; row < names.size(); ++row)
        SetEntryText(names[row], zalindo::EntryName(entry(row)));
    for (std::size_t row = 0; row < scores.size(); ++row)
        SetEntryText(scores[row], zalindo::EntryScore(entry(row)));
}

struct TForm2::TabLayout {
    const char* objectName;
    QString caption;
    char suffix;
    std::array<const char*, 3> bevels;  // at x = 18, 88, 273
    std::array<const char*, 3> headers; // "Pozicija", "Ime igrača", "Broj bodova"
    std::array<bool, 3> blackHeaders;   // otherwise the system window-text colour
    int firstPositionLabel;             // Label<n> … Label<n + 9>
    const char* deleteButton;
};

TForm2::TForm2(zalindo::HighScoreTables& tables, const zalindo::DeletePassword& password,
               QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_tables(tables), m_password(password) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("HighScore"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(zalindo::LayoutFont(DefaultFontPixels));
    QPalette background = palette();
    background.setColor(QPalette::Window, zalindo::colors::Silver);
    setPalette(background);
    setAutoFillBackground(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 385, 433);

    const std::array<TabLayout, 3> layouts = {{
        {"tbsLako",
         QStringLiteral("Lako"),
         'L',
         {"Bevel1", "Bevel2", "Bevel3"},
         {"Label1", "Label2", "Label3"},
         {false, true, true},
         4,
         "BitBtn1"},
        {"tbsSrednje",
         QStringLiteral("Srednje"),
         'S',
         {"Bevel6", "Bevel5", "Bevel4"},
         {"Label14", "Label15", "Label16"},
         {false, false, false},
         17,
         "BitBtn3"},
        {"tbsTesko",
         QStringLiteral("Tesko"),
         'T',
         {"Bevel9", "Bevel8", "Bevel7"},
         {"Label47", "Label48", "Label49"},
         {false, false, false},
         50,
         "BitBtn4"},
    }};
    tbsLako = MakeTab(layouts[0], m_nameLabels[0], m_scoreLabels[0], BitBtn1);
    tbsSrednje = MakeTab(layouts[1], m_nameLabels[1], m_scoreLabels[1], BitBtn3);
    tbsTesko = MakeTab(layouts[2], m_nameLabels[2], m_scoreLabels[2], BitBtn4);
    PageControl1->setCurrentIndex(0);

    Label28 =
        MakeLabel(this, QStringLiteral("Label28"), QStringLiteral("Lozinka za brisanje"), 16, 450);
    Label28->setFont(zalindo::LayoutFont(HeaderFontPixels, true));
    SetTextColor(Label28, Qt::white);
    Label28->adjustSize();

    edPass = new QLineEdit(QStringLiteral("password..."), this);
    edPass->setObjectName(QStringLiteral("edPass"));
    edPass->setGeometry(16, 472, 137, 21);
    auto* asterisks =
        new AsteriskPasswordStyle(QStyleFactory::create(QApplication::style()->name()));
    asterisks->setParent(edPass);
    edPass->setStyle(asterisks);
    edPass->setEchoMode(QLineEdit::Password);

    BitBtn5 = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("Obrisi highscore"),
                         QRect(216, 465, 81, 25));
    BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("U redu"),
                         QRect(304, 465, 89, 25));
    // Enter presses the focused button (the buttons are auto-default in a dialog) and otherwise
    // this one, for example while typing the password.
    BitBtn2->setDefault(true);

    setTabOrder(PageControl1, BitBtn2);
    setTabOrder(BitBtn2, edPass);
    setTabOrder(edPass, BitBtn5);

    // Every handler runs through RunHandler: an error ends the handler and shows the error box.
    zalindo::ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    zalindo::ConnectHandler(BitBtn2, &QPushButton::clicked, this, &TForm2::BitBtn2Click);
    zalindo::ConnectHandler(BitBtn3, &QPushButton::clicked, this, &TForm2::BitBtn3Click);
    zalindo::ConnectHandler(BitBtn4, &QPushButton::clicked, this, &TForm2::BitBtn4Click);
    zalindo::ConnectHandler(BitBtn5, &QPushButton::clicked, this, &TForm2::BitBtn5Click);

    onRefillAll = [this] {
        ShowAllTables();
    };
}

QWidget* TForm2::MakeTab(const TabLayout& layout, LabelColumn& names, LabelColumn& scores,
                         QPushButton*& deleteButton) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QLatin1String(layout.objectName));

    constexpr std::array<QRect, 3> frames = {
        {QRect(18, 16, 63, 25), QRect(88, 16, 177, 25), QRect(273, 16, 96, 25)}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto* frame = new QFrame(page);
        frame->setObjectName(QLatin1String(layout.bevels[i]));
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(frames[i]);
    }

    const std::array<QString, 3> headerTexts = {
        QStringLiteral("Pozicija"), QStringLiteral("Ime igrača"), QStringLiteral("Broj bodova")};
    constexpr std::array<QPoint, 3> headerPositions = {{{21, 21}, {136, 21}, {275, 21}}};
    for (std::size_t i = 0; i < headerTexts.size(); ++i) {
        QLabel* header = MakeLabel(page, QLatin1String(layout.headers[i]), headerTexts[i],
                                   headerPositions[i].x(), headerPositions[i].y());
        header->setFont(zalindo::LayoutFont(HeaderFontPixels, true));
        if (layout.blackHeaders[i])
            SetTextColor(header, Qt::black);
        header->adjustSize();
    }

    for (int row = 0; row < RowCount; ++row) {
        const int number = row + 1;
        QLabel* position =
            MakeLabel(page, QStringLiteral("Label%1").arg(layout.firstPositionLabel + row),
                      QString::number(number), number == RowCount ? PositionTenLeft : PositionLeft,
                      FirstPositionTop + RowSpacing * row);
        position->setFont(zalindo::LayoutFont(PositionFontPixels, true));
        SetTextColor(position, Qt::black);
        position->adjustSize();

        const int top = FirstEntryTop + RowSpacing * row;
        const auto index = static_cast<std::size_t>(row);
        names[index] = MakeLabel(
            page, QStringLiteral("lblIme%1%2").arg(number).arg(QLatin1Char(layout.suffix)),
            QString(), NameLeft, top);
        scores[index] = MakeLabel(
            page, QStringLiteral("lblSkor%1%2").arg(number).arg(QLatin1Char(layout.suffix)),
            QString(), ScoreLeft, top);
        // Names come from the player and from files: never let a label read them as markup.
        names[index]->setTextFormat(Qt::PlainText);
        scores[index]->setTextFormat(Qt::PlainText);
    }

    deleteButton = MakeButton(page, QLatin1String(layout.deleteButton), QStringLiteral("Obrisi"),
                              QRect(8, 364, 75, 25));
    PageControl1->addTab(page, layout.caption);
    return page;
}

const LabelColumn& TForm2::nameLabels(int tabIndex) const {
    return m_nameLabels.at(static_cast<std::size_t>(tabIndex));
}

const LabelColumn& TForm2::scoreLabels(int tabIndex) const {
    return m_scoreLabels.at(static_cast<std::size_t>(tabIndex));
}

void TForm2::ShowAllTables() {
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        ShowTable(m_nameLabels[i], m_scoreLabels[i], m_tables[i].entries);
}

void TForm2::Announce(int difficulty) {
    if (difficulty < 1 || difficulty > static_cast<int>(m_tables.size()))
        return;
    const auto index = static_cast<std::size_t>(difficulty - 1);
    ShowTable(m_nameLabels[index], m_scoreLabels[index], m_tables[index].entries);
    zalindo::ShowInformationMessage(CongratulationText, isVisible() ? this : parentWidget());
    PageControl1->setCurrentIndex(difficulty - 1);
    // A game can end while the window is open in front of it (the timers keep running under a
    // modal window). The window is then already showing the refilled tab, so it stays as it is.
    if (isVisible())
        return;
    exec();
}

void TForm2::BitBtn1Click() {
    DeleteOneList(0);
}

void TForm2::BitBtn2Click() {
    close();
}

void TForm2::BitBtn3Click() {
    DeleteOneList(1);
}

void TForm2::BitBtn4Click() {
    DeleteOneList(2);
}

void TForm2::BitBtn5Click() {
    if (!m_password.matches(edPass->text())) {
        zalindo::ShowErrorMessage(WrongPasswordText, this);
        return;
    }
    // Each list is reset and written before the next one is touched, so a failed save leaves the
    // earlier lists deleted and the later ones as they were.
    for (zalindo::HighScoreTable& table : m_tables)
        zalindo::DeleteTable(table);
    zalindo::ShowInformationMessage(DeletedText, this);
    // The labels keep the old entries until the next refill.
    close();
}

void TForm2::DeleteOneList(int index) {
    if (!m_password.matches(edPass->text())) {
        zalindo::ShowErrorMessage(WrongPasswordText, this);
        return;
    }
    // A list another copy of the game saved meanwhile is cleared as it is stored now; a list that
    // could not be read at start-up is refused before anything is cleared.
    zalindo::DeleteTable(m_tables.at(static_cast<std::size_t>(index)));
    if (onRefillAll)
        onRefillAll();
    zalindo::ShowInformationMessage(DeletedText, this);
}

void TForm2::setVisible(bool visible) {
    m_placement.beforeSetVisible(*this, visible);
    QDialog::setVisible(visible);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Escape does nothing. The close box still closes it.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
