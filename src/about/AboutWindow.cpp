#include "about/AboutWindow.h"

#include "platform/WindowPlacement.h"
#include "widgets/Fonts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include <utility>

namespace zalindo {

namespace {

constexpr int ClientWidth = 360;
constexpr int ClientHeight = 119;
constexpr QRect BannerPlace{8, 8, 150, 100}; // kept by an empty banner too, so clicks still land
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

AboutWindow::AboutWindow(QWidget* parent, const QString& bannerPath) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    // A tool window: a small caption with only the close box, and a size the user cannot change.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("O programu"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(LayoutFont(DefaultFontPixels));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("Image1"));
    m_banner->setGeometry(BannerPlace);
    if (const QImage banner = LoadBannerImage(bannerPath); !banner.isNull()) {
        m_banner->setPixmap(QPixmap::fromImage(banner));
        m_banner->resize(banner.size());
    }

    m_title = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Zalindo"), TitlePlace);
    m_title->setFont(LayoutFont(TitleFontPixels, true));
    m_title->adjustSize();

    m_notice = MakeLabel(this, QStringLiteral("Label2"),
                         QStringLiteral("Zalindo je besplatna igra i sme se\n"
                                        "slobodno kopirati i deliti, ali\n"
                                        "samo neizmenjena i bez naplate.\n"
                                        "Autori ne odgovaraju za stetu\n"
                                        "nastalu koriscenjem igre."),
                         NoticePlace);
    m_notice->adjustSize();

    m_credit =
        MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Zalindo tim, 2026"), CreditPlace);
    m_credit->setFont(LayoutFont(CreditFontPixels, true));
    m_credit->adjustSize();

    // The controls keep their mouse events instead of letting them fall through to the window:
    // otherwise a click on the credit line would reach the window itself and close it.
    for (QLabel* control : {m_banner, m_credit, m_notice, m_title})
        control->installEventFilter(this);
}

void AboutWindow::setVisible(bool visible) {
    m_placement.beforeSetVisible(*this, visible);
    QDialog::setVisible(visible);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || control->parentWidget() != this || !IsMouseButtonEvent(event->type()))
        return QDialog::eventFilter(watched, event);
    trackClick(control, static_cast<QMouseEvent*>(event));
    return true;
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    trackClick(this, event);
}
void AboutWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    trackClick(this, event);
}
void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    trackClick(this, event);
}

// A click is the left button pressed on a control (or the window) and released over the same
// one; other buttons do nothing. The credit line has no click.
void AboutWindow::trackClick(QWidget* target, QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (event->type() != QEvent::MouseButtonRelease) {
        m_pressedOn = target;
        return;
    }
    QWidget* pressed = std::exchange(m_pressedOn, nullptr);
    if (pressed == target && target != m_credit &&
        target->rect().contains(event->position().toPoint()))
        close();
}

// Keys do nothing here; QDialog would close on Escape and look for a default button on Enter.
void AboutWindow::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

} // namespace zalindo
