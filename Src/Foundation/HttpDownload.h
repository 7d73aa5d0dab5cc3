// One file fetched over HTTP or HTTPS with the program's own sockets, for
// the download dialog: a GET with the fields "Referer" and "User-Agent", the
// answer read as it arrives into "<file>.part", which is renamed to the file
// only when a 2xx answer has come whole (its Content-Length reached, its
// last chunk read, or the server's close where it gave no length). Every
// wait is bounded: the connect, the answer, each read. Counts are 64-bit and
// may be read from another thread while the transfer runs.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <cstdint>

class HttpDownload
{
public:
    // The bounds of the waits, in milliseconds, and of the answer's header.
    struct Limits
    {
        int connectMs = 10000;
        // The first byte of the answer.
        int answerMs = 10000;
        // Any later byte, header or body.
        int stallMs = 10000;
        int pollMs = 10;
        size_t maxHeaderBytes = 65536;
    };

    HttpDownload(const wxString& url, const wxString& file);

    // The transfer. False when it failed (error says why) or was stopped
    // (stopped() true, error empty; the part file is removed then).
    bool run(wxString& error);
    // Asks the transfer to end at its next wait or read.
    void stop() { m_stop = true; }
    bool stopped() const { return m_stopped; }
    // The length the server announced (0 while unknown) and the body bytes
    // received so far.
    void getInfo(int64_t& total, int64_t& received) const;

    // Tests shorten the waits (null puts back the defaults).
    static void setLimitsForTests(const Limits* limits);

private:
    void transfer();

    wxString m_url;
    wxString m_file;
    std::atomic<int64_t> m_total{0};
    std::atomic<int64_t> m_received{0};
    std::atomic<bool> m_stop{false};
    bool m_stopped = false;
};

// The download dialog's texts.
namespace DownloadText {
// "%d KB/s" of bytes over the elapsed time counted in whole seconds; empty
// before the first whole second.
wxString rate(int64_t bytes, int64_t elapsedMs);
// "12 KB of 40 KB (30%) - 6 KB/s", the MB form above 1,048,576 bytes; empty
// while the length or the bytes or the time are unknown.
wxString progress(int64_t total, int64_t received, int64_t elapsedMs);
} // namespace DownloadText
