#include "game/OptionsPanel.h"

#include "game/Difficulty.h"
#include "game/GameState.h"
#include "highscore/NameValidator.h"
#include "platform/ColorBox.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Shape.h"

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

// Positions are the panel's own: the layout's window coordinates less the panel's top (535).

namespace zalindo {

namespace {

constexpr int OutlineWidth = 3;
constexpr int NameMaxLength = 30;

/// The difficulty squares' layout names, one per row of the difficulty table, left to right.
constexpr std::array<const char*, DifficultyCount> SquareNames{"shLako", "ShSrednje", "shTesko"};
constexpr QPoint FirstSquare{408, 49};
constexpr int SquareSpacing = 40;
constexpr int SquareSize = 25;

Shape* MakeShape(QWidget* parent, const char* name, Shape::Kind kind, const QRect& geometry) {
    auto* shape = new Shape(kind, parent);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(geometry);
    return shape;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint place,
                  const QFont& font, const QColor& color = QColor()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    label->move(place);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Enter presses a focused button; elsewhere the window passes it to the start button.
    button->setAutoDefault(true);
    return button;
}

ColorBox* MakeColorBox(QWidget* parent, const char* name, QPoint place) {
    auto* box = new ColorBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(QRect(place, QSize(105, 22)));
    return box;
}

/// The chosen difficulty's square is outlined in black, the others in the panel's grey.
void MarkSquare(Shape* square, bool chosen) {
    square->setPenColor(chosen ? QColor(Qt::black) : QColor(colors::Silver));
}

/// Labels size themselves to their text and keep their left edge.
void SetDisplay(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

OptionsPanel::OptionsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Shape3"));
    setGeometry(Geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);

    const QFont plain = font();
    const QFont bold11 = LayoutFont(11, true);
    const QFont bold17 = LayoutFont(17, true);

    // Creation order is stacking order: later controls lie over earlier ones.
    Shape* scoreBox = MakeShape(this, "Shape1", Shape::Kind::Rectangle, {296, 49, 73, 25});
    scoreBox->setBrushColor(colors::Blue);
    for (std::size_t i = 0; i < Difficulties.size(); ++i) {
        const QPoint place = FirstSquare + QPoint(SquareSpacing * static_cast<int>(i), 0);
        Shape* square = MakeShape(this, SquareNames[i], Shape::Kind::Rectangle,
                                  {place, QSize(SquareSize, SquareSize)});
        square->setBrushColor(QColor::fromRgb(Difficulties[i].colour));
        MarkSquare(square, i == 0);
        square->setPenWidth(2);
        connect(square, &Shape::mousePressed, this, [this, i] { Q_EMIT difficultyChosen(i); });
        m_difficultySquares.push_back(square);
    }
    // The layout's caption, a space longer than the one a chosen difficulty writes.
    m_difficultyCaption =
        MakeLabel(this, "lblTezina", QStringLiteral("Tezina igre: Lako "), {408, 33}, plain);
    MakeLabel(this, "Label1", QStringLiteral("Boja pozadine arene"), {8, 81}, plain);
    MakeLabel(this, "Label2", QStringLiteral("Boja unutrasnjosti loptice"), {8, 51}, plain);
    MakeLabel(this, "Label3", QStringLiteral("Boja okvira loptice"), {8, 21}, plain);
    MakeLabel(this, "Label4", QStringLiteral("Ime igraca"), {438, 91}, plain);
    MakeLabel(this, "Label5", QStringLiteral("Boja okvira arene"), {8, 111}, plain);
    MakeLabel(this, "Label6", QStringLiteral("Opcije"), {544, 9}, bold17);
    MakeLabel(this, "Label7", QStringLiteral("Trenutni poeni"), {290, 33}, bold11);
    m_scoreDisplay = MakeLabel(this, "lblPoeni", QStringLiteral("0"), {328, 53}, bold17, Qt::white);
    MakeLabel(this, "Label8", QStringLiteral("Trenutno vreme"), {290, 89}, bold11);
    Shape* timeBox = MakeShape(this, "Shape2", Shape::Kind::Rectangle, {296, 105, 73, 25});
    timeBox->setBrushColor(colors::Blue);
    // Qt works out again which parts of the window its opaque children cover whenever a child
    // moves or changes, at a cost that grows with their number. The boxes and squares lie on the
    // panel's background, which covers them already, so only the panel counts as opaque.
    for (Shape* onPanel : {scoreBox, timeBox})
        onPanel->setAttribute(Qt::WA_OpaquePaintEvent, false);
    for (Shape* square : m_difficultySquares)
        square->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_timeDisplay = MakeLabel(this, "lblVreme", QString::number(TimeShownAtStart), {328, 109},
                              bold17, Qt::white);

    m_startButton = MakeButton(this, "BitBtn1", QStringLiteral("Pokreni"), {616, 97, 73, 25});
    m_arenaFillBox = MakeColorBox(this, "cbPoz", {136, 77});
    m_ballOutlineBox = MakeColorBox(this, "cbOkvirLoptice", {136, 17});
    m_ballFillBox = MakeColorBox(this, "cbUnutra", {136, 47});
    // Made empty and given its font before its text: a text set first is laid out in the
    // desktop's default font, whose loading would cost the start-up a font nobody sees.
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edIme"));
    m_nameEdit->setGeometry(408, 108, 113, 20);
    m_nameEdit->setFont(LayoutFont(12, true));
    m_nameEdit->setText(QString::fromLatin1(DefaultPlayerName));
    m_nameEdit->setMaxLength(NameMaxLength);
    m_nameEdit->setValidator(new NameValidator(m_nameEdit));
    m_nameEdit->setFrame(false);
    // No border but a soft bevel: an etched groove two pixels wide, drawn over the edit's edge.
    m_nameEdit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; "
                                             "border: 2px solid black; }"));
    auto* bevel = new QFrame(m_nameEdit);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette bevelColors = bevel->palette();
    bevelColors.setColor(QPalette::Dark, colors::Gray);
    bevelColors.setColor(QPalette::Light, Qt::white);
    bevel->setPalette(bevelColors);
    bevel->setGeometry(m_nameEdit->rect());
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window's context menu is the only one, also over the edit.
    m_nameEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_highScoresButton =
        MakeButton(this, "BitBtn2", QStringLiteral("Highscore"), {616, 65, 73, 25});
    m_aboutButton = MakeButton(this, "BitBtn4", QStringLiteral("Autor"), {528, 65, 81, 25});
    m_exitButton = MakeButton(this, "BitBtn5", QStringLiteral("Izlaz"), {616, 33, 73, 25});
    m_arenaOutlineBox = MakeColorBox(this, "cbOkvirArene", {136, 107});
    m_restartButton = MakeButton(this, "BitBtn6", QStringLiteral("Restart"), {528, 33, 81, 25});
    m_hideButton = MakeButton(this, "BitBtn7", QStringLiteral("Sakrij opcije"), {528, 97, 81, 25});

    const std::array<QWidget*, 11> tabOrder{m_startButton,   m_arenaFillBox, m_ballOutlineBox,
                                            m_ballFillBox,   m_nameEdit,     m_highScoresButton,
                                            m_aboutButton,   m_exitButton,   m_arenaOutlineBox,
                                            m_restartButton, m_hideButton};
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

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
    connect(m_nameEdit, &QLineEdit::textChanged, this, &OptionsPanel::nameChanged);
    // Leaving the edit is seen on its focus-out event (see eventFilter).
    m_nameEdit->installEventFilter(this);
}

QList<QWidget*> OptionsPanel::controls() const {
    return findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

void OptionsPanel::setStartCaption(const QString& caption) {
    m_startButton->setText(caption);
}

void OptionsPanel::showScore(int score) {
    SetDisplay(m_scoreDisplay, QString::number(score));
}

void OptionsPanel::showTimeLeft(int seconds) {
    SetDisplay(m_timeDisplay, QString::number(seconds));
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

void OptionsPanel::clickRestart() {
    m_restartButton->click();
}

void OptionsPanel::leaveNameEdit() {
    if (m_nameEdit->text().isEmpty())
        m_nameEdit->setText(QString::fromLatin1(DefaultPlayerName));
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
