#include "highscore/PasswdTerminal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace zalindo::passwd {

namespace {

HANDLE input = INVALID_HANDLE_VALUE;
// Whether standard input is the console, and its mode before the echo went off.
bool console = false;
DWORD consoleMode = 0;
// The code page of what is piped in.
UINT codePage = CP_ACP;
// The console's output code page before the tool set UTF-8, or 0.
UINT formerOutputCodePage = 0;

/// What the tool writes (a folder's name may hold any letter) is UTF-8; the console shows it so
/// while the tool runs, and gets its own code page back at the end.
void RestoreOutputCodePage() {
    if (formerOutputCodePage != 0)
        ::SetConsoleOutputCP(formerOutputCodePage);
}

/// Text of `wide` in UTF-8. A lone half of a surrogate pair (only a broken console sends one)
/// is written as its three bytes, which are no UTF-8: TerminalTextToUtf8 then refuses the line.
std::string Utf8OfConsoleText(const std::wstring& wide) {
    std::string utf8;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        unsigned long c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

/// `bytes` in code page `from` as UTF-16; nothing when they are no text in it.
std::optional<std::wstring> Decode(const std::string& bytes, UINT from) {
    if (bytes.empty())
        return std::wstring();
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = ::MultiByteToWideChar(from, flags, bytes.data(), size, nullptr, 0);
    if (length == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        // The few code pages that cannot tell invalid input (ISO-2022 and the like).
        flags = 0;
        length = ::MultiByteToWideChar(from, flags, bytes.data(), size, nullptr, 0);
    }
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(from, flags, bytes.data(), size, wide.data(), length) != length)
        return std::nullopt;
    return wide;
}

/// Puts the console's echo and code page back if the tool is stopped (Ctrl+C): they
/// belong to the console, which outlives the tool.
BOOL WINAPI RestoreConsole(DWORD) {
    if (console)
        ::SetConsoleMode(input, consoleMode);
    RestoreOutputCodePage();
    return FALSE; // and end as usual
}

std::optional<std::string> ReadConsoleLine() {
    ::SetConsoleMode(input, (consoleMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) |
                                ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    std::wstring line;
    bool ended = false;
    for (;;) {
        wchar_t buffer[256];
        DWORD got = 0;
        if (!::ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &got, nullptr) ||
            got == 0) {
            ended = line.empty();
            break;
        }
        line.append(buffer, got);
        if (line.back() == L'\n')
            break;
    }
    ::SetConsoleMode(input, consoleMode);
    // The Enter that ends the line was not echoed either.
    std::cerr << '\n';
    // Ctrl+Z at the start of a line is the console's end of input.
    if (ended || (!line.empty() && line.front() == L'\x1a'))
        return std::nullopt;
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r'))
        line.pop_back();
    return Utf8OfConsoleText(line);
}

} // namespace

void SetUpTerminal() {
    input = ::GetStdHandle(STD_INPUT_HANDLE);
    console = ::GetConsoleMode(input, &consoleMode) != 0;
    if (const UINT output = ::GetConsoleOutputCP(); output != 0 && output != CP_UTF8) {
        formerOutputCodePage = output;
        ::SetConsoleOutputCP(CP_UTF8);
        std::atexit(RestoreOutputCodePage);
    }
    ::SetConsoleCtrlHandler(RestoreConsole, TRUE);
    if (console)
        return;
    // Piped in: bytes as they come (no text mode that would end the input at a Ctrl+Z byte),
    // in the console's input code page, or the system's where there is no console.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    codePage = ::GetConsoleCP();
    if (codePage == 0)
        codePage = ::GetACP();
}

std::optional<std::string> ReadSecretLine(const char* prompt) {
    std::cerr << prompt << std::flush;
    if (console)
        return ReadConsoleLine();
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    std::cerr << '\n';
    if (!read)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> TerminalTextToUtf8(const std::string& line) {
    // The console's line is UTF-8 already, unless it held a broken surrogate.
    const std::optional<std::wstring> wide = Decode(line, console ? CP_UTF8 : codePage);
    if (!wide)
        return std::nullopt;
    if (console || wide->empty())
        return line;
    const int size = static_cast<int>(wide->size());
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide->data(), size,
                                             nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::nullopt;
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide->data(), size, utf8.data(),
                              length, nullptr, nullptr) != length)
        return std::nullopt;
    return utf8;
}

std::string TerminalEncodingName() {
    return console ? std::string("UTF-16") : "CP" + std::to_string(codePage);
}

} // namespace zalindo::passwd
