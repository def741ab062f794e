#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zalindo {

/// Reads the system's fonts on a second thread while the game starts: first fontconfig's
/// configuration and caches, while QApplication connects to the display, then Qt's list of the
/// installed fonts, while the main window's first controls are made. The game's first font needs
/// both; read in turn they are a good part of the time to the first frame, side by side they
/// cost next to nothing the player waits for.
///
/// Made just before the QApplication; applicationReady() once it exists. Both steps are safe from
/// any thread (fontconfig's set-up and QFontDatabase are), and whatever the main thread asks of
/// them meanwhile waits for the step or finds it done. The destructor waits for the thread, so
/// make this before the QApplication and call wait() before the QApplication goes.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    /// The QApplication exists: Qt's font list may be read now. Returns once fontconfig is set
    /// up (at once, unless the display was quicker).
    void applicationReady();
    /// Returns once the thread is done. Calling it again does nothing.
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_fontConfigDone = false;
    bool m_applicationReady = false;
    bool m_cancelled = false;
    std::thread m_thread;
};

} // namespace zalindo
