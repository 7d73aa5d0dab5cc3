// A reference-counted block of bytes: copies share the bytes, and a write
// through one handle is seen by all. The count is not atomic, so a Buffer is
// copied and dropped on one thread at a time.
#pragma once

#include <wx/string.h>

class Buffer
{
public:
    // A process-wide handle without bytes.
    static const Buffer null;

    Buffer() {}
    Buffer(const Buffer& other);
    Buffer(int size, const void* bytes);
    // The text's characters as UTF-8, without a terminating zero byte.
    explicit Buffer(const wxString& text);
    ~Buffer() { refDec(); }

    Buffer& operator=(const Buffer& other);

    void clear() { refDec(); }
    void refInc();
    void refDec();
    // Fresh uninitialised block of size bytes (none when size <= 0).
    void refCreate(int size);
    void setSize(int size) { refCreate(size); }
    void set(int size, const void* bytes);
    void setData(const void* bytes);

    int getSize() const { return m_size ? *m_size : 0; }
    bool isEmpty() const { return m_data == nullptr; }
    unsigned char* getData(int offset = 0) { return m_data + offset; }
    const unsigned char* getData(int offset = 0) const { return m_data + offset; }

    // Copy clipped to the block; the number of bytes copied.
    int writeData(const void* source, int length, int offset);
    int readData(void* target, int length, int offset) const;

    // The bytes as text (UTF-8 when they are valid UTF-8, otherwise one
    // character per byte); with upToZero only up to the first zero byte.
    wxString toString(bool upToZero) const;

    Buffer copy() const;
    Buffer subBuffer(int start, int length) const;
    void resize(int n);
    void append(const Buffer& other);
    Buffer& operator+=(const Buffer& other)
    {
        append(other);
        return *this;
    }
    Buffer operator+(const Buffer& other) const;

    // Same shared block, not same contents.
    bool operator==(const Buffer& other) const { return m_data == other.m_data; }
    bool operator!=(const Buffer& other) const { return m_data != other.m_data; }

private:
    int* m_count = nullptr;
    unsigned char* m_data = nullptr;
    int* m_size = nullptr;
};
