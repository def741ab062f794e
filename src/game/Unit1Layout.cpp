#include "game/Unit1.h"

#include "about/AboutWindow.h"
#include "highscore/HighScoreWindow.h"
#include "highscore/NameValidator.h"
#include "platform/AnimatedCursor.h"
#include "platform/ColorBox.h"
#include "platform/ColorKeyMask.h"
#include "platform/Colors.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/MenuRouting.h"
#include "platform/Shape.h"
#include "platform/WindowMover.h"
#include "platform/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <utility>

// How the main window is put together: its controls in the layout's creation order (which is
// their stacking order), the context menu with its shortcuts, and the wiring of every event to
// its handler. The handlers are in Unit1.cpp.

using zalindo::Shape;
namespace colors = zalindo::colors;

namespace {

constexpr int NameMaxLength = 30;

Shape* MakeShape(QWidget* parent, Shape::Kind kind, const QRect& geometry) {
    auto* shape = new Shape(kind, parent);
    shape->setGeometry(geometry);
    return shape;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QPoint place, const QFont& font,
                  const QColor& color = QColor()) {
    auto* label = new QLabel(text, parent);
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

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    // Enter presses a focused button; elsewhere the window passes it to BitBtn1.
    button->setAutoDefault(true);
    return button;
}

zalindo::ColorBox* MakeColorBox(QWidget* parent, QPoint place) {
    auto* box = new zalindo::ColorBox(parent);
    box->setGeometry(QRect(place, QSize(105, 22)));
    return box;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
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

    m_mask = std::make_unique<zalindo::ColorKeyMask>(this);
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

void TForm1::setDialogs(zalindo::HighScoreWindow* form2, zalindo::AboutWindow* form3) {
    Form2 = form2;
    Form3 = form3;
}

void TForm1::ensureDialogs() {
    if (createDialogs)
        std::exchange(createDialogs, nullptr)();
}

void TForm1::buildLayout() {
    const QFont plain = font();
    const QFont bold11 = zalindo::LayoutFont(11, true);
    const QFont bold17 = zalindo::LayoutFont(17, true);

    // Creation order is stacking order: later controls lie over earlier ones.
    Shape3 = MakeShape(this, Shape::Kind::Rectangle, {0, 535, 700, 140});
    Shape3->setPenWidth(3);
    Shape1 = MakeShape(this, Shape::Kind::Rectangle, {296, 584, 73, 25});
    Shape1->setBrushColor(colors::Blue);
    shArena = MakeShape(this, Shape::Kind::Rectangle, {0, 0, 700, 510});
    shArena->setPenWidth(3);
    shLoptica = MakeShape(this, Shape::Kind::Ellipse, {30, -27, 25, 25});
    shLoptica->setBrushColor(Qt::black);
    shLoptica->setPenColor(colors::Red);
    shLako = MakeShape(this, Shape::Kind::Rectangle, {408, 584, 25, 25});
    ShSrednje = MakeShape(this, Shape::Kind::Rectangle, {448, 584, 25, 25});
    shTesko = MakeShape(this, Shape::Kind::Rectangle, {488, 584, 25, 25});
    const std::array<std::pair<Shape*, QColor>, 3> squares{
        {{shLako, colors::Lime}, {ShSrednje, colors::Orange}, {shTesko, colors::Red}}};
    int tag = 1;
    for (const auto& [square, fill] : squares) {
        square->setBrushColor(fill);
        square->setPenColor(colors::Silver);
        square->setPenWidth(2);
        square->tag = tag++;
    }
    lblTezina = MakeLabel(this, QStringLiteral("Tezina igre: Lako "), {408, 568}, plain);
    Label1 = MakeLabel(this, QStringLiteral("Boja pozadine arene"), {8, 616}, plain);
    Label2 = MakeLabel(this, QStringLiteral("Boja unutrasnjosti loptice"), {8, 586}, plain);
    Label3 = MakeLabel(this, QStringLiteral("Boja okvira loptice"), {8, 556}, plain);
    Label4 = MakeLabel(this, QStringLiteral("Ime igraca"), {438, 626}, plain);
    Label5 = MakeLabel(this, QStringLiteral("Boja okvira arene"), {8, 646}, plain);
    Label6 = MakeLabel(this, QStringLiteral("Opcije"), {544, 544}, bold17);
    Label7 = MakeLabel(this, QStringLiteral("Trenutni poeni"), {290, 568}, bold11);
    lblPoeni = MakeLabel(this, QStringLiteral("0"), {328, 588}, bold17, Qt::white);
    Label8 = MakeLabel(this, QStringLiteral("Trenutno vreme"), {290, 624}, bold11);
    Shape2 = MakeShape(this, Shape::Kind::Rectangle, {296, 640, 73, 25});
    Shape2->setBrushColor(colors::Blue);
    // Qt works out again which parts of the window its opaque children cover whenever a child
    // moves, which the ball does 100 times a second, at a cost that grows with their number. The
    // boxes and squares lie on the panel's background, which covers them already, so only the
    // panel and the arena count as opaque.
    for (Shape* onPanel : {Shape1, Shape2, shLako, ShSrednje, shTesko})
        onPanel->setAttribute(Qt::WA_OpaquePaintEvent, false);
    lblVreme = MakeLabel(this, QStringLiteral("30"), {328, 644}, bold17, Qt::white);

    BitBtn1 = MakeButton(this, QStringLiteral("Pokreni"), {616, 632, 73, 25});
    cbPoz = MakeColorBox(this, {136, 612});
    cbOkvirLoptice = MakeColorBox(this, {136, 552});
    cbUnutra = MakeColorBox(this, {136, 582});
    // Made empty and given its font before its text: a text set first is laid out in the
    // desktop's default font, whose loading would cost the start-up a font nobody sees.
    edIme = new QLineEdit(this);
    edIme->setGeometry(408, 643, 113, 20);
    edIme->setFont(zalindo::LayoutFont(12, true));
    edIme->setText(QString::fromLatin1(zalindo::DefaultPlayerName));
    edIme->setMaxLength(NameMaxLength);
    edIme->setValidator(new zalindo::NameValidator(edIme));
    edIme->setFrame(false);
    // No border but a soft bevel: an etched groove two pixels wide, drawn over the edit's edge.
    edIme->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; "
                                        "border: 2px solid black; }"));
    auto* bevel = new QFrame(edIme);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QPalette bevelColors = bevel->palette();
    bevelColors.setColor(QPalette::Dark, colors::Gray);
    bevelColors.setColor(QPalette::Light, Qt::white);
    bevel->setPalette(bevelColors);
    bevel->setGeometry(edIme->rect());
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The window's context menu is the only one, also over the edit.
    edIme->setContextMenuPolicy(Qt::NoContextMenu);
    BitBtn2 = MakeButton(this, QStringLiteral("Highscore"), {616, 600, 73, 25});
    BitBtn4 = MakeButton(this, QStringLiteral("Autor"), {528, 600, 81, 25});
    BitBtn5 = MakeButton(this, QStringLiteral("Izlaz"), {616, 568, 73, 25});
    cbOkvirArene = MakeColorBox(this, {136, 642});
    BitBtn6 = MakeButton(this, QStringLiteral("Restart"), {528, 568, 81, 25});
    BitBtn7 = MakeButton(this, QStringLiteral("Sakrij opcije"), {528, 632, 81, 25});

    const std::array<QWidget*, 11> tabOrder{BitBtn1,      cbPoz,   cbOkvirLoptice, cbUnutra,
                                            edIme,        BitBtn2, BitBtn4,        BitBtn5,
                                            cbOkvirArene, BitBtn6, BitBtn7};
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Timer1 = new QTimer(this);
    Timer1->setInterval(zalindo::BallTickMs);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(zalindo::CountdownTickMs);
    Timer2->setTimerType(Qt::PreciseTimer);
}

TForm1::PanelControls TForm1::panel() const {
    return {{BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn6, BitBtn7},
            {Shape3,   Label1,    Label2,       Label3,         Label4,  Label5,   Label6, Label7,
             Label8,   lblTezina, cbOkvirArene, cbOkvirLoptice, cbPoz,   cbUnutra, Shape1, Shape2,
             lblPoeni, lblVreme,  shLako,       ShSrednje,      shTesko, edIme}};
}

std::array<QWidget*, 28> TForm1::panelControls() const {
    const PanelControls controls = panel();
    std::array<QWidget*, 28> all{};
    const auto next = std::copy(controls.buttons.begin(), controls.buttons.end(), all.begin());
    std::copy(controls.others.begin(), controls.others.end(), next);
    return all;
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
    using zalindo::ConnectHandler;
    ConnectHandler(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    ConnectHandler(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    ConnectHandler(shLoptica, &Shape::mousePressed, this, &TForm1::shLopticaMouseDown);
    ConnectHandler(Shape3, &Shape::mousePressed, this, &TForm1::Shape3MouseDown);
    ConnectHandler(shArena, &Shape::mousePressed, this, &TForm1::shArenaMouseDown);
    for (Shape* square : {shLako, ShSrednje, shTesko})
        connect(square, &Shape::mousePressed, this,
                [this, square] { zalindo::RunHandler([&] { MenjajTezinu(square); }, this); });

    ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    ConnectHandler(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    ConnectHandler(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    ConnectHandler(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    ConnectHandler(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    ConnectHandler(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);

    ConnectHandler(Pokreni, &QAction::triggered, this, &TForm1::BitBtn1Click);
    ConnectHandler(Restart1, &QAction::triggered, this, &TForm1::BitBtn6Click);
    ConnectHandler(HighScore1, &QAction::triggered, this, &TForm1::BitBtn2Click);
    ConnectHandler(Osvezi, &QAction::triggered, this, &TForm1::OsveziClick);
    ConnectHandler(Autor1, &QAction::triggered, this, &TForm1::BitBtn4Click);
    ConnectHandler(Izlaz1, &QAction::triggered, this, &TForm1::BitBtn5Click);
    connect(Miniprikaz, &QAction::triggered, this, [this] {
        // A checkable action flips its own mark when chosen; the mark follows the panel only.
        Miniprikaz->setChecked(!Miniprikaz->isChecked());
        zalindo::RunHandler([this] { MiniprikazClick(); }, this);
    });

    ConnectHandler(cbOkvirLoptice, &zalindo::ColorBox::colorChanged, this,
                   &TForm1::cbOkvirLopticeChange);
    ConnectHandler(cbUnutra, &zalindo::ColorBox::colorChanged, this, &TForm1::cbUnutraChange);
    ConnectHandler(cbPoz, &zalindo::ColorBox::colorChanged, this, &TForm1::cbPozChange);
    ConnectHandler(cbOkvirArene, &zalindo::ColorBox::colorChanged, this,
                   &TForm1::cbOkvirAreneChange);
    ConnectHandler(edIme, &QLineEdit::textChanged, this, &TForm1::edImeChange);
    // The name edit's leave handler runs when the focus leaves it (see eventFilter).
    edIme->installEventFilter(this);
    // BitBtn1, the default button, looks it wherever Enter presses it: while the focus is in
    // this window but not on another button (a focused button is pressed by Enter itself).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            BitBtn1->setDefault(now == BitBtn1 || !qobject_cast<QPushButton*>(now));
    });
    // The menu opens where the right button is released, over any control; its shortcuts come
    // before the name edit's keys; Enter that no button took presses BitBtn1.
    m_menuRouting = new zalindo::MenuRouting(this, PopupMenu, BitBtn1);
    m_menuRouting->route();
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

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edIme && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a menu is not leaving the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            zalindo::RunHandler([this] { edImeExit(); }, this);
    }
    return QWidget::eventFilter(watched, e);
}

void TForm1::setVisible(bool visible) {
    m_placement.beforeSetVisible(*this, visible);
    QWidget::setVisible(visible);
}

void TForm1::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    painter.fillRect(e->rect(), QColor(zalindo::ColorKeyMask::KeyColor));
}
