#pragma once

// Files of the kinds that people drop into a hand-history folder and that no
// site reads: random bytes, text in languages whose letters a locale lowers
// to ASCII ones (Turkish, Azeri), UTF-16 text with its byte-order mark, 8-bit
// Windows-1252 text, a zip archive, a PNG image. Each is seeded, so a size
// and a seed give the same bytes on every run. The look-through tests and
// its benchmark share them.

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vltest {

inline std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The characters of UTF-8 text (of up to three bytes each).
inline std::vector<unsigned> codePoints(const std::string& utf8)
{
    std::vector<unsigned> codes;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const size_t length = b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        unsigned code = length == 3 ? b & 0x0F : length == 2 ? b & 0x1F : b;
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

// Lines of words drawn from the list, up to size bytes (cut at a line end).
inline std::string wordLines(const std::vector<const char*>& words, size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text, line;
    while (true) {
        line += words[random() % words.size()];
        if (line.size() < 70) {
            line += ' ';
            continue;
        }
        line += ".\n";
        if (text.size() + line.size() > size)
            return text;
        text += line;
        line.clear();
    }
}

// Turkish prose in UTF-8, with the dotted capital I, the dotless i and their
// other cases.
inline std::string turkishText(size_t size, unsigned seed)
{
    static const std::vector<const char*> words = {
        "İstanbul", "ılık",     "kış",   "şehir", "ağaç",  "gün",    "İzmir",  "kırmızı", "bir",    "ve",
        "çocuk",    "öğretmen", "sınıf", "IŞIK",  "Iğdır", "dağ",    "yıldız", "İnsan",   "kitabı", "okudu",
        "akşam",    "balık",    "İKİ",   "KIRK",  "Kayık", "yağmur", "için",   "değil",   "ışıklı", "Oyun"};
    return wordLines(words, size, seed);
}

// Azeri prose in UTF-8: the dotted capital I and the dotless i beside the
// schwa.
inline std::string azeriText(size_t size, unsigned seed)
{
    static const std::vector<const char*> words = {
        "Azərbaycan", "İlham",  "şəhər", "gözəl", "qış",   "çay",   "ağac", "böyük", "kitab",  "məktəb",
        "İçərişəhər", "dənizi", "Xəzər", "sıx",   "qızıl", "İNSAN", "QIŞ",  "işıq",  "yaxşı",  "Bakı",
        "İyul",       "bir",    "və",    "küçə",  "Kəpəz", "ılıq",  "bağ",  "gəldi", "dağlıq", "İKİ"};
    return wordLines(words, size, seed);
}

// French and German prose in Windows-1252: its accented letters are bytes of
// no UTF-8 character.
inline std::string windows1252Text(size_t size, unsigned seed)
{
    static const std::vector<const char*> words = {
        "été",  "château", "français", "garçon", "élève", "déjà",  "où",  "Noël", "Größe", "Straße",
        "über", "Mädchen", "la",       "und",    "café",  "naïve", "€5",  "cœur", "même",  "Frühstück",
        "süß",  "le",      "der",      "une",    "das",   "fête",  "Ære", "Øre",  "ça",    "Ça"};
    // Each character's byte: below U+0100 its own, the euro sign and the
    // ligature where Windows-1252 puts them.
    std::string text;
    for (const unsigned code : codePoints(wordLines(words, size, seed)))
        text += static_cast<char>(code == 0x20AC ? 0x80 : code == 0x153 ? 0x9C : code);
    return text;
}

// The text in UTF-16 (little-endian) with its byte-order mark; the text is
// UTF-8 of characters below U+10000.
inline std::string utf16WithMark(const std::string& utf8)
{
    std::string out = "\xFF\xFE";
    for (const unsigned code : codePoints(utf8)) {
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
    }
    return out;
}

inline void appendLittle(std::string& to, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void appendBig(std::string& to, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        to += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes compressed by deflate: raw (as a zip entry holds them) or with
// zlib's frame (as a PNG's image data is).
inline std::string deflated(const std::string& bytes, bool raw)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip archive of text files (Turkish prose, deflated) of about size bytes.
inline std::string zipArchive(size_t size, unsigned seed)
{
    std::string zip, directory;
    int entries = 0;
    while (zip.size() < size) {
        const std::string name = "notes-" + std::to_string(entries) + ".txt";
        const std::string text = turkishText(64 * 1024, seed + static_cast<unsigned>(entries));
        const std::string packed = deflated(text, true);
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        // Local header: version, flags, deflate, time and date, sizes, name.
        appendLittle(zip, 0x04034b50, 4);
        appendLittle(zip, 20, 2);
        appendLittle(zip, 0, 2);
        appendLittle(zip, 8, 2);
        appendLittle(zip, 0, 4);
        appendLittle(zip, crc, 4);
        appendLittle(zip, static_cast<uint32_t>(packed.size()), 4);
        appendLittle(zip, static_cast<uint32_t>(text.size()), 4);
        appendLittle(zip, static_cast<uint32_t>(name.size()), 2);
        appendLittle(zip, 0, 2);
        zip += name + packed;
        appendLittle(directory, 0x02014b50, 4);
        appendLittle(directory, 20, 2);
        appendLittle(directory, 20, 2);
        appendLittle(directory, 0, 2);
        appendLittle(directory, 8, 2);
        appendLittle(directory, 0, 4);
        appendLittle(directory, crc, 4);
        appendLittle(directory, static_cast<uint32_t>(packed.size()), 4);
        appendLittle(directory, static_cast<uint32_t>(text.size()), 4);
        appendLittle(directory, static_cast<uint32_t>(name.size()), 2);
        appendLittle(directory, 0, 4); // extra and comment lengths
        appendLittle(directory, 0, 4); // disk, internal attributes
        appendLittle(directory, 0, 4); // external attributes
        appendLittle(directory, offset, 4);
        directory += name;
        ++entries;
    }
    const uint32_t start = static_cast<uint32_t>(zip.size());
    zip += directory;
    appendLittle(zip, 0x06054b50, 4);
    appendLittle(zip, 0, 4);
    appendLittle(zip, static_cast<uint32_t>(entries), 2);
    appendLittle(zip, static_cast<uint32_t>(entries), 2);
    appendLittle(zip, static_cast<uint32_t>(directory.size()), 4);
    appendLittle(zip, start, 4);
    appendLittle(zip, 0, 2);
    return zip;
}

// A PNG image of about size bytes: rows of noise over a gradient, which
// deflate cannot shrink much.
inline std::string pngImage(size_t size, unsigned seed)
{
    const uint32_t width = 512, height = static_cast<uint32_t>(size / (3 * width)) + 1;
    std::mt19937 random(seed);
    std::string pixels;
    for (uint32_t y = 0; y < height; ++y) {
        pixels += '\0'; // no filter
        for (uint32_t x = 0; x < 3 * width; ++x)
            pixels += static_cast<char>((x + y + (random() & 0x3F)) & 0xFF);
    }
    auto chunk = [](std::string& png, const char* type, const std::string& data) {
        appendBig(png, static_cast<uint32_t>(data.size()));
        const std::string body = type + data;
        png += body;
        appendBig(png, static_cast<uint32_t>(
                           crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    appendBig(header, width);
    appendBig(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    chunk(png, "IHDR", header);
    const std::string data = deflated(pixels, false);
    for (size_t at = 0; at < data.size(); at += 65536)
        chunk(png, "IDAT", data.substr(at, 65536));
    chunk(png, "IEND", std::string());
    return png;
}

} // namespace vltest
