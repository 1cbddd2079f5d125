/*
 * Emulates a one-folder file search over std::filesystem. FindFirstFileA lists the folder once,
 * keeps the matching names sorted in a heap Search whose address serves as the handle, and fills
 * the first record. FindNextFileA goes on from the Search's cursor, and FindClose deletes it.
 * Records are filled by stat when delivered, so entries that vanish after listing are skipped.
 */
#include "platform/core/find_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace {

struct Search {
    // Empty when the pattern had no folder, so paths are then the bare names, relative to the
    // current folder.
    std::string folder;
    std::vector<std::string> names;
    // Index of the next name to deliver; it only moves forward.
    size_t next = 0;
};

char Lower(char ch)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

// Fills the record from the file; FALSE when it is gone or its name does not fit.
bool Describe(const std::string& folder, const std::string& name, WIN32_FIND_DATAA* data)
{
    // Needs room for the terminating zero, so names of at most 259 bytes fit.
    if (name.size() >= sizeof data->cFileName)
        return false;
    struct stat info {};
    const std::string path = folder.empty() ? name : folder + "/" + name;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    *data = WIN32_FIND_DATAA{};
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    // Any non-folder, including devices and pipes, is reported as normal.
    data->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!(info.st_mode & S_IWUSR))
        data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    const unsigned long long size = static_cast<unsigned long long>(info.st_size);
    data->nFileSizeLow = static_cast<DWORD>(size);
    // For example, a 5 GiB file (5368709120 bytes) gives high 1 and low 1073741824.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Seconds since 1970 in 100 ns ticks since 1601, as the record holds them.
    const unsigned long long ticks = (static_cast<unsigned long long>(info.st_mtime) + 11644473600ULL) * 10000000ULL;
    // For example, st_mtime 0 gives 116444736000000000 ticks, split into two 32-bit halves.
    data->ftLastWriteTime = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // stat's modification time is the only time used, so all three times are equal.
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
    return true;
}

bool Deliver(Search* search, WIN32_FIND_DATAA* data)
{
    while (search->next < search->names.size()) {
        // The cursor advances even when Describe fails, so a bad name is skipped only once.
        if (Describe(search->folder, search->names[search->next++], data))
            return true;
    }
    return false;
}

}  // namespace

namespace platform {

std::string NativePath(const char* path)
{
    std::string native = path ? path : "";
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool WildcardMatch(const char* pattern, const char* name)
{
    // Iterative match with one backtrack point per '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            // Remembers the star and where the name stood, so a later mismatch can retry with the
            // star taking one more character.
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            // For "*.txt" against "a.txt": '.' fails on 'a', so the star takes "a" and matching
            // resumes at ".txt", which then matches.
            name = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc*" matches "abc".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

}  // namespace platform

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    const std::string native = platform::NativePath(pattern);
    const size_t slash = native.rfind('/');
    auto search = std::make_unique<Search>();
    std::string wildcard = native;
    std::string listed = ".";
    if (slash != std::string::npos) {
        wildcard.erase(0, slash + 1);
        // "dir\*.txt" gives folder "dir" and wildcard "*.txt"; "/x" gives folder "/".
        search->folder = slash == 0 ? std::string("/") : native.substr(0, slash);
        listed = search->folder;
    }

    std::error_code error;
    // The iterator yields no "." or ".." entries; a listing error ends the loop, and the names
    // gathered so far are kept.
    for (std::filesystem::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The program's paths take "\" for "/": a name holding one would
        // name a file elsewhere, so it is no name a search can give.
        if (name.find('\\') != std::string::npos)
            continue;
        if (platform::WildcardMatch(wildcard.c_str(), name.c_str()))
            search->names.push_back(name);
    }
    // Sorted by byte value, so the order does not depend on the file system.
    std::sort(search->names.begin(), search->names.end());
    // If no name can be described, the unique_ptr frees the Search and the caller gets no handle
    // to close.
    if (!Deliver(search.get(), data))
        return INVALID_HANDLE_VALUE;
    // Ownership passes to the caller, who ends it with FindClose.
    return search.release();
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data)
{
    if (!search || search == INVALID_HANDLE_VALUE || !data)
        return FALSE;
    return Deliver(static_cast<Search*>(search), data);
}

BOOL FindClose(HANDLE search)
{
    if (!search || search == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<Search*>(search);
    return TRUE;
}
