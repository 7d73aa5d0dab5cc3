#pragma once

// MD5 message digest (RFC 1321).

#include <wx/string.h>

#include <cstdint>

class Buffer;

struct md5_context
{
    uint32_t total;   // low word of the number of bytes hashed so far
    uint32_t count;   // high word of that number
    uint32_t state[4];
    unsigned char buffer[64];
    // Inner and outer pad blocks; MD5 itself does not use them.
    unsigned char ipad[64];
    unsigned char opad[64];
};

// Applies the compression function to one 64-byte block.
void md5_process(md5_context* ctx, const unsigned char block[64]);
// Sets the initial state and a byte count of 0.
void md5_starts(md5_context* ctx);
void md5_update(md5_context* ctx, const unsigned char* input, int length);
void md5_finish(md5_context* ctx, unsigned char output[16]);
// One-shot digest; the context is cleared afterwards.
void md5(const unsigned char* input, int length, unsigned char output[16]);

class Md5
{
public:
    // 32 lower-case hexadecimal digits.
    static wxString generateChecksum(const Buffer& buffer);
    // The digest of the text's UTF-8 bytes (no terminator).
    static wxString generateChecksum(const wxString& text);
    static wxString generateChecksum(const void* bytes, int length);
};
