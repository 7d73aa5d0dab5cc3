// Feeders: the sources of hand-history text for the parsers. A feeder hands
// its parser one line per process() call; the drivers (auto-import, manual
// import) call process() while canProcessNow() and until isComplete().
//
// - HandHistoryFeederText reads a file, follows it while the poker client
//   appends to it, and when it was fed whole moves it to the processed-files
//   folder or removes it. Its bytes are 8-bit text (Windows-1252).
// - HandHistoryFeederUTF8 recognises UTF-8 and decodes it.
// - HandHistoryFeederUTF16 reads UTF-16 (as the UTF-8 one does, by its
//   byte-order mark) and can drop every byte-order mark of it.
// - HandHistoryFeederMemory feeds a text held in memory.
//
// Text is decoded once, chunk by chunk, as it is read; the file's read
// position is a real byte offset, so a growing file resumes where it was.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"
#include "Import/HtmlHandText.h"

#include <wx/ffile.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HandHistory;

// Set while the setup wizard runs: feeders then treat their file's end as its
// end when they finish.
extern std::atomic<bool> g_setupWizardRunning;

class HandHistoryFeeder
{
public:
    virtual ~HandHistoryFeeder() {}

    virtual bool loadFile(wxString name, bool complete, wxString& err);
    virtual void process(HandHistory& parser);
    virtual wxString getInfoProgress();
    virtual bool isComplete();
    virtual bool canProcessNow();
    virtual int bytesRead();
    virtual bool atLastHand();
    // Whether the feeder can read its text again from its start (readAgain,
    // which says why in a notice); false for those that cannot.
    virtual bool readsAgain() const { return false; }
    // About how much text is still to be fed (what is read and not fed, and
    // what the file holds beyond); 0 when not known.
    virtual long long textAhead() { return 0; }
    virtual bool readAgain(const wxString&) { return false; }
    virtual wxString getFileName();
    // What went wrong with the file itself while it was read (it shrank, a
    // read failed); empty when nothing did.
    virtual wxString getFileError() { return wxString(); }

    // Hands the feeder found but will never pass to its parser (a client
    // record it could not convert), one reason each, in the order found.
    // The import drivers take them after every process() call and count
    // each as a hand not stored, with its reason.
    std::vector<wxString> takeSkippedHands();
    // What the feeder did with its file that the user is told of (a
    // followed file read again from its start, and why), in the order it
    // happened. The auto-import takes them after every process() call.
    std::vector<wxString> takeNotices();

    // The longest line a hand history holds; a longer one is its hand's error.
    static const int kLongestLine = 65536;

protected:
    // Reports a hand left out of the feed; reason names the hand.
    void reportSkippedHand(const wxString& reason);
    // How many hands were reported left out so far.
    int skippedHandCount() const { return m_skippedCount; }
    void reportNotice(const wxString& text);

private:
    std::vector<wxString> m_skippedHands;
    int m_skippedCount = 0;
    std::vector<wxString> m_notices;
};

class HandHistoryFeederText : public HandHistoryFeeder
{
public:
    HandHistoryFeederText();
    ~HandHistoryFeederText() override;

    // How long a file that is followed while it is written stays unchanged
    // before what it holds counts as finished for now (a last hand without
    // an empty line after it then ends): 15 seconds.
    static void setSettleForTests(int milliseconds);
    // Tests only: called each time a feeder that reads a file up to a length
    // it took (iPoker's and Merge's sessions) has taken it, before it reads,
    // so that a test can append to the file in between. Empty: nothing.
    static void setLengthTakenForTests(std::function<void()> hook);

    void moveProcessed(bool move) { m_moveProcessed = move; }
    void removeProcessed(bool remove) { m_removeProcessed = remove; }
    void alwaysAtLastHand(bool always) { m_alwaysAtLastHand = always; }

    bool loadFile(wxString name, bool complete, wxString& err) override;
    void process(HandHistory& parser) override;
    wxString getInfoProgress() override;
    bool isComplete() override;
    bool canProcessNow() override;
    int bytesRead() override;
    bool atLastHand() override;
    // A followed file that is read again when rewritten can be read again
    // when asked too.
    bool readsAgain() const override { return m_followRewrites && !m_fileComplete; }
    bool readAgain(const wxString& why) override;
    long long textAhead() override;
    wxString getFileName() override;
    wxString getFileError() override { return m_fileError; }

    // The next chunk of text from the file, decoded.
    virtual wxString readMore();

    int getEncoding() const { return m_encoding; }

protected:
    // The next chunk of raw bytes (at most 64 KiB): reopens a lost handle,
    // renews the handle every 700 KiB, drops zero bytes when asked to.
    std::string readChunk();
    // A file still being written ends with a line that is not whole yet:
    // it is not handed on before its line end is read (or the file stayed
    // unchanged for the settle time).
    bool waitingForLineEnd();
    // Whether the buffer holds the line at the read position with its end.
    bool wholeLineAhead() const;
    // Where the line at the read position ends in the buffer (npos: no end
    // yet). Each line is asked for several times (whether it is whole,
    // whether it is too long, when it is taken): its end is looked for once.
    size_t lineEndAhead() const;
    // The buffer was given a new text: a line end found in the old one is
    // forgotten. (Text added to its end leaves a line end found before it.)
    void bufferReplaced() { m_endFrom = wxString::npos; }
    // The file's read position and length in bytes.
    wxFileOffset readPosition();
    wxFileOffset fileLength();
    // For feeders that follow a file from a byte offset of their own: opens
    // the file again when the handle was lost and gives its length; false
    // when it cannot be opened, or when it became shorter than offset (the
    // file error is then set and the handle left at the end).
    bool lengthFrom(long long offset, wxFileOffset& length);
    // False when length is below offset, with the file error set and the
    // handle left at the end (what lengthFrom tells of the file's length).
    bool notShorterThan(long long offset, wxFileOffset length);
    // Said by those feeders once they took the length they read up to.
    static void lengthTaken();
    // Finishing the file: the move to the processed-files folder, with its
    // companion (m_companionFile) when it has one.
    void moveToProcessed();
    // For the sites whose files hold hand histories only: a finished file
    // that gave its parser no hand, summary, error or warning at all (its
    // text was unreadable where its hands begin) has that as its error.
    void nothingReadIsAnError() { m_nothingReadIsAnError = true; }
    // Forgets how the text read so far was decoded: a file read again from
    // its start is decoded afresh.
    virtual void restartDecoding() {}

    wxString m_siteName;
    wxFFile m_file;
    int m_lineNumber = 0;
    wxString m_fileName;
    int m_bytesRead = 0;
    // The text read and not yet fed; a subclass may add to its end, and
    // whatever replaces it says so (bufferReplaced).
    wxString m_buffer;
    unsigned int m_position = 0;
    bool m_fileComplete = true;
    wxString m_pendingLine;
    // The line being given to the parser.
    wxString m_line;
    // The read position whose line end was found last, and that end.
    mutable size_t m_endFrom = wxString::npos;
    mutable size_t m_endAt = 0;
    bool m_moveProcessed = true;
    bool m_removeProcessed = false;
    bool m_alwaysAtLastHand = false;
    int m_bytesSinceOpen = 0;
    bool m_forceRead = false;
    bool m_stripNuls = false;
    int m_encoding = 0;
    wxString m_fileError;
    // A file that belongs to this one and moves with it (a header file
    // beside it); empty for none.
    wxString m_companionFile;
    // A followed file (complete false) that the client rewrites, replaces
    // or recreates under its name is read again from its start, its stored
    // hands then coming back as duplicates. Feeders that read their file by
    // offsets of their own leave it to themselves.
    bool m_followRewrites = true;

    // Leaves out the text's zero characters: no hand history holds one (a
    // client that crashed leaves them where it was writing, a damaged copy
    // anywhere).
    static void dropZeros(wxString& text);

private:
    // The next chunk of text (readMore) without its zero characters, and
    // as plain text when the file is HTML.
    wxString readText();
    HtmlHandText m_html;
    // Drops a line too long for any hand history, as far as it is in the
    // buffer; true while the rest of it is still to be skipped.
    bool skipLongLine(HandHistory& parser);
    // One step of process(): the next line to the parser.
    void feedLine(HandHistory& parser);
    bool m_skippingLine = false;
    bool m_nothingReadIsAnError = false;
    // The parser's records when this file began (-1 before its first line).
    int m_recordsBefore = -1;
    // A followed file that stayed the same for the settle time after its
    // text was fed: its last hand is ended with an empty line (once, until
    // the file grows again). One that stayed the same after a last line
    // without its end has that line handed on as it stands first.
    void settle();
    bool m_lastLineEmpty = true;
    wxFileOffset m_settleLength = -1;
    long long m_quietSince = 0;
    bool m_settled = false;
    bool m_lineEndSettled = false;

    // Where the handle stood when it was lost (a reopen starts over).
    size_t remaining() const;

    // Following a file the client may rewrite. What the open handle is
    // (device and inode), and digests of the bytes read from its start, a
    // block each: a file whose text up to the read position no longer
    // gives them has been written over. grew: the file is longer than what
    // was read (a few blocks are compared, else all of them).
    void checkFollowedFile();
    bool readTextUnchanged(bool grew);
    void readAgainFromStart(const wxString& reason);
    void noteOpenedFile();
    void noteRead(wxFileOffset from, const std::string& chunk);
    // Opens the file by its name again every 700 KiB (a handle followed for
    // hours); one that now names another file keeps the old handle.
    bool renewHandle();
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    class ReadDigest;
    std::unique_ptr<ReadDigest> m_readDigest;
    // The last read reached the end of the file, as it was then modified.
    bool m_caughtUp = false;
    long long m_caughtUpModified = 0;
    long long m_caughtUpChanged = 0;
    long long m_nameCheckedAt = 0;
};

class HandHistoryFeederUTF8 : public HandHistoryFeederText
{
public:
    enum
    {
        ENC_UNKNOWN = 0,
        ENC_7BIT = 1,
        ENC_8BIT = 2,
        ENC_UTF8 = 4,
        ENC_UTF16 = 16,
        ENC_UTF16LE = 48,
        ENC_UTF16BE = 80
    };

    HandHistoryFeederUTF8() {}

    // UTF-8 or 8-bit text; a file that begins with a UTF-16 byte-order mark
    // is read as UTF-16 (a text re-saved by an editor).
    wxString readMore() override;

    // The encoding code of the first bytes of a file: 4 for a UTF-8 mark or a
    // first non-ASCII sequence that is legal UTF-8, 2 for other 8-bit text, 1
    // when no byte of 128 or more comes before the first zero byte.
    static int detectEncoding(const std::string& bytes);

protected:
    // Decodes a raw chunk by the encoding found so far.
    wxString convertChunk(std::string chunk);
    void restartDecoding() override;

    bool m_detectPending = true;
    std::string m_carry;
    // Whether every byte-order mark of UTF-16 text is dropped.
    bool m_stripMarks = false;

private:
    bool m_detectMark = true;
    std::string m_carry16;
};

class HandHistoryFeederUTF16 : public HandHistoryFeederUTF8
{
public:
    explicit HandHistoryFeederUTF16(bool stripMarks) { m_stripMarks = stripMarks; }

    static bool isUTF16le(const std::string& bytes);
    static bool isUTF16be(const std::string& bytes);
    // UTF-16 bytes as text; with stripMarks every byte-order mark is dropped.
    // An odd final byte is ignored.
    static wxString fromUTF16(const std::string& bytes, bool littleEndian, bool stripMarks);
    // A file's first bytes as the text feeders read them: UTF-16 by its
    // byte-order mark, else UTF-8 without its mark (leniently, a character
    // cut by the end left out).
    static wxString headText(const std::string& head);
};

class HandHistoryFeederMemory : public HandHistoryFeeder
{
public:
    HandHistoryFeederMemory() {}

    // text is the text to feed, not a file name.
    bool loadFile(wxString text, bool complete, wxString& err) override;
    void process(HandHistory& parser) override;
    wxString getInfoProgress() override { return wxString(); }
    bool isComplete() override;
    bool canProcessNow() override;
    int bytesRead() override { return static_cast<int>(m_position); }
    bool atLastHand() override;
    wxString getFileName() override { return wxString(); }

private:
    wxString m_text;
    unsigned int m_position = 0;
    // The text's next line is one the parser put back.
    bool m_givenBack = false;
};

// Feeds stored hands read one by one from a database: load() takes the hand
// keys (first column of a result set) and a query with one "%d" that takes a
// key; each hand's rows (first column) are fed with an empty line after them.
class HandHistoryFeederDatabase : public HandHistoryFeeder
{
public:
    HandHistoryFeederDatabase() {}

    bool load(SmartPointer<Connection> connection, SmartPointer<ResultSet> handIds, wxString query, wxString& err);
    // The feeder is prepared with load().
    bool loadFile(wxString, bool, wxString&) override { return true; }
    void process(HandHistory& parser) override;
    wxString getInfoProgress() override;
    bool isComplete() override;
    bool canProcessNow() override;
    int bytesRead() override { return m_index * 1024; }
    bool atLastHand() override { return !canProcessNow(); }
    wxString getFileName() override { return wxString(); }

private:
    // Loads the hand of the next key into m_text.
    void loadNextHand();

    wxString m_text;
    unsigned int m_position = 0;
    // The text's next line is one the parser put back.
    bool m_givenBack = false;
    SmartPointer<Connection> m_connection;
    SmartPointer<ResultSet> m_resultSet;
    int m_index = 0;
    // Hand keys are 64-bit: sites number their hands past 2^31.
    std::vector<long long> m_handIds;
    // The query with its "%d" widened to take a 64-bit key.
    wxString m_query;
    // Key of the hand loaded last; -1 before the first.
    long long m_lastKey = -1;
};

namespace unicode_inc {
// Whether the UTF-8 sequence that starts at p (and ends before end) is legal.
bool is_legal_utf8_sequence(const unsigned char* p, const unsigned char* end);
}

// Decodes bytes leniently as UTF-8: every legal sequence becomes its
// character, every other byte its Windows-1252 character. consumed receives
// the number of bytes used; an incomplete sequence at the very end is left
// unused when holdBackTail is set.
wxString vlxDecodeUTF8Lenient(const std::string& bytes, bool holdBackTail, size_t* consumed);
