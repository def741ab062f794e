/*
 * Converts a score list to file bytes and back. SavedSize must count exactly what SerializeTable
 * appends, as callers hold it against the size cap. Ask IsWideText before ParseTable, which would
 * silently cut wide text at its first zero byte.
 */
#include "highscore/ScoreFileFormat.h"

namespace zalindo {

namespace {

constexpr std::string_view LineEnd = "\r\n";

} // namespace

std::string SerializeTable(const ScoreList& list) {
    std::string bytes;
    bytes.reserve(SavedSize(list));
    for (const std::string& line : list) {
        bytes += line;
        bytes += LineEnd;
    }
    return bytes;
}

std::size_t SavedSize(const ScoreList& list) {
    std::size_t size = 0;
    for (const std::string& line : list) {
        size += SavedLineSize(line);
    }
    return size;
}

std::size_t SavedLineSize(std::string_view line) {
    return line.size() + LineEnd.size();
}

bool IsWideText(std::string_view bytes) {
    const std::size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos) {
        return false;
    }
    std::size_t lineEnd = bytes.find_first_of("\r\n");
    if (lineEnd == std::string_view::npos || lineEnd > zero) {
        return true; // in the first line
    }
    const bool crLf =
        bytes[lineEnd] == '\r' && lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
    const std::size_t secondLine = lineEnd + (crLf ? 2 : 1);
    // Equality matters for a blank first line in little-endian UTF-16: in 0D 00 0A 00 the CR is at
    // 0, and zero and secondLine are both 1.
    return zero <= secondLine;
}

ScoreList ParseTable(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    ScoreList list;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            list.emplace_back(bytes.substr(start));
            break;
        }
        // Blank lines are kept as empty entries: "a\n\nb" gives "a", "" and "b".
        list.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        // Without this skip, each CR LF would add an empty entry.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    return list;
}

} // namespace zalindo
