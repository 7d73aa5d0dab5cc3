// The texts of a grid's cells, kept as UTF-8 in large blocks so that a cell
// costs a 32-bit reference and its bytes, with no allocation per text.
//
// A cell's three texts (display, sort, tool tip) make one record behind one
// reference: most cells have neither a sort text of their own nor a tool
// tip, and those then cost nothing.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ReportTextStore
{
public:
    // Reference of the empty text; never a stored one.
    static constexpr uint32_t Empty = 0;
    // Never a stored reference either (a free marker for callers).
    static constexpr uint32_t None = 0xFFFFFFFFu;

    ReportTextStore();

    // Stores the text and returns its reference (Empty for an empty text,
    // and when the store is full: 4 GiB of text).
    uint32_t add(const wxString& text);
    // Stores a cell's texts as one record; an empty sort text means the
    // display text. Empty when all are empty.
    uint32_t addCell(const wxString& display, const wxString& sort, const wxString& toolTip);
    // Stores a record of another store (or of this one) as it is.
    uint32_t copy(const ReportTextStore& from, uint32_t ref);

    // The bytes of the display text of a record.
    std::string_view view(uint32_t ref) const;
    // The sort text: the display text when the record has none of its own.
    std::string_view sortView(uint32_t ref) const;
    std::string_view toolTipView(uint32_t ref) const;
    wxString get(uint32_t ref) const;
    // Counts a record that is no longer used as waste; compaction is the
    // owner's call (it knows every live reference).
    void release(uint32_t ref);

    // Bytes reserved by the blocks, bytes of dropped texts.
    size_t capacityBytes() const;
    size_t wasteBytes() const { return m_waste; }
    // Drops every text; the memory is kept for the next ones.
    void clear();
    // Drops every text and gives the memory back.
    void release();

private:
    static constexpr int BlockBits = 22; // 4 MiB blocks: 1,024 of them fill the references
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    // Room for n bytes: the offset of the first, in the current block or a
    // new one (a text larger than a block gets a block of its own).
    char* reserve(size_t n, uint32_t& ref);
    const char* at(uint32_t ref) const { return m_blocks[ref >> BlockBits].bytes.get() + (ref & (BlockSize - 1)); }

    // Blocks grow from FirstBlockSize to BlockSize, so that a small list
    // holds little memory.
    static constexpr size_t FirstBlockSize = size_t(64) << 10;
    struct BlockRelease
    {
        BlockRelease() noexcept : size(0) {}
        explicit BlockRelease(size_t bytes) noexcept : size(bytes) {}
        size_t size;
        void operator()(char* bytes) const noexcept;
    };
    struct Block
    {
        std::unique_ptr<char[], BlockRelease> bytes;
        size_t size = 0;
    };
    static Block newBlock(size_t size);
    std::vector<Block> m_blocks;
    std::vector<Block> m_spare; // emptied blocks waiting for reuse
    size_t m_used = 0; // in the last block
    size_t m_waste = 0;
    bool m_fullLogged = false;
};
