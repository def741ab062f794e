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
#include <utility>

namespace zalindo {

namespace {

constexpr int OutlineWidth = 3;
constexpr int NameMaxLength = 30;

/// What a control of the panel is.
enum class Kind {
    BlueBox,  ///< a blue box behind the score or the time
    Squares,  ///< the difficulty squares, one per row of the difficulty table (see SquareRow)
    Label,    ///< sized to its text from its top-left corner
    Button,   ///< a command button
    ColorBox, ///< a colour box
    NameEdit, ///< the player's name
};

/// How a label's text looks.
enum class Look { Plain, Bold11, Bold17, WhiteBold17 };

/// One control of the panel: its layout name, what it is, where it lies (in the panel's
/// coordinates: the layout's window coordinates less the panel's top, 535; a label's size is its
/// text's), its text (a label's or a button's) and the look of a label's text.
struct ControlLayout {
    const char* name;
    Kind kind;
    QRect geometry;
    const char* text = "";
    Look look = Look::Plain;
};

/// The panel's controls in creation order, which is their stacking order (later controls lie
/// over earlier ones) and the order Tab moves through them. The score, the time and the name are
/// the game's to show.
constexpr auto PanelLayout = std::to_array<ControlLayout>({
    {"Shape1", Kind::BlueBox, {296, 49, 73, 25}},
    {"", Kind::Squares, {408, 49, 113, 25}},
    // The layout's caption, a space longer than the one a chosen difficulty writes.
    {"lblTezina", Kind::Label, {408, 33, 0, 0}, "Tezina igre: Lako "},
    {"Label1", Kind::Label, {8, 81, 0, 0}, "Boja pozadine arene"},
    {"Label2", Kind::Label, {8, 51, 0, 0}, "Boja unutrasnjosti loptice"},
    {"Label3", Kind::Label, {8, 21, 0, 0}, "Boja okvira loptice"},
    {"Label4", Kind::Label, {438, 91, 0, 0}, "Ime igraca"},
    {"Label5", Kind::Label, {8, 111, 0, 0}, "Boja okvira arene"},
    {"Label6", Kind::Label, {544, 9, 0, 0}, "Opcije", Look::Bold17},
    {"Label7", Kind::Label, {290, 33, 0, 0}, "Trenutni poeni", Look::Bold11},
    {"lblPoeni", Kind::Label, {328, 53, 0, 0}, "", Look::WhiteBold17},
    {"Label8", Kind::Label, {290, 89, 0, 0}, "Trenutno vreme", Look::Bold11},
    {"Shape2", Kind::BlueBox, {296, 105, 73, 25}},
    {"lblVreme", Kind::Label, {328, 109, 0, 0}, "", Look::WhiteBold17},
    {"BitBtn1", Kind::Button, {616, 97, 73, 25}, "Pokreni"},
    {"cbPoz", Kind::ColorBox, {136, 77, 105, 22}},
    {"cbOkvirLoptice", Kind::ColorBox, {136, 17, 105, 22}},
    {"cbUnutra", Kind::ColorBox, {136, 47, 105, 22}},
    {"edIme", Kind::NameEdit, {408, 108, 113, 20}},
    {"BitBtn2", Kind::Button, {616, 65, 73, 25}, "Highscore"},
    {"BitBtn4", Kind::Button, {528, 65, 81, 25}, "Autor"},
    {"BitBtn5", Kind::Button, {616, 33, 73, 25}, "Izlaz"},
    {"cbOkvirArene", Kind::ColorBox, {136, 107, 105, 22}},
    {"BitBtn6", Kind::Button, {528, 33, 81, 25}, "Restart"},
    {"BitBtn7", Kind::Button, {528, 97, 81, 25}, "Sakrij opcije"},
});

/// Each caption and the control it names, tied as Qt ties a caption to its control (the label's
/// buddy): a screen reader says the caption with the control. On Linux a colour box's caption
/// reaches it only this way; its own name there is the colour it shows.
constexpr std::array<std::pair<const char*, const char*>, 7> Captions{{
    {"Label1", "cbPoz"},
    {"Label2", "cbUnutra"},
    {"Label3", "cbOkvirLoptice"},
    {"Label5", "cbOkvirArene"},
    {"Label4", "edIme"},
    {"Label7", "lblPoeni"},
    {"Label8", "lblVreme"},
}};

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

QLabel* MakeLabel(QWidget* parent, const ControlLayout& layout) {
    auto* label = new QLabel(QString::fromLatin1(layout.text), parent);
    label->setObjectName(QLatin1String(layout.name));
    label->setFont(FontOf(layout.look, parent->font()));
    if (layout.look == Look::WhiteBold17) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    label->move(layout.geometry.topLeft());
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const ControlLayout& layout) {
    auto* button = new QPushButton(QString::fromLatin1(layout.text), parent);
    button->setObjectName(QLatin1String(layout.name));
    button->setGeometry(layout.geometry);
    // Enter presses a focused button; elsewhere the window passes it to the start button.
    button->setAutoDefault(true);
    return button;
}

ColorBox* MakeColorBox(QWidget* parent, const ControlLayout& layout) {
    auto* box = new ColorBox(parent);
    box->setObjectName(QLatin1String(layout.name));
    box->setGeometry(layout.geometry);
    return box;
}

QLineEdit* MakeNameEdit(QWidget* parent, const ControlLayout& layout) {
    // Made empty and given its font before its text: a text set first is laid out in the
    // desktop's default font, whose loading would cost the start-up a font nobody sees.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(layout.name));
    edit->setGeometry(layout.geometry);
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

/// The panel's control named `name`, made from the layout table.
template <typename T> T* Control(const QWidget* panel, const char* name) {
    T* control = panel->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    Q_ASSERT(control);
    return control;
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
    for (const ControlLayout& layout : PanelLayout) {
        if (layout.kind == Kind::Squares)
            return SquareRow{layout.geometry};
    }
    return {};
}

OptionsPanel::OptionsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Shape3"));
    setGeometry(Geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);

    QList<QWidget*> tabOrder;
    for (const ControlLayout& layout : PanelLayout) {
        switch (layout.kind) {
        case Kind::BlueBox:
            MakeShape(this, QLatin1String(layout.name), layout.geometry)
                ->setBrushColor(colors::Blue);
            break;
        case Kind::Squares:
            for (std::size_t i = 0; i < Difficulties.size(); ++i) {
                const std::string_view name = Difficulties[i].square;
                Shape* square =
                    MakeShape(this, QString::fromLatin1(name.data(), name.size()),
                              SquareRow{layout.geometry}.square(i, Difficulties.size()));
                square->setBrushColor(QColor::fromRgb(Difficulties[i].color));
                // Out of the tab order (the layout's), but a control to assistive tools, which
                // press it by its action.
                square->setChoice(true);
                square->setAccessibleName(
                    QString::fromLatin1(Difficulties[i].word.data(), Difficulties[i].word.size()));
                MarkSquare(square, i == 0);
                square->setPenWidth(2);
                connect(square, &Shape::mousePressed, this,
                        [this, i] { Q_EMIT difficultyChosen(i); });
                m_difficultySquares.push_back(square);
            }
            break;
        case Kind::Label:
            MakeLabel(this, layout);
            break;
        case Kind::Button:
            tabOrder << MakeButton(this, layout);
            break;
        case Kind::ColorBox:
            tabOrder << MakeColorBox(this, layout);
            break;
        case Kind::NameEdit:
            tabOrder << MakeNameEdit(this, layout);
            break;
        }
    }
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    for (const auto& [caption, control] : Captions)
        Control<QLabel>(this, caption)->setBuddy(Control<QWidget>(this, control));

    m_difficultyCaption = Control<QLabel>(this, "lblTezina");
    m_scoreDisplay = Control<QLabel>(this, "lblPoeni");
    m_timeDisplay = Control<QLabel>(this, "lblVreme");
    m_scoreCaption = Control<QLabel>(this, "Label7");
    m_timeCaption = Control<QLabel>(this, "Label8");
    m_startButton = Control<QPushButton>(this, "BitBtn1");
    m_highScoresButton = Control<QPushButton>(this, "BitBtn2");
    m_aboutButton = Control<QPushButton>(this, "BitBtn4");
    m_exitButton = Control<QPushButton>(this, "BitBtn5");
    m_restartButton = Control<QPushButton>(this, "BitBtn6");
    m_hideButton = Control<QPushButton>(this, "BitBtn7");
    m_arenaFillBox = Control<ColorBox>(this, "cbPoz");
    m_ballOutlineBox = Control<ColorBox>(this, "cbOkvirLoptice");
    m_ballFillBox = Control<ColorBox>(this, "cbUnutra");
    m_arenaOutlineBox = Control<ColorBox>(this, "cbOkvirArene");
    m_nameEdit = Control<QLineEdit>(this, "edIme");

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
