#include "widgets/FontConfigPreload.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace zalindo {

FontConfigPreload::FontConfigPreload() {
    try {
        m_thread = std::thread([this] {
            // Whether it succeeds is Qt's to find out when it makes the first font.
            FcInit();
            std::unique_lock lock(m_mutex);
            m_fontConfigDone = true;
            m_ready.notify_all();
            m_ready.wait(lock, [this] { return m_applicationReady || m_cancelled; });
            if (m_cancelled)
                return;
            lock.unlock();
            QFontDatabase::families();
        });
    } catch (const std::system_error&) {
        // No thread to be had: Qt reads the fonts itself, as it would anyway.
    }
}

FontConfigPreload::~FontConfigPreload() {
    wait();
}

void FontConfigPreload::applicationReady() {
    std::unique_lock lock(m_mutex);
    m_applicationReady = true;
    m_ready.notify_all();
    // Should the display have been quicker than fontconfig, wait for it rather than have Qt's
    // first font read fontconfig's files a second time alongside.
    if (m_thread.joinable())
        m_ready.wait(lock, [this] { return m_fontConfigDone; });
}

void FontConfigPreload::wait() {
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = !m_applicationReady;
        m_ready.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace zalindo
