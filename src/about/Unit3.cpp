#include "about/Unit3.h"

#include "platform/Fonts.h"
#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include <utility>

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 119;
constexpr QRect BannerPlace{8, 8, 150, 100}; // kept by an empty Image1 too, so clicks still land
constexpr QPoint TitlePlace{208, 8};
constexpr QPoint NoticePlace{168, 32};
constexpr QPoint CreditPlace{248, 104};

constexpr int DefaultFontPixels = 11;
constexpr int TitleFontPixels = 15;
constexpr int CreditFontPixels = 11;

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(place);
    return label;
}

bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

} // namespace

TForm3::TForm3(QWidget* parent, const QString& bannerPath) : QDialog(parent) {
    // A tool window: a small caption with only the close box, and a size the user cannot change.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("O programu"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(zalindo::LayoutFont(DefaultFontPixels));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(BannerPlace);
    if (const QImage banner = zalindo::LoadBannerImage(bannerPath); !banner.isNull()) {
        Image1->setPixmap(QPixmap::fromImage(banner));
        Image1->resize(banner.size());
    }

    Label3 = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Zalindo"), TitlePlace);
    Label3->setFont(zalindo::LayoutFont(TitleFontPixels, true));
    Label3->adjustSize();

    Label2 = MakeLabel(this, QStringLiteral("Label2"),
                       QStringLiteral("Zalindo je besplatna igra i sme se\n"
                                      "slobodno kopirati i deliti, ali\n"
                                      "samo neizmenjena i bez naplate.\n"
                                      "Autori ne odgovaraju za stetu\n"
                                      "nastalu koriscenjem igre."),
                       NoticePlace);
    Label2->adjustSize();

    Label1 =
        MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Zalindo tim, 2026"), CreditPlace);
    Label1->setFont(zalindo::LayoutFont(CreditFontPixels, true));
    Label1->adjustSize();

    // The controls keep their mouse events instead of letting them fall through to the window:
    // otherwise a click on the credit line would reach the window itself and close it.
    for (QLabel* control : {Image1, Label1, Label2, Label3})
        control->installEventFilter(this);
}

void TForm3::FormClick() {
    close();
}

void TForm3::setVisible(bool visible) {
    m_placement.beforeSetVisible(*this, visible);
    QDialog::setVisible(visible);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || control->parentWidget() != this || !IsMouseButtonEvent(event->type()))
        return QDialog::eventFilter(watched, event);
    TrackClick(control, static_cast<QMouseEvent*>(event));
    return true;
}

void TForm3::mousePressEvent(QMouseEvent* event) {
    TrackClick(this, event);
}
void TForm3::mouseDoubleClickEvent(QMouseEvent* event) {
    TrackClick(this, event);
}
void TForm3::mouseReleaseEvent(QMouseEvent* event) {
    TrackClick(this, event);
}

// A click is the left button pressed on a control (or the window) and released over the same
// one; other buttons do nothing. The credit line has no click.
void TForm3::TrackClick(QWidget* target, QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->type() != QEvent::MouseButtonRelease) {
        m_pressedOn = target;
        return;
    }
    QWidget* pressed = std::exchange(m_pressedOn, nullptr);
    if (pressed == target && target != Label1 &&
        target->rect().contains(event->position().toPoint()))
        FormClick();
}

// Keys do nothing here; QDialog would close on Escape and look for a default button on Enter.
void TForm3::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}
