#include "Foundation/Buffer.h"

#include <cstdlib>
#include <cstring>

const Buffer Buffer::null;

Buffer::Buffer(const Buffer& other) : m_count(other.m_count), m_data(other.m_data), m_size(other.m_size)
{
    refInc();
}

Buffer::Buffer(int size, const void* bytes)
{
    set(size, bytes);
}

Buffer::Buffer(const wxString& text)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    set(static_cast<int>(utf8.length()), utf8.data());
}

Buffer& Buffer::operator=(const Buffer& other)
{
    if (&other == this || other.m_data == m_data)
        return *this;
    refDec();
    m_count = other.m_count;
    m_data = other.m_data;
    m_size = other.m_size;
    refInc();
    return *this;
}

void Buffer::refInc()
{
    if (m_count)
        ++*m_count;
}

void Buffer::refDec()
{
    if (m_count && --*m_count == 0) {
        std::free(m_data);
        delete m_size;
        delete m_count;
    }
    m_count = nullptr;
    m_data = nullptr;
    m_size = nullptr;
}

void Buffer::refCreate(int size)
{
    refDec();
    if (size <= 0)
        return;
    m_data = static_cast<unsigned char*>(std::malloc(size));
    m_size = new int(size);
    m_count = new int(1);
}

void Buffer::set(int size, const void* bytes)
{
    refCreate(size);
    if (bytes && m_data)
        std::memcpy(m_data, bytes, size);
}

void Buffer::setData(const void* bytes)
{
    if (bytes && m_data)
        std::memcpy(m_data, bytes, getSize());
}

int Buffer::writeData(const void* source, int length, int offset)
{
    if (!source || !m_data || offset < 0 || offset >= getSize() || length <= 0)
        return 0;
    int n = length < getSize() - offset ? length : getSize() - offset;
    std::memcpy(m_data + offset, source, n);
    return n;
}

int Buffer::readData(void* target, int length, int offset) const
{
    if (!target || !m_data || offset < 0 || offset >= getSize() || length <= 0)
        return 0;
    int n = length < getSize() - offset ? length : getSize() - offset;
    std::memcpy(target, m_data + offset, n);
    return n;
}

wxString Buffer::toString(bool upToZero) const
{
    if (!m_data || getSize() <= 0)
        return wxString();
    size_t n = getSize();
    if (upToZero) {
        const void* zero = std::memchr(m_data, 0, n);
        if (zero)
            n = static_cast<const unsigned char*>(zero) - m_data;
    }
    if (n == 0)
        return wxString();
    const char* bytes = reinterpret_cast<const char*>(m_data);
    wxString text = wxString::FromUTF8(bytes, n);
    if (text.empty())
        text = wxString(bytes, wxConvISO8859_1, n);
    return text;
}

Buffer Buffer::copy() const
{
    return Buffer(getSize(), m_data);
}

Buffer Buffer::subBuffer(int start, int length) const
{
    int size = getSize();
    if (!m_data || length < 0)
        return null;
    if (start < 0)
        start = 0;
    if (start > size)
        start = size;
    if (length > size - start)
        length = size - start;
    if (length <= 0)
        return null;
    return Buffer(length, m_data + start);
}

void Buffer::resize(int n)
{
    Buffer resized;
    resized.refCreate(n);
    int keep = getSize() < n ? getSize() : n;
    if (keep > 0)
        std::memcpy(resized.m_data, m_data, keep);
    *this = resized;
}

void Buffer::append(const Buffer& other)
{
    if (other.getSize() == 0)
        return;
    if (other.m_data == m_data) {
        Buffer same = other.copy();
        append(same);
        return;
    }
    int old = getSize();
    resize(old + other.getSize());
    std::memcpy(m_data + old, other.m_data, other.getSize());
}

Buffer Buffer::operator+(const Buffer& other) const
{
    Buffer result = copy();
    result.append(other);
    return result;
}
