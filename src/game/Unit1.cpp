#include "game/Unit1.h"

#include "about/Unit3.h"
#include "highscore/Codepage.h"
#include "highscore/Unit2.h"
#include "platform/AnimatedCursor.h"
#include "platform/ColorBox.h"
#include "platform/ColourKeyMask.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/NameValidator.h"
#include "platform/Shape.h"
#include "platform/WindowMover.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <utility>

using zalindo::Shape;

namespace {

constexpr QRgb Fuchsia = 0xFFFF00FF;
const QColor Silver{192, 192, 192};
const QColor Orange{255, 128, 0};
const QColor Blue{0, 0, 255};
const QColor Lime{0, 255, 0};
const QColor Red{255, 0, 0};
const QString PlayerNameDefault = QStringLiteral("Nepoznati");
const QString TimeAtStart = QStringLiteral("30");
constexpr int BallTickMs = 10;
constexpr int CountdownTickMs = 1000;
constexpr int NameMaxLength = 30;

const char* const DifficultyCaptions[] = {"Tezina igre: Lako", "Tezina igre: Srednje",
                                          "Tezina igre: Tesko"};

QString Caption(zalindo::GamePhase phase) {
    return QString::fromLatin1(zalindo::StartCaption(phase));
}

// The caption as the player reads it. Some desktops' platform themes give every button a
// keyboard accelerator by inserting "&" into its text, and the game's state is read from the
// start button's caption; the markers must not change it ("&&" stands for a plain "&").
QString ShownCaption(const QPushButton* button) {
    const QString text = button->text();
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    zalindo::InstallFontSubstitutes();
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(zalindo::WindowWidth, zalindo::WindowHeight);
    setFont(zalindo::LayoutFont(11));
    // The background is painted in the key colour by paintEvent(), not through the palette,
    // which the buttons and boxes would inherit.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window itself holds the focus after the options are hidden, or while a game runs with
    // the name edit disabled (given to it from code), but neither Tab nor a click moves it there:
    // a click on a shape, a label or the panel leaves the focus where it is.
    setFocusPolicy(Qt::NoFocus);

    m_mask = std::make_unique<zalindo::ColourKeyMask>(this);
    m_mover = new zalindo::WindowMover(this);

    buildLayout();
    buildMenu();
    connectHandlers();
    // Whatever the panel draws is checked for the key colour as it is drawn (a colour box
    // showing "Fuchsia", for one); the arena and the ball are checked by the handlers that
    // change them, the ball's tick only while one of their colours is the key.
    for (QWidget* control : panelControls())
        m_mask->watch(control);
    zalindo::RunHandler([this] { FormCreate(); }, this);
    // At start-up the arena and the panel are solid rectangles in ordinary colours, the ball is
    // above the arena and nothing on the panel shows the key colour (and the panel's controls
    // are scanned anyway once they have painted, see above). So only the strip between them is
    // drawn and scanned before the first frame, not the whole window once more.
    m_mask->refreshAllExcept(QRegion(shArena->geometry()) + Shape3->geometry());
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(TForm2* form2, TForm3* form3) {
    Form2 = form2;
    Form3 = form3;
    if (Form2)
        Form2->onRefillAll = [this] {
            FormActivate();
        };
    if (m_activatedOnce)
        zalindo::RunHandler([this] { FormActivate(); }, this);
}

void TForm1::ensureDialogs() {
    if (createDialogs)
        std::exchange(createDialogs, nullptr)();
}

// ---------------------------------------------------------------------------------------------
// Layout

void TForm1::buildLayout() {
    auto shape = [this](Shape::Kind kind, int x, int y, int w, int h) {
        auto* s = new Shape(kind, this);
        s->setGeometry(x, y, w, h);
        return s;
    };
    auto label = [this](const QString& text, int x, int y, const QFont& font,
                        const QColor& color = QColor()) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        if (color.isValid()) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, color);
            l->setPalette(p);
        }
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    auto button = [this](const QString& text, int x, int y, int w, int h) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, y, w, h);
        // Enter presses a focused button; elsewhere the window passes it to BitBtn1.
        b->setAutoDefault(true);
        return b;
    };
    auto colorBox = [this](int x, int y) {
        auto* box = new zalindo::ColorBox(this);
        box->setGeometry(x, y, 105, 22);
        return box;
    };

    const QFont bold11 = zalindo::LayoutFont(11, true);
    const QFont bold17 = zalindo::LayoutFont(17, true);

    // Creation order is stacking order: later controls lie over earlier ones.
    Shape3 = shape(Shape::Kind::Rectangle, 0, 535, 700, 140);
    Shape3->setPenWidth(3);
    Shape1 = shape(Shape::Kind::Rectangle, 296, 584, 73, 25);
    Shape1->setBrushColor(Blue);
    shArena = shape(Shape::Kind::Rectangle, 0, 0, 700, 510);
    shArena->setPenWidth(3);
    shLoptica = shape(Shape::Kind::Ellipse, 30, -27, 25, 25);
    shLoptica->setBrushColor(Qt::black);
    shLoptica->setPenColor(Red);
    shLako = shape(Shape::Kind::Rectangle, 408, 584, 25, 25);
    ShSrednje = shape(Shape::Kind::Rectangle, 448, 584, 25, 25);
    shTesko = shape(Shape::Kind::Rectangle, 488, 584, 25, 25);
    const std::array<std::pair<Shape*, QColor>, 3> squares{
        {{shLako, Lime}, {ShSrednje, Orange}, {shTesko, Red}}};
    int tag = 1;
    for (const auto& [square, fill] : squares) {
        square->setBrushColor(fill);
        square->setPenColor(Silver);
        square->setPenWidth(2);
        square->tag = tag++;
    }
    lblTezina = label(QStringLiteral("Tezina igre: Lako "), 408, 568, font());
    Label1 = label(QStringLiteral("Boja pozadine arene"), 8, 616, font());
    Label2 = label(QStringLiteral("Boja unutrasnjosti loptice"), 8, 586, font());
    Label3 = label(QStringLiteral("Boja okvira loptice"), 8, 556, font());
    Label4 = label(QStringLiteral("Ime igraca"), 438, 626, font());
    Label5 = label(QStringLiteral("Boja okvira arene"), 8, 646, font());
    Label6 = label(QStringLiteral("Opcije"), 544, 544, bold17);
    Label7 = label(QStringLiteral("Trenutni poeni"), 290, 568, bold11);
    lblPoeni = label(QStringLiteral("0"), 328, 588, bold17, Qt::white);
    Label8 = label(QStringLiteral("Trenutno vreme"), 290, 624, bold11);
    Shape2 = shape(Shape::Kind::Rectangle, 296, 640, 73, 25);
    Shape2->setBrushColor(Blue);
    lblVreme = label(QStringLiteral("30"), 328, 644, bold17, Qt::white);

    BitBtn1 = button(QStringLiteral("Pokreni"), 616, 632, 73, 25);
    cbPoz = colorBox(136, 612);
    cbOkvirLoptice = colorBox(136, 552);
    cbUnutra = colorBox(136, 582);
    edIme = new QLineEdit(PlayerNameDefault, this);
    edIme->setGeometry(408, 643, 113, 20);
    edIme->setFont(zalindo::LayoutFont(12, true));
    edIme->setMaxLength(NameMaxLength);
    edIme->setValidator(new zalindo::NameValidator(edIme));
    edIme->setFrame(false);
    // No border but a soft bevel: an etched groove two pixels wide, drawn over the edit's edge.
    edIme->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; "
                                        "border: 2px solid black; }"));
    auto* bevel = new QFrame(edIme);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette bevelColours = bevel->palette();
    bevelColours.setColor(QPalette::Dark, QColor(128, 128, 128));
    bevelColours.setColor(QPalette::Light, Qt::white);
    bevel->setPalette(bevelColours);
    bevel->setGeometry(edIme->rect());
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window's context menu is the only one, also over the edit.
    edIme->setContextMenuPolicy(Qt::NoContextMenu);
    BitBtn2 = button(QStringLiteral("Highscore"), 616, 600, 73, 25);
    BitBtn4 = button(QStringLiteral("Autor"), 528, 600, 81, 25);
    BitBtn5 = button(QStringLiteral("Izlaz"), 616, 568, 73, 25);
    cbOkvirArene = colorBox(136, 642);
    BitBtn6 = button(QStringLiteral("Restart"), 528, 568, 81, 25);
    BitBtn7 = button(QStringLiteral("Sakrij opcije"), 528, 632, 81, 25);

    const std::array<QWidget*, 11> tabOrder{BitBtn1,      cbPoz,   cbOkvirLoptice, cbUnutra,
                                            edIme,        BitBtn2, BitBtn4,        BitBtn5,
                                            cbOkvirArene, BitBtn6, BitBtn7};
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(BallTickMs);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(CountdownTickMs);
    Timer2->setTimerType(Qt::PreciseTimer);
}

void TForm1::buildMenu() {
    PopupMenu = new QMenu(this);
    auto item = [this](const QString& caption, const QKeySequence& shortcut) {
        auto* action = PopupMenu->addAction(caption);
        action->setShortcut(shortcut);
        // Shortcuts work wherever the focus is in this window, also with the menu closed.
        addAction(action);
        return action;
    };
    Pokreni = item(QStringLiteral("Pokreni"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Restart1 = item(QStringLiteral("Restart"), QKeySequence(Qt::CTRL | Qt::Key_R));
    HighScore1 = item(QStringLiteral("HighScore"), QKeySequence(Qt::CTRL | Qt::Key_F));
    N2 = PopupMenu->addSeparator();
    Osvezi = item(QStringLiteral("Osvezi"), QKeySequence(Qt::SHIFT | Qt::Key_R));
    Miniprikaz = item(QStringLiteral("Prikazi opcije"), QKeySequence(Qt::CTRL | Qt::Key_D));
    Miniprikaz->setCheckable(true);
    Miniprikaz->setChecked(true);
    Autor1 = item(QStringLiteral("Autor"), QKeySequence(Qt::CTRL | Qt::Key_A));
    N1 = PopupMenu->addSeparator();
    Izlaz1 = item(QStringLiteral("Izlaz"), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TForm1::connectHandlers() {
    // Every handler runs through RunHandler: an error ends the handler and shows the error box.
    auto wire = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { zalindo::RunHandler([&] { (this->*handler)(); }, this); });
    };
    wire(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    wire(Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
    wire(shLoptica, &Shape::mousePressed, &TForm1::shLopticaMouseDown);
    wire(Shape3, &Shape::mousePressed, &TForm1::Shape3MouseDown);
    wire(shArena, &Shape::mousePressed, &TForm1::shArenaMouseDown);
    for (Shape* square : {shLako, ShSrednje, shTesko})
        connect(square, &Shape::mousePressed, this,
                [this, square] { zalindo::RunHandler([&] { MenjajTezinu(square); }, this); });

    wire(BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click);
    wire(BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
    wire(BitBtn4, &QPushButton::clicked, &TForm1::BitBtn4Click);
    wire(BitBtn5, &QPushButton::clicked, &TForm1::BitBtn5Click);
    wire(BitBtn6, &QPushButton::clicked, &TForm1::BitBtn6Click);
    wire(BitBtn7, &QPushButton::clicked, &TForm1::BitBtn7Click);

    wire(Pokreni, &QAction::triggered, &TForm1::BitBtn1Click);
    wire(Restart1, &QAction::triggered, &TForm1::BitBtn6Click);
    wire(HighScore1, &QAction::triggered, &TForm1::BitBtn2Click);
    wire(Osvezi, &QAction::triggered, &TForm1::OsveziClick);
    wire(Autor1, &QAction::triggered, &TForm1::BitBtn4Click);
    wire(Izlaz1, &QAction::triggered, &TForm1::BitBtn5Click);
    connect(Miniprikaz, &QAction::triggered, this, [this] {
        // A checkable action flips its own mark when chosen; the mark follows the panel only.
        Miniprikaz->setChecked(!Miniprikaz->isChecked());
        zalindo::RunHandler([this] { MiniprikazClick(); }, this);
    });

    wire(cbOkvirLoptice, &zalindo::ColorBox::colorChanged, &TForm1::cbOkvirLopticeChange);
    wire(cbUnutra, &zalindo::ColorBox::colorChanged, &TForm1::cbUnutraChange);
    wire(cbPoz, &zalindo::ColorBox::colorChanged, &TForm1::cbPozChange);
    wire(cbOkvirArene, &zalindo::ColorBox::colorChanged, &TForm1::cbOkvirAreneChange);
    wire(edIme, &QLineEdit::textChanged, &TForm1::edImeChange);
    // BitBtn1, the default button, looks it wherever Enter presses it: while the focus is in
    // this window but not on another button (a focused button is pressed by Enter itself).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            BitBtn1->setDefault(now == BitBtn1 || !qobject_cast<QPushButton*>(now));
    });
    // The window's menu opens where the right button is released, over any control. Not over
    // a colour box's dropped-down list: that is a window of its own, with clicks of its own.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->window() == this)
            child->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate() {
    using namespace zalindo;
    SeedRandom(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    Game.MovingRight = RandomBool();
    shLoptica->move(RandomBallLeft(), shLoptica->y());
    Game.MovingDown = true;
    Game.GameActive = false;
    Game.Stopped = true;
    Game.Score = 0;
    Game.Difficulty = 1;
    Game.TicksElapsed = 0;
    LoadTables(Tables, std::filesystem::path(QDir::currentPath().toStdString()),
               [this](const std::string& message) {
                   ShowErrorBox(QString::fromLocal8Bit(message.c_str()), this);
               });
    shLako->setPenColor(Qt::black);
    cbPoz->showColor(shArena->brushColor());
    cbOkvirLoptice->showColor(shLoptica->penColor());
    cbUnutra->showColor(shLoptica->brushColor());
    cbOkvirArene->showColor(shArena->penColor());
    const int size = BallSize(1);
    shLoptica->resize(size, size);
    shLoptica->move(shLoptica->x(), -size);
    setDisplay(lblVreme, TimeAtStart);
    Game.PlayerName = Utf8ToCp1250(PlayerNameDefault.toStdString());
    edIme->setText(PlayerNameDefault);

    m_cursor = AnimatedCursor::load(QStringLiteral("Meta.ani"), this);
    if (m_cursor) {
        m_cursor->attach(shArena);
        m_cursor->attach(shLoptica);
        m_cursor->attach(BitBtn1);
    }
    BitBtn1->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Game control

zalindo::GamePhase TForm1::phase() const {
    using zalindo::GamePhase;
    if (ShownCaption(BitBtn1) == Caption(GamePhase::Over))
        return GamePhase::Over;
    if (!Game.Stopped)
        return GamePhase::Running;
    return Game.GameActive ? GamePhase::Paused : GamePhase::Ready;
}

void TForm1::BitBtn1Click() {
    using zalindo::GamePhase;
    if (ShownCaption(BitBtn1) == Caption(GamePhase::Over)) {
        BitBtn6->click();
        return;
    }
    if (Game.Stopped) {
        Game.GameActive = true;
        Game.Stopped = false;
        Timer1->start();
        Timer2->start();
        BitBtn1->setText(Caption(GamePhase::Running));
        Pokreni->setText(Caption(GamePhase::Running));
        setOptionsEnabled(false);
        if (lblVreme->text() == TimeAtStart)
            setDisplay(lblVreme, QString::number(zalindo::GameLengthTicks));
        return;
    }
    Game.Stopped = true;
    Timer1->stop();
    Timer2->stop();
    BitBtn1->setText(Caption(GamePhase::Paused));
    Pokreni->setText(Caption(GamePhase::Paused));
}

void TForm1::BitBtn6Click() {
    using zalindo::GamePhase;
    Game.GameActive = false;
    Game.Stopped = true;
    Timer1->stop();
    Timer2->stop();
    Game.TicksElapsed = 0;
    Game.Score = 0;
    BitBtn1->setText(Caption(GamePhase::Ready));
    Pokreni->setText(Caption(GamePhase::Ready));
    const QRect before = shLoptica->geometry();
    shLoptica->move(shLoptica->x(), -shLoptica->width());
    shLoptica->move(zalindo::RandomBallLeft(), shLoptica->y());
    if (ballAreaKeyed())
        refreshMask(before.united(shLoptica->geometry()));
    setDisplay(lblPoeni, QStringLiteral("0"));
    setDisplay(lblVreme, TimeAtStart);
    setOptionsEnabled(true);
}

void TForm1::Timer2Timer() {
    using zalindo::GamePhase;
    ++Game.TicksElapsed;
    setDisplay(lblVreme, QString::number(zalindo::GameLengthTicks - Game.TicksElapsed));
    if (Game.TicksElapsed != zalindo::GameLengthTicks)
        return;
    Game.GameActive = false;
    Game.Stopped = true;
    Timer1->stop();
    Timer2->stop();
    BitBtn1->setText(Caption(GamePhase::Over));
    Pokreni->setText(Caption(GamePhase::Over));
    ensureDialogs();
    if (zalindo::RecordScore(Tables, Game.Difficulty, Game.Score, Game.PlayerName) && Form2)
        Form2->Announce(Game.Difficulty);
}

void TForm1::setOptionsEnabled(bool enabled) {
    const std::array<QWidget*, 5> options{cbOkvirLoptice, cbUnutra, cbPoz, cbOkvirArene, edIme};
    if (!enabled) {
        // A disabled control can't keep the focus: it goes to the window itself, and the name
        // edit's leave handler runs before the start goes on.
        QWidget* focused = focusWidget();
        if (focused && std::find(options.begin(), options.end(), focused) != options.end()) {
            setFocus(Qt::OtherFocusReason);
            // The focus-out event runs it already, but only while the window is active; running
            // it again changes nothing.
            if (focused == edIme)
                edImeExit();
        }
        for (QWidget* w : options)
            w->setEnabled(false);
        return;
    }
    // Enabling goes the other way round: the name edit first.
    edIme->setEnabled(true);
    for (zalindo::ColorBox* box : {cbOkvirLoptice, cbUnutra, cbPoz, cbOkvirArene})
        box->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Ball and difficulty

bool TForm1::ballAreaKeyed() const {
    // The ball only ever lies over the arena, so unless one of their colours is the key colour,
    // its motion can't change what is see-through.
    for (const QColor& c : {shArena->penColor(), shArena->brushColor(), shLoptica->penColor(),
                            shLoptica->brushColor()})
        if (c.rgb() == Fuchsia)
            return true;
    return false;
}

void TForm1::Timer1Timer() {
    zalindo::BallBox ball{shLoptica->x(), shLoptica->y(), shLoptica->width()};
    const QRect before = shLoptica->geometry();
    zalindo::StepBall(ball, Game.MovingRight, Game.MovingDown);
    // Moving a child widget repaints just the square it left and the one it now covers.
    shLoptica->move(ball.left, ball.top);
    if (ballAreaKeyed())
        refreshMask(before.united(shLoptica->geometry()));
}

void TForm1::shLopticaMouseDown() {
    if (Game.Stopped)
        return;
    ++Game.Score;
    setDisplay(lblPoeni, QString::number(Game.Score));
}

void TForm1::MenjajTezinu(Shape* square) {
    if (Game.GameActive)
        return;
    const std::array<Shape*, 3> squares{shLako, ShSrednje, shTesko};
    if (Game.Difficulty >= 1 && Game.Difficulty <= 3)
        squares[static_cast<std::size_t>(Game.Difficulty - 1)]->setPenColor(Silver);
    square->setPenColor(Qt::black);
    square->setPenWidth(2);
    Game.Difficulty = square->tag;
    setDisplay(lblTezina,
               QString::fromLatin1(DifficultyCaptions[static_cast<std::size_t>(square->tag - 1)]));
    const QRect before = shLoptica->geometry();
    const int size = zalindo::BallSize(Game.Difficulty);
    shLoptica->setGeometry(shLoptica->x(), -size, size, size);
    if (ballAreaKeyed())
        refreshMask(before.united(shLoptica->geometry()));
}

// ---------------------------------------------------------------------------------------------
// Moving the window, commands

void TForm1::startWindowMove(const Shape* pressed) {
    m_mover->start(pressed->lastPressGlobalPos(), pressed->lastPressedButton());
}

void TForm1::Shape3MouseDown() {
    startWindowMove(Shape3);
}

void TForm1::shArenaMouseDown() {
    if (Game.Stopped)
        startWindowMove(shArena);
}

void TForm1::BitBtn5Click() {
    QCoreApplication::quit();
}

void TForm1::BitBtn2Click() {
    ensureDialogs();
    FormActivate();
    if (Form2)
        Form2->exec();
}

void TForm1::BitBtn4Click() {
    ensureDialogs();
    if (Form3)
        Form3->exec();
}

void TForm1::FormActivate() {
    // The high-score window shows this window's lists; it refills "Lako", "Srednje", "Tesko".
    if (Form2)
        Form2->ShowAllTables();
}

// ---------------------------------------------------------------------------------------------
// Options panel

void TForm1::cbOkvirLopticeChange() {
    shLoptica->setPenColor(cbOkvirLoptice->selectedColor());
    refreshMask(shLoptica->geometry());
}

void TForm1::cbUnutraChange() {
    shLoptica->setBrushColor(cbUnutra->selectedColor());
    refreshMask(shLoptica->geometry());
}

void TForm1::cbPozChange() {
    shArena->setBrushColor(cbPoz->selectedColor());
    refreshMask(shArena->geometry());
}

void TForm1::cbOkvirAreneChange() {
    shArena->setPenColor(cbOkvirArene->selectedColor());
    refreshMask(shArena->geometry());
}

void TForm1::edImeChange() {
    Game.PlayerName = zalindo::Utf8ToCp1250(edIme->text().toStdString());
}

void TForm1::edImeExit() {
    if (edIme->text().isEmpty())
        edIme->setText(PlayerNameDefault);
    Game.PlayerName = zalindo::Utf8ToCp1250(edIme->text().toStdString());
}

std::array<QWidget*, 28> TForm1::panelControls() const {
    return {BitBtn1, BitBtn2,   BitBtn4,      BitBtn5,        BitBtn6,   BitBtn7,  Shape3,
            Label1,  Label2,    Label3,       Label4,         Label5,    Label6,   Label7,
            Label8,  lblTezina, cbOkvirArene, cbOkvirLoptice, cbPoz,     cbUnutra, Shape1,
            Shape2,  lblPoeni,  lblVreme,     shLako,         ShSrednje, shTesko,  edIme};
}

void TForm1::BitBtn7Click() {
    for (QWidget* w : panelControls())
        w->setVisible(false);
    // No control is left to hold the focus: the window takes it, and keys reach the menu.
    if (QWidget* focused = focusWidget(); focused == nullptr || !focused->isVisible())
        setFocus(Qt::OtherFocusReason);
    Miniprikaz->setChecked(false);
    refreshMask(Shape3->geometry());
}

void TForm1::MiniprikazClick() {
    if (Miniprikaz->isChecked()) {
        BitBtn7->click();
        return;
    }
    // The panel order with the six buttons last; the order changes nothing that can be seen.
    const auto controls = panelControls();
    for (std::size_t i = 6; i < controls.size(); ++i)
        controls[i]->setVisible(true);
    for (std::size_t i = 0; i < 6; ++i)
        controls[i]->setVisible(true);
    Miniprikaz->setChecked(true);
    refreshMask(Shape3->geometry());
}

void TForm1::OsveziClick() {
    for (QWidget* w : panelControls())
        if (w->isVisible())
            w->repaint();
}

// ---------------------------------------------------------------------------------------------
// Events

void TForm1::setDisplay(QLabel* label, const QString& text) {
    // Labels size themselves to their text and keep their left edge.
    label->setText(text);
    label->adjustSize();
}

void TForm1::refreshMask(const QRect& area) {
    m_mask->refresh(area);
}

QRegion TForm1::visibleRegion() const {
    return m_mask->region();
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !m_activatedOnce) {
        // Only the first activation fills the high-score labels; coming back from a modal window
        // or another application doesn't.
        m_activatedOnce = true;
        zalindo::RunHandler([this] { FormActivate(); }, this);
    }
    return QWidget::event(e);
}

bool TForm1::isMenuShortcut(const QKeyEvent* key) const {
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : actions())
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        popupMenuAt(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return false;
    }
    if (e->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Mouse) {
        // This window system asks for the menu on the press; the game opens it on the release.
        return true;
    }
    if (watched == edIme) {
        if (e->type() == QEvent::ShortcutOverride && isMenuShortcut(static_cast<QKeyEvent*>(e))) {
            // The menu's shortcuts come first: Shift+R runs "Osvezi" instead of typing "R", and
            // Ctrl+A opens the about window instead of selecting all.
            e->ignore();
            return true;
        }
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // Switching to another window or opening a menu is not leaving the edit.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                zalindo::RunHandler([this] { edImeExit(); }, this);
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const auto modifiers = e->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // BitBtn1 is the window's default button: Enter presses it unless a focused button
        // took the key itself.
        if (BitBtn1->isVisible() && BitBtn1->isEnabled())
            BitBtn1->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TForm1::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    painter.fillRect(e->rect(), QColor::fromRgb(Fuchsia));
}

void TForm1::contextMenuEvent(QContextMenuEvent* e) {
    // From the mouse the menu opens on the release (see mouseReleaseEvent); the menu key opens it
    // at once.
    if (e->reason() != QContextMenuEvent::Mouse)
        popupMenuAt(e->globalPos());
    e->accept();
}

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton)
        popupMenuAt(e->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(e);
}

void TForm1::popupMenuAt(const QPoint& globalPos) {
    if (!PopupMenu->isVisible())
        PopupMenu->popup(globalPos);
}
