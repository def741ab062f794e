// The test's hands and eyes on a Wayland desktop: takes screenshots of the whole screen and sends
// pointer and key events through the compositor's own means, since a Wayland client can neither
// see other windows nor type into them.
//  - gnome: screenshots from GNOME Shell's D-Bus screenshot service (which answers only callers
//    owning the name org.gnome.Screenshot), input through a mutter remote-desktop session;
//  - kwin: screenshots from KWin's ScreenShot2 D-Bus interface (raw pixels through a pipe),
//    input through the org_kde_kwin_fake_input Wayland protocol.
// Commands come one per line on stdin; each is answered by one line, "ok [result]" or
// "error <why>". Screenshots are kept in memory by name and looked at with the commands below.
//
//   shot NAME                      the whole screen, kept as NAME
//   save NAME FILE                 writes it as a PNG
//   pixel NAME X Y                 -> "ok R,G,B"
//   share NAME X Y W H R,G,B       -> "ok S": share (0..1) of the rectangle's pixels of that colour
//   differ NAME1 NAME2 X Y W H     -> "ok S": share of the rectangle's pixels that differ
//   diffbox NAME1 NAME2 X Y W H    -> "ok X Y W H": bounds of the pixels that differ there
//   locate NAME [SCALE]            -> "ok X Y": the game's window found by its panel's colours
//                                  (laid out at the scale factor SCALE, 1 by default)
//   box NAME X Y W H R,G,B         -> "ok X Y W H": bounds of that colour in the rectangle
//   move X Y                       pointer to screen position X,Y
//   press left|right|middle        button down; release BUTTON: button up
//   tap KEY[+KEY...]               presses the keys in order, releases them in reverse
//                                  (ctrl, shift, escape, return, s, d, f, q)
//   CMD ... then CMD ...           the commands in a row, their input sent as one burst without
//                                  waiting for the compositor in between; answers as the last
//
// Usage: desktop_driver gnome|kwin

#include "fake-input-client-protocol.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QVariantMap>

#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Linux input event codes (linux/input-event-codes.h).
constexpr quint32 BtnLeft = 0x110;
constexpr quint32 BtnRight = 0x111;
constexpr quint32 BtnMiddle = 0x112;
const std::map<QString, quint32> KeyCodes{
    {QStringLiteral("escape"), 1}, {QStringLiteral("q"), 16},    {QStringLiteral("return"), 28},
    {QStringLiteral("ctrl"), 29},  {QStringLiteral("s"), 31},    {QStringLiteral("d"), 32},
    {QStringLiteral("f"), 33},     {QStringLiteral("shift"), 42}};

struct Failure {
    QString why;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual QImage screenshot() = 0;
    virtual void moveTo(QPoint p) = 0;
    virtual void button(quint32 code, bool down) = 0;
    virtual void key(quint32 code, bool down) = 0;
    /// Between these two, input may be sent without waiting for each event to be taken: the
    /// events of a burst reach the game together (a press right as the game resumes). endBurst
    /// returns once all of them have been taken.
    virtual void beginBurst() {}
    virtual void endBurst() {}
};

// GNOME Shell and mutter, over the session bus.
class Gnome : public Desktop {
public:
    Gnome() : m_bus(QDBusConnection::sessionBus()) {
        if (!m_bus.isConnected())
            throw Failure{QStringLiteral("no session bus")};
        if (!m_bus.registerService(QStringLiteral("org.gnome.Screenshot")))
            throw Failure{QStringLiteral("cannot own org.gnome.Screenshot")};
        const QDBusMessage created =
            call(QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                                QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                                QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                                QStringLiteral("CreateSession")),
                 {});
        m_session = created.arguments().value(0).value<QDBusObjectPath>().path();
        session(QStringLiteral("Start"), {});
        // The first key of a new session does not arrive: a lone Shift takes its place.
        key(KeyCodes.at(QStringLiteral("shift")), true);
        key(KeyCodes.at(QStringLiteral("shift")), false);
        const QSize size = screenshot().size();
        m_screen = size;
    }

    QImage screenshot() override {
        const QString file = QDir::temp().filePath(
            QStringLiteral("desktop-driver-%1.png").arg(QCoreApplication::applicationPid()));
        const QDBusMessage reply =
            call(QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell.Screenshot"),
                                                QStringLiteral("/org/gnome/Shell/Screenshot"),
                                                QStringLiteral("org.gnome.Shell.Screenshot"),
                                                QStringLiteral("Screenshot")),
                 {false, false, file});
        if (!reply.arguments().value(0).toBool())
            throw Failure{QStringLiteral("the shell took no screenshot")};
        QImage image(file);
        QFile::remove(file);
        if (image.isNull())
            throw Failure{QStringLiteral("unreadable screenshot")};
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // Absolute motion needs a screen-cast stream: the pointer is pushed into the bottom-right
    // corner (no hot corner there) and brought back relatively, unless a button is held, when a
    // detour would drag; then it moves relatively from where it was put last.
    void moveTo(QPoint p) override {
        if (!m_at || m_buttonsDown == 0) {
            relative(QPoint(4 * m_screen.width(), 4 * m_screen.height()));
            m_at = QPoint(m_screen.width() - 1, m_screen.height() - 1);
        }
        relative(p - *m_at);
        m_at = p;
    }
    void button(quint32 code, bool down) override {
        session(QStringLiteral("NotifyPointerButton"), {static_cast<qint32>(code), down});
        m_buttonsDown += down ? 1 : -1;
    }
    void key(quint32 code, bool down) override {
        session(QStringLiteral("NotifyKeyboardKeycode"), {code, down});
    }
    void beginBurst() override { m_burst = true; }
    void endBurst() override {
        m_burst = false;
        std::vector<std::pair<QString, QDBusPendingCall>> sent;
        sent.swap(m_sent);
        for (auto& [method, pending] : sent) {
            pending.waitForFinished();
            if (pending.isError())
                throw Failure{method + QStringLiteral(": ") + pending.error().message()};
        }
    }

private:
    void relative(QPoint d) {
        session(QStringLiteral("NotifyPointerMotionRelative"),
                {static_cast<double>(d.x()), static_cast<double>(d.y())});
    }
    void session(const QString& method, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), m_session,
            QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method);
        if (!m_burst) {
            call(message, args);
            return;
        }
        // Sent now, its answer awaited at the burst's end: the bus keeps the calls in order.
        message.setArguments(args);
        m_sent.emplace_back(method, m_bus.asyncCall(message, 20000));
    }
    QDBusMessage call(QDBusMessage message, const QVariantList& args) {
        message.setArguments(args);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 20000);
        if (reply.type() == QDBusMessage::ErrorMessage)
            throw Failure{message.member() + QStringLiteral(": ") + reply.errorMessage()};
        return reply;
    }

    QDBusConnection m_bus;
    QString m_session;
    QSize m_screen;
    std::optional<QPoint> m_at;
    int m_buttonsDown = 0;
    bool m_burst = false;
    std::vector<std::pair<QString, QDBusPendingCall>> m_sent;
};

// KWin: screenshots over the session bus, input as a privileged Wayland client.
class KWin : public Desktop {
public:
    KWin() : m_bus(QDBusConnection::sessionBus()) {
        if (!m_bus.isConnected())
            throw Failure{QStringLiteral("no session bus")};
        m_display = wl_display_connect(nullptr);
        if (!m_display)
            throw Failure{QStringLiteral("cannot connect to the Wayland display")};
        wl_registry* registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener{
            [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
                if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
                    static_cast<KWin*>(data)->m_input =
                        static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
                            r, name, &org_kde_kwin_fake_input_interface, std::min(version, 4u)));
            },
            [](void*, wl_registry*, uint32_t) {
            }};
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip(m_display);
        if (!m_input)
            throw Failure{QStringLiteral("the compositor offers no fake input")};
        org_kde_kwin_fake_input_authenticate(m_input, "zalindo tests", "drives the game");
        sync();
    }
    ~KWin() override {
        if (m_input)
            org_kde_kwin_fake_input_destroy(m_input);
        if (m_display)
            wl_display_disconnect(m_display);
    }

    QImage screenshot() override {
        int fds[2];
        if (pipe(fds) != 0)
            throw Failure{QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno))};
        // KWin writes the pixels into the pipe while the call runs: read them meanwhile.
        QByteArray pixels;
        std::thread reader([&pixels, fd = fds[0]] {
            char buffer[65536];
            for (;;) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n > 0)
                    pixels.append(buffer, n);
                else if (n == 0 || errno != EINTR)
                    break;
            }
            close(fd);
        });
        QDBusMessage reply;
        {
            const QDBusUnixFileDescriptor out(fds[1]); // holds a copy; only KWin's stays open
            close(fds[1]);
            QDBusMessage message = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
            message.setArguments({QVariantMap(), QVariant::fromValue(out)});
            reply = m_bus.call(message, QDBus::Block, 20000);
        }
        reader.join();
        if (reply.type() == QDBusMessage::ErrorMessage)
            throw Failure{QStringLiteral("CaptureWorkspace: ") + reply.errorMessage()};
        const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        const int width = results.value(QStringLiteral("width")).toInt();
        const int height = results.value(QStringLiteral("height")).toInt();
        const int stride = results.value(QStringLiteral("stride")).toInt();
        const auto format =
            static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
        if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height)
            throw Failure{QStringLiteral("short screenshot")};
        return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
                      format)
            .convertToFormat(QImage::Format_RGB32);
    }

    void moveTo(QPoint p) override {
        org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_int(p.x()),
                                                        wl_fixed_from_int(p.y()));
        sync();
    }
    void button(quint32 code, bool down) override {
        org_kde_kwin_fake_input_button(m_input, code, down ? 1 : 0);
        sync();
    }
    void key(quint32 code, bool down) override {
        org_kde_kwin_fake_input_keyboard_key(m_input, code, down ? 1 : 0);
        sync();
    }

private:
    void sync() {
        if (wl_display_roundtrip(m_display) < 0)
            throw Failure{QStringLiteral("the Wayland connection broke")};
    }

    QDBusConnection m_bus;
    wl_display* m_display = nullptr;
    org_kde_kwin_fake_input* m_input = nullptr;
};

QRgb ParseColor(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        throw Failure{QStringLiteral("not a colour: ") + text};
    return qRgb(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

QString ColorText(QRgb c) {
    return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

bool Same(QRgb a, QRgb b) {
    return (a & 0xffffff) == (b & 0xffffff);
}

// Where the game's window is: the panel's three difficulty squares (2-pixel outlines) and the
// blue score box (1-pixel outline) lie at fixed places of the 700 × 675 layout; the first pixel
// of each fill, with the outline left of it and above it, pins the window's top-left exactly.
// At a scale factor the fills' edges may round either way: each fill is looked for a pixel in
// from where it should start, and the window's top-left is then the arena's outer corner (its
// outline is black, the first pixel of the window), looked for a few pixels around.
std::optional<QPoint> Locate(const QImage& shot, double scale) {
    struct Fill {
        int x, y;
        QRgb color;
    };
    const Fill fills[] = {{410, 586, qRgb(0, 255, 0)},
                          {450, 586, qRgb(255, 128, 0)},
                          {490, 586, qRgb(255, 0, 0)},
                          {297, 585, qRgb(0, 0, 255)}};
    const bool exact = scale == 1.0;
    const int slack = exact ? 0 : 2;
    const int width = int(700 * scale), height = int(675 * scale);
    for (int y = slack + 1; y + height <= shot.height(); ++y) {
        for (int x = slack + 1; x + width <= shot.width(); ++x) {
            bool all = true;
            for (const Fill& f : fills) {
                const int fx = x + int(std::ceil(f.x * scale)) + slack,
                          fy = y + int(std::ceil(f.y * scale)) + slack;
                const int bx = x + int(std::floor(f.x * scale)) - 1 - slack,
                          by = y + int(std::floor(f.y * scale)) - 1 - slack;
                if (!Same(shot.pixel(fx, fy), f.color) || Same(shot.pixel(bx, fy), f.color) ||
                    Same(shot.pixel(fx, by), f.color)) {
                    all = false;
                    break;
                }
            }
            if (!all)
                continue;
            if (exact)
                return QPoint(x, y);
            const int row = y + int(100 * scale), column = x + int(100 * scale);
            const auto black = [&shot](int px, int py) {
                return shot.rect().contains(px, py) && Same(shot.pixel(px, py), qRgb(0, 0, 0));
            };
            int left = x - slack - 2, top = y - slack - 2;
            while (left <= x + slack + 2 && !black(left, row))
                ++left;
            while (top <= y + slack + 2 && !black(column, top))
                ++top;
            if (left <= x + slack + 2 && top <= y + slack + 2)
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

class Commands {
public:
    explicit Commands(Desktop& desktop) : m_desktop(desktop) {}

    QString run(const QStringList& w) {
        const QString& verb = w.value(0);
        auto need = [&w](int n) {
            if (w.size() != n)
                throw Failure{QStringLiteral("wrong number of arguments")};
        };
        auto num = [&w](int i) {
            return w.value(i).toInt();
        };
        if (verb == QLatin1String("shot")) {
            need(2);
            m_shots[w[1]] = m_desktop.screenshot();
            return {};
        }
        if (verb == QLatin1String("save")) {
            need(3);
            if (!image(w[1]).save(w[2]))
                throw Failure{QStringLiteral("cannot write ") + w[2]};
            return {};
        }
        if (verb == QLatin1String("pixel")) {
            need(4);
            const QImage& shot = image(w[1]);
            const QPoint p(num(2), num(3));
            if (!shot.rect().contains(p))
                throw Failure{QStringLiteral("off the screen")};
            return ColorText(shot.pixel(p));
        }
        if (verb == QLatin1String("share")) {
            need(7);
            const QRgb color = ParseColor(w[6]);
            return share(image(w[1]), QRect(num(2), num(3), num(4), num(5)),
                         [color](QRgb p, QPoint) { return Same(p, color); });
        }
        if (verb == QLatin1String("differ")) {
            need(7);
            const QImage& other = image(w[2]);
            return share(image(w[1]), QRect(num(3), num(4), num(5), num(6)),
                         [&other](QRgb p, QPoint at) {
                             return !other.rect().contains(at) || !Same(p, other.pixel(at));
                         });
        }
        if (verb == QLatin1String("diffbox")) {
            need(7);
            const QImage& a = image(w[1]);
            const QImage& b = image(w[2]);
            const QRect area = QRect(num(3), num(4), num(5), num(6)) & a.rect() & b.rect();
            QRect bounds;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (!Same(a.pixel(x, y), b.pixel(x, y)))
                        bounds |= QRect(x, y, 1, 1);
            if (bounds.isEmpty())
                throw Failure{QStringLiteral("no difference there")};
            return QStringLiteral("%1 %2 %3 %4")
                .arg(bounds.x())
                .arg(bounds.y())
                .arg(bounds.width())
                .arg(bounds.height());
        }
        if (verb == QLatin1String("locate")) {
            if (w.size() != 2 && w.size() != 3)
                throw Failure{QStringLiteral("wrong number of arguments")};
            const auto at = Locate(image(w[1]), w.size() == 3 ? w[2].toDouble() : 1.0);
            if (!at)
                throw Failure{QStringLiteral("the game's window is not on the screen")};
            return QStringLiteral("%1 %2").arg(at->x()).arg(at->y());
        }
        if (verb == QLatin1String("box")) {
            need(7);
            const QImage& shot = image(w[1]);
            const QRgb color = ParseColor(w[6]);
            const QRect area = QRect(num(2), num(3), num(4), num(5)) & shot.rect();
            QRect bounds;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (Same(shot.pixel(x, y), color))
                        bounds |= QRect(x, y, 1, 1);
            if (bounds.isEmpty())
                throw Failure{QStringLiteral("no such colour there")};
            return QStringLiteral("%1 %2 %3 %4")
                .arg(bounds.x())
                .arg(bounds.y())
                .arg(bounds.width())
                .arg(bounds.height());
        }
        if (verb == QLatin1String("move")) {
            need(3);
            m_desktop.moveTo(QPoint(num(1), num(2)));
            return {};
        }
        if (verb == QLatin1String("press") || verb == QLatin1String("release")) {
            need(2);
            const quint32 code = w[1] == QLatin1String("left")    ? BtnLeft
                                 : w[1] == QLatin1String("right") ? BtnRight
                                 : w[1] == QLatin1String("middle")
                                     ? BtnMiddle
                                     : throw Failure{QStringLiteral("no such button")};
            m_desktop.button(code, verb == QLatin1String("press"));
            return {};
        }
        if (verb == QLatin1String("tap")) {
            need(2);
            std::vector<quint32> codes;
            for (const QString& name : w[1].split(QLatin1Char('+'))) {
                const auto found = KeyCodes.find(name);
                if (found == KeyCodes.end())
                    throw Failure{QStringLiteral("no such key: ") + name};
                codes.push_back(found->second);
            }
            for (quint32 code : codes)
                m_desktop.key(code, true);
            for (auto it = codes.rbegin(); it != codes.rend(); ++it)
                m_desktop.key(*it, false);
            return {};
        }
        throw Failure{QStringLiteral("unknown command")};
    }

private:
    const QImage& image(const QString& name) const {
        const auto found = m_shots.find(name);
        if (found == m_shots.end())
            throw Failure{QStringLiteral("no screenshot named ") + name};
        return found->second;
    }
    template <typename Test> static QString share(const QImage& shot, QRect area, Test test) {
        area &= shot.rect();
        if (area.isEmpty())
            throw Failure{QStringLiteral("the rectangle is off the screen")};
        qint64 hits = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                hits += test(shot.pixel(x, y), QPoint(x, y)) ? 1 : 0;
        return QString::number(double(hits) / (double(area.width()) * area.height()), 'f', 4);
    }

    Desktop& m_desktop;
    std::map<QString, QImage> m_shots;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString kind = QCoreApplication::arguments().value(1);
    std::unique_ptr<Desktop> desktop;
    try {
        if (kind == QLatin1String("gnome"))
            desktop = std::make_unique<Gnome>();
        else if (kind == QLatin1String("kwin"))
            desktop = std::make_unique<KWin>();
        else {
            std::fprintf(stderr, "usage: desktop_driver gnome|kwin\n");
            return 2;
        }
    } catch (const Failure& f) {
        std::printf("error %s\n", qPrintable(f.why));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    Commands commands(*desktop);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words =
            QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        // "then" parts a line into commands run as one burst.
        std::vector<QStringList> parts(1);
        for (const QString& word : words) {
            if (word == QLatin1String("then"))
                parts.emplace_back();
            else
                parts.back() << word;
        }
        const bool burst = parts.size() > 1;
        try {
            if (burst)
                desktop->beginBurst();
            QString result;
            for (const QStringList& part : parts) {
                if (part.isEmpty())
                    throw Failure{QStringLiteral("empty command")};
                result = commands.run(part);
            }
            if (burst)
                desktop->endBurst();
            std::printf("ok%s%s\n", result.isEmpty() ? "" : " ", qPrintable(result));
        } catch (const Failure& f) {
            if (burst) {
                try {
                    desktop->endBurst();
                } catch (const Failure&) {
                }
            }
            std::printf("error %s\n", qPrintable(f.why));
        }
        std::fflush(stdout);
    }
    return 0;
}
