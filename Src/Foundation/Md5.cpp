#include "Foundation/Md5.h"
#include "Foundation/Buffer.h"

#include <cstring>

static inline uint32_t getLE(const unsigned char* b)
{
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

static inline void putLE(uint32_t v, unsigned char* b)
{
    b[0] = (unsigned char)v;
    b[1] = (unsigned char)(v >> 8);
    b[2] = (unsigned char)(v >> 16);
    b[3] = (unsigned char)(v >> 24);
}

static inline uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void md5_process(md5_context* ctx, const unsigned char block[64])
{
    static const uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = getLE(block + 4 * i);

    uint32_t A = ctx->state[0], B = ctx->state[1], C = ctx->state[2], D = ctx->state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t F;
        int g;
        if (i < 16) {
            F = (B & C) | (~B & D);
            g = i;
        } else if (i < 32) {
            F = (D & B) | (~D & C);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            F = B ^ C ^ D;
            g = (3 * i + 5) % 16;
        } else {
            F = C ^ (B | ~D);
            g = (7 * i) % 16;
        }
        uint32_t tmp = D;
        D = C;
        C = B;
        B = B + rotl(A + F + K[i] + X[g], S[i]);
        A = tmp;
    }
    ctx->state[0] += A;
    ctx->state[1] += B;
    ctx->state[2] += C;
    ctx->state[3] += D;
}

void md5_starts(md5_context* ctx)
{
    ctx->total = 0;
    ctx->count = 0;
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xEFCDAB89;
    ctx->state[2] = 0x98BADCFE;
    ctx->state[3] = 0x10325476;
}

void md5_update(md5_context* ctx, const unsigned char* input, int length)
{
    if (length <= 0)
        return;
    uint32_t left = ctx->total & 0x3F;
    uint32_t fill = 64 - left;
    ctx->total += (uint32_t)length;
    if (ctx->total < (uint32_t)length)
        ctx->count++;
    if (left && (uint32_t)length >= fill) {
        memcpy(ctx->buffer + left, input, fill);
        md5_process(ctx, ctx->buffer);
        input += fill;
        length -= (int)fill;
        left = 0;
    }
    while (length >= 64) {
        md5_process(ctx, input);
        input += 64;
        length -= 64;
    }
    if (length > 0)
        memcpy(ctx->buffer + left, input, (size_t)length);
}

void md5_finish(md5_context* ctx, unsigned char output[16])
{
    static const unsigned char padding[64] = {0x80};
    const uint32_t high = (ctx->total >> 29) | (ctx->count << 3);
    const uint32_t low = ctx->total << 3;
    unsigned char lengthBytes[8];
    putLE(low, lengthBytes);
    putLE(high, lengthBytes + 4);

    const uint32_t last = ctx->total & 0x3F;
    const uint32_t padLength = last < 56 ? 56 - last : 120 - last;
    md5_update(ctx, padding, (int)padLength);
    md5_update(ctx, lengthBytes, 8);

    for (int i = 0; i < 4; ++i)
        putLE(ctx->state[i], output + 4 * i);
}

void md5(const unsigned char* input, int length, unsigned char output[16])
{
    md5_context ctx;
    md5_starts(&ctx);
    md5_update(&ctx, input, length);
    md5_finish(&ctx, output);
    memset(&ctx, 0, sizeof(ctx));
}

wxString Md5::generateChecksum(const void* bytes, int length)
{
    unsigned char digest[16];
    md5((const unsigned char*)bytes, length, digest);
    wxString text;
    for (unsigned char b : digest)
        text += wxString::Format("%02x", b);
    return text;
}

wxString Md5::generateChecksum(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return generateChecksum(utf8.data(), (int)utf8.length());
}

wxString Md5::generateChecksum(const Buffer& buffer)
{
    return generateChecksum(buffer.getData(), buffer.getSize());
}
