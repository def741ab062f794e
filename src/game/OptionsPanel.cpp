#include "game/OptionsPanel.h"

#include "game/Difficulty.h"
#include "highscore/NameValidator.h"
#include "widgets/ColorBox.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/Shape.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace zalindo {

namespace {

constexpr int OutlineWidth = 3;
constexpr int NameMaxLength = 30;

/// How a label's text looks.
enum class Look { Plain, Bold11, Bold17, WhiteBold17 };

/// The strip of the difficulty squares, in the panel's coordinates (see SquareRow).
constexpr QRect SquareArea{408, 49, 113, 25};

/// The squares' size and the gap between them while the row has room for both.
constexpr int SquareSize = 25;
constexpr int SquareGap = 15;
/// The narrowest gap: with less room the squares shrink instead.
constexpr int MinSquareGap = 3;

Shape* MakeShape(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* shape = new Shape(Shape::Kind::Rectangle, parent);
    shape->setObjectName(name);
    shape->setGeometry(geometry);
    // Qt works out again which parts of the window its opaque children cover whenever a child
    // moves or changes, at a cost that grows with their number. The boxes and squares lie on the
    // panel's background, which covers them already, so only the panel counts as opaque.
    shape->setAttribute(Qt::WA_OpaquePaintEvent, false);
    return shape;
}

QFont FontOf(Look look, const QFont& plain) {
    switch (look) {
    case Look::Plain:
        break;
    case Look::Bold11:
        return LayoutFont(11, true);
    case Look::Bold17:
    case Look::WhiteBold17:
        return LayoutFont(17, true);
    }
    return plain;
}

/// A label sized to its text from its top-left corner `at`.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const char* text,
                  Look look = Look::Plain) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(FontOf(look, parent->font()));
    if (look == Look::WhiteBold17) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    label->move(at);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& geometry,
                        const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Enter presses a focused button; elsewhere the window passes it to the start button.
    button->setAutoDefault(true);
    return button;
}

ColorBox* MakeColorBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* box = new ColorBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

QLineEdit* MakeNameEdit(QWidget* parent, const char* name, const QRect& geometry) {
    // Made empty and given its font before its text: a text set first is laid out in the
    // desktop's default font, whose loading would cost the start-up a font nobody sees.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setFont(LayoutFont(12, true));
    edit->setMaxLength(NameMaxLength);
    edit->setValidator(new NameValidator(edit));
    edit->setFrame(false);
    // No border but a soft bevel: an etched groove two pixels wide, drawn over the edit's edge.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; "
                                       "border: 2px solid black; }"));
    auto* bevel = new QFrame(edit);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette bevelColors = bevel->palette();
    bevelColors.setColor(QPalette::Dark, colors::Gray);
    bevelColors.setColor(QPalette::Light, Qt::white);
    bevel->setPalette(bevelColors);
    bevel->setGeometry(edit->rect());
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window's context menu is the only one, also over the edit.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

/// The chosen difficulty's square is outlined in black, the others in the panel's grey; a
/// screen reader hears it checked.
void MarkSquare(Shape* square, bool chosen) {
    square->setPenColor(chosen ? QColor(Qt::black) : QColor(colors::Silver));
    square->setChosen(chosen);
}

/// Labels size themselves to their text and keep their left edge.
void SetDisplay(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

/// A number on the panel under its caption: a screen reader hears both together, and hears the
/// number again whenever it changes (the name's change tells it).
void ShowReading(QLabel* display, const QLabel* caption, int number) {
    const QString text = QString::number(number);
    SetDisplay(display, text);
    const QString name = caption->text() + QStringLiteral(": ") + text;
    if (display->accessibleName() != name)
        display->setAccessibleName(name);
}

} // namespace

QRect SquareRow::square(std::size_t index, std::size_t count) const {
    const int n = static_cast<int>(std::max<std::size_t>(count, 1));
    int size = std::min(SquareSize, area.width());
    int gap = 0;
    if (n > 1) {
        gap = std::min(SquareGap, (area.width() - n * SquareSize) / (n - 1));
        if (gap < MinSquareGap) {
            gap = MinSquareGap;
            size = (area.width() - (n - 1) * MinSquareGap) / n;
        }
    }
    size = std::min(size, area.height());
    const int left = area.left() + static_cast<int>(index) * (size + gap);
    return QRect(left, area.top(), size, size);
}

SquareRow OptionsPanel::squareRow() {
    return SquareRow{SquareArea};
}

OptionsPanel::OptionsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Shape3"));
    setGeometry(Geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The controls in the layout's order, which is their stacking order (later controls lie
    // over earlier ones). Places are the panel's coordinates: the layout's window coordinates
    // less the panel's top, 535. The score, the time and the name are the game's to show.
    MakeShape(this, QStringLiteral("Shape1"), {296, 49, 73, 25})->setBrushColor(colors::Blue);
    makeDifficultySquares();
    // The layout's caption, a space longer than the one a chosen difficulty writes.
    m_difficultyCaption = MakeLabel(this, "lblTezina", {408, 33}, "Tezina igre: Lako ");
    QLabel* arenaFillCaption = MakeLabel(this, "Label1", {8, 81}, "Boja pozadine arene");
    QLabel* ballFillCaption = MakeLabel(this, "Label2", {8, 51}, "Boja unutrasnjosti loptice");
    QLabel* ballOutlineCaption = MakeLabel(this, "Label3", {8, 21}, "Boja okvira loptice");
    QLabel* nameCaption = MakeLabel(this, "Label4", {438, 91}, "Ime igraca");
    QLabel* arenaOutlineCaption = MakeLabel(this, "Label5", {8, 111}, "Boja okvira arene");
    MakeLabel(this, "Label6", {544, 9}, "Opcije", Look::Bold17);
    m_scoreCaption = MakeLabel(this, "Label7", {290, 33}, "Trenutni poeni", Look::Bold11);
    m_scoreDisplay = MakeLabel(this, "lblPoeni", {328, 53}, "", Look::WhiteBold17);
    m_timeCaption = MakeLabel(this, "Label8", {290, 89}, "Trenutno vreme", Look::Bold11);
    MakeShape(this, QStringLiteral("Shape2"), {296, 105, 73, 25})->setBrushColor(colors::Blue);
    m_timeDisplay = MakeLabel(this, "lblVreme", {328, 109}, "", Look::WhiteBold17);
    m_startButton = MakeButton(this, "BitBtn1", {616, 97, 73, 25}, "Pokreni");
    m_arenaFillBox = MakeColorBox(this, "cbPoz", {136, 77, 105, 22});
    m_ballOutlineBox = MakeColorBox(this, "cbOkvirLoptice", {136, 17, 105, 22});
    m_ballFillBox = MakeColorBox(this, "cbUnutra", {136, 47, 105, 22});
    m_nameEdit = MakeNameEdit(this, "edIme", {408, 108, 113, 20});
    m_highScoresButton = MakeButton(this, "BitBtn2", {616, 65, 73, 25}, "Highscore");
    m_aboutButton = MakeButton(this, "BitBtn4", {528, 65, 81, 25}, "Autor");
    m_exitButton = MakeButton(this, "BitBtn5", {616, 33, 73, 25}, "Izlaz");
    m_arenaOutlineBox = MakeColorBox(this, "cbOkvirArene", {136, 107, 105, 22});
    m_restartButton = MakeButton(this, "BitBtn6", {528, 33, 81, 25}, "Restart");
    m_hideButton = MakeButton(this, "BitBtn7", {528, 97, 81, 25}, "Sakrij opcije");

    // Tab moves through the controls that take the focus in the order they were made.
    const std::array<QWidget*, 11> tabOrder{m_startButton,   m_arenaFillBox, m_ballOutlineBox,
                                            m_ballFillBox,   m_nameEdit,     m_highScoresButton,
                                            m_aboutButton,   m_exitButton,   m_arenaOutlineBox,
                                            m_restartButton, m_hideButton};
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Each caption tied to the control it names, as Qt ties a caption to its control (the
    // label's buddy): a screen reader says the caption with the control. On Linux a colour box's
    // caption reaches it only this way; its own name there is the colour it shows.
    arenaFillCaption->setBuddy(m_arenaFillBox);
    ballFillCaption->setBuddy(m_ballFillBox);
    ballOutlineCaption->setBuddy(m_ballOutlineBox);
    arenaOutlineCaption->setBuddy(m_arenaOutlineBox);
    nameCaption->setBuddy(m_nameEdit);
    m_scoreCaption->setBuddy(m_scoreDisplay);
    m_timeCaption->setBuddy(m_timeDisplay);

    connect(m_startButton, &QPushButton::clicked, this, &OptionsPanel::startClicked);
    connect(m_restartButton, &QPushButton::clicked, this, &OptionsPanel::restartClicked);
    connect(m_highScoresButton, &QPushButton::clicked, this, &OptionsPanel::highScoresClicked);
    connect(m_aboutButton, &QPushButton::clicked, this, &OptionsPanel::aboutClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &OptionsPanel::exitClicked);
    connect(m_hideButton, &QPushButton::clicked, this, &OptionsPanel::hideClicked);
    connect(m_arenaFillBox, &ColorBox::colorChanged, this,
            [this] { Q_EMIT arenaFillChosen(m_arenaFillBox->selectedColor()); });
    connect(m_arenaOutlineBox, &ColorBox::colorChanged, this,
            [this] { Q_EMIT arenaOutlineChosen(m_arenaOutlineBox->selectedColor()); });
    connect(m_ballFillBox, &ColorBox::colorChanged, this,
            [this] { Q_EMIT ballFillChosen(m_ballFillBox->selectedColor()); });
    connect(m_ballOutlineBox, &ColorBox::colorChanged, this,
            [this] { Q_EMIT ballOutlineChosen(m_ballOutlineBox->selectedColor()); });
    connect(m_nameEdit, &QLineEdit::textChanged, this,
            [this](const QString& name) { Q_EMIT nameChanged(name.toStdString()); });
    // Leaving the edit is seen on its focus-out event (see eventFilter).
    m_nameEdit->installEventFilter(this);
}

void OptionsPanel::makeDifficultySquares() {
    const SquareRow row{SquareArea};
    for (std::size_t i = 0; i < Difficulties.size(); ++i) {
        const std::string_view name = Difficulties[i].square;
        Shape* square = MakeShape(this, QString::fromLatin1(name.data(), name.size()),
                                  row.square(i, Difficulties.size()));
        square->setBrushColor(QColor::fromRgb(Difficulties[i].color));
        // Out of the tab order (the layout's), but a control to assistive tools, which press it
        // by its action.
        square->setChoice(true);
        const std::string_view word = Difficulties[i].word;
        square->setAccessibleName(QString::fromLatin1(word.data(), word.size()));
        MarkSquare(square, i == 0);
        square->setPenWidth(2);
        connect(square, &Shape::mousePressed, this, [this, i] { Q_EMIT difficultyChosen(i); });
        m_difficultySquares.push_back(square);
    }
}

QList<QWidget*> OptionsPanel::controls() const {
    return findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

void OptionsPanel::setStartCaption(const QString& caption) {
    m_startButton->setText(caption);
}

void OptionsPanel::showScore(int score) {
    ShowReading(m_scoreDisplay, m_scoreCaption, score);
}

void OptionsPanel::showTimeLeft(int seconds) {
    ShowReading(m_timeDisplay, m_timeCaption, seconds);
}

void OptionsPanel::showDifficulty(std::size_t index) {
    for (std::size_t i = 0; i < m_difficultySquares.size(); ++i)
        MarkSquare(m_difficultySquares[i], i == index);
    SetDisplay(m_difficultyCaption, QString::fromStdString(DifficultyCaption(index)));
}

void OptionsPanel::showColors(const QColor& arenaFill, const QColor& ballOutline,
                              const QColor& ballFill, const QColor& arenaOutline) {
    m_arenaFillBox->showColor(arenaFill);
    m_ballOutlineBox->showColor(ballOutline);
    m_ballFillBox->showColor(ballFill);
    m_arenaOutlineBox->showColor(arenaOutline);
}

void OptionsPanel::setOptionsEnabled(bool enabled) {
    const std::array<QWidget*, 5> options{m_ballOutlineBox, m_ballFillBox, m_arenaFillBox,
                                          m_arenaOutlineBox, m_nameEdit};
    if (!enabled) {
        // A disabled control can't keep the focus: it goes to the window itself, and the name
        // edit is left (as the player would leave it) before the game goes on.
        QWidget* focused = window()->focusWidget();
        if (focused && std::find(options.begin(), options.end(), focused) != options.end()) {
            window()->setFocus(Qt::OtherFocusReason);
            // The focus-out event leaves it already, but only while the window is active;
            // leaving it again changes nothing.
            if (focused == m_nameEdit)
                leaveNameEdit();
        }
        for (QWidget* w : options)
            w->setEnabled(false);
        return;
    }
    // Enabling goes the other way round: the name edit first.
    m_nameEdit->setEnabled(true);
    for (ColorBox* box : {m_ballOutlineBox, m_ballFillBox, m_arenaFillBox, m_arenaOutlineBox})
        box->setEnabled(true);
}

void OptionsPanel::showPlayerName(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (m_nameEdit->text() != text)
        m_nameEdit->setText(text);
}

void OptionsPanel::clickRestart() {
    m_restartButton->click();
}

void OptionsPanel::leaveNameEdit() {
    Q_EMIT nameLeft();
}

bool OptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameEdit && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a menu is not leaving the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leaveNameEdit();
    }
    return QWidget::eventFilter(watched, event);
}

void OptionsPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Shape::paintRectangle(painter, rect(), event->region(), Qt::black, OutlineWidth, Qt::white);
}

void OptionsPanel::mousePressEvent(QMouseEvent* event) {
    // A press a label passed on is not one on the panel: labels take no part in moving.
    if (childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT backgroundPressed(event->button(), event->globalPosition().toPoint());
}

void OptionsPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click arrives as this event instead of a press.
    mousePressEvent(event);
}

} // namespace zalindo
