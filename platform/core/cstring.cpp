/*
 * Implements the byte-string class over one std::string member, plus an ASCII case-folding
 * comparison that CString::CompareNoCase also uses. Accessors and slicing methods clamp or reject
 * out-of-range indexes instead of failing, and null char pointers count as empty strings.
 * GetBuffer and ReleaseBuffer work as a pair: the first exposes the bytes for writing, and the
 * second sets the length afterwards.
 */
#include "platform/core/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/core/resources.h"

namespace {
char Lower(char ch)
{
    // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values,
    // which tolower does not accept.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}
}  // namespace

// Compares byte by byte after lowering; when one string is a prefix of the other, the shorter
// sorts first, so "ab" against "ABC" gives -1.
int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned so bytes of 0x80 and above sort after ASCII.
        const int ca = static_cast<unsigned char>(Lower(a[i]));
        const int cb = static_cast<unsigned char>(Lower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return '\0';
    // Only reached with 0 <= index < length.
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

int CString::Compare(const char* other) const
{
    const int r = std::strcmp(m_text.c_str(), other ? other : "");
    // Folds strcmp's arbitrary sign into -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const
{
    return ::CompareNoCase(m_text, other ? other : "");
}

CString CString::Left(int count) const
{
    // Clamped so that "abc".Left(10) gives "abc" and Left(-1) gives "".
    count = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    // For "hello", Right(2) takes substr(3) and gives "lo".
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // For "hello", Mid(2, 10) clamps count to 5 - 2 = 3 and gives "llo"; Mid(9) clamps first to 5
    // and gives "".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char ch, int start) const
{
    // A start equal to the length gives -1, since no character lies there.
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const
{
    // Here start may equal the length, so an empty sub is found at the end.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const size_t at = m_text.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    const size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list is consumed by one vsnprintf call, so the measuring pass works on a copy and the
    // writing pass uses the original.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_text.clear();
    } else {
        // One byte more than needed for the zero that vsnprintf writes; resize then drops it.
        std::string out(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(needed));
        m_text = std::move(out);
    }
    va_end(args);
}

char* CString::GetBuffer(int minLength)
{
    // Never shrinks; growing pads with zero bytes.
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_text.c_str()));
    // The length can only shrink here; a newLength above the current length keeps it unchanged.
    m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

BOOL CString::LoadString(UINT id)
{
    char buffer[1024];
    const int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    // On failure the text is left unchanged.
    if (length <= 0)
        return FALSE;
    m_text.assign(buffer, static_cast<size_t>(length));
    return TRUE;
}
