// The download dialog against a small loopback HTTP server: an empty list,
// a failed file followed by a good one, a cancel between files, and the
// message line of a file without a length.
#include "AdminFixture.h"

#include "Foundation/HttpDownload.h"
#include "Gui/DatabaseAdmin/WindowDialogDownload.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/filefn.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

using Download = WindowDialogDownload;

namespace {

using Replies = std::map<std::string, std::string>;

// Answers each request with the reply its path names; a reply that starts
// with "SLOW" is sent a byte at a time, 20 ms apart.
class LoopbackServer
{
public:
    // The address is zeroed, so the port is 0 and the system picks a free one; getsockname() reads
    // it back for url(). Listening starts before the thread does, so a client may connect as soon
    // as the constructor returns.
    explicit LoopbackServer(Replies replies) : m_replies(std::move(replies))
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_fd, 8);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        // Set before the shutdown, which wakes a blocked accept(): serve() then gets a negative
        // descriptor and returns. A slow reply in progress sees the flag before its next byte, so
        // join() does not wait for the rest of it.
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    // Takes the path without its leading slash, which is also how the keys of the replies are
    // written.
    wxString url(const std::string& path) const
    {
        return wxString::Format("http://127.0.0.1:%d/%s", m_port, path);
    }

private:
    // Handles one connection at a time on the server's thread and closes it after one reply, so a
    // second request waits until the first is answered or dropped.
    void serve()
    {
        while (!m_stop) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[1024];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers, or until the client closes or fails.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            // For "GET /good.bin HTTP/1.1" the match is at 3, so start is 5; the next space is at
            // 13, which leaves the 8 characters "good.bin".
            const size_t start = request.find(" /") + 2;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            // The count is checked first because operator[] would add an empty reply for an
            // unknown path. Such a path gets a 404 with no body.
            std::string reply = m_replies.count(path) ? m_replies[path] : "HTTP/1.1 404 Not Found\r\n\r\n";
            // rfind() with position 0 matches only at the very start, so "SLOW" inside a body has
            // no effect. The marker is cut off and never sent.
            if (reply.rfind("SLOW", 0) == 0) {
                reply.erase(0, 4);
                for (size_t i = 0; i < reply.size() && !m_stop; ++i) {
                    // A cancelled download hangs up in the middle of a reply. MSG_NOSIGNAL turns
                    // that into a failed send, which ends the loop, instead of a SIGPIPE that
                    // would end the test process.
                    if (::send(client, reply.data() + i, 1, MSG_NOSIGNAL) != 1)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            } else {
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    Replies m_replies;
    int m_fd = -1;
    int m_port = 0;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

Array<wxString> strings(std::initializer_list<wxString> items)
{
    Array<wxString> out;
    for (const wxString& item : items)
        out.append(item);
    return out;
}

class DownloadDialog : public MainFixture
{
protected:
    // The same location in two string types: file() for the test's own reading, path() for the
    // dialog and the wx file functions.
    std::string file(const char* name) const { return dir.file(name); }
    wxString path(const char* name) const { return wxString::FromUTF8(dir.file(name)); }
    vltest::TempDir dir;
};

} // namespace

TEST_F(DownloadDialog, AnEmptyListIsCompleteAtTheFirstTick)
{
    Download dialog(nullptr, Array<wxString>(), Array<wxString>(), true);
    // Nothing has started before the dialog is shown, so the first text is still in place.
    EXPECT_EQ(dialog.messageText(), "Initializing...");
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // The last digit of the seconds is left open, so any run shorter than ten seconds passes.
    EXPECT_TRUE(dialog.messageText().StartsWith("Download complete, ran for 0:00:0")) << dialog.messageText();
    EXPECT_EQ(dialog.buttonLabel(), "Close");
    EXPECT_EQ(boxes.captions(), "");
}

TEST_F(DownloadDialog, AFailedFileIsListedAndTheNextOneStillComes)
{
    // "missing.bin" has no entry, so the server answers it with its 404. It comes first in the
    // list to show that a failure does not end the run.
    LoopbackServer server(Replies{{"good.bin", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ngood"}});
    // The worker's box goes to the main window's queue.
    build();
    Download dialog(nullptr, strings({server.url("missing.bin"), server.url("good.bin")}),
                    strings({path("missing.bin"), path("good.bin")}), true);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK) << "nothing was cancelled";
    EXPECT_TRUE(dialog.messageText().StartsWith("Download complete")) << dialog.messageText();
    EXPECT_EQ(vltest::readFile(file("good.bin")), "good");
    EXPECT_FALSE(wxFileExists(path("missing.bin")));
    // An assertion rather than an expectation, since the lines below index both boxes. The first
    // reports the single failure, the second sums up at the end.
    ASSERT_EQ(boxes.captions(), "Fatal Error|Errors During Download|");
    EXPECT_EQ(boxes.boxes[0].message, "An error occurred in the internal thread.\n\nException: The server did not "
                                      "send the file: HTTP/1.1 404 Not Found");
    EXPECT_EQ(boxes.boxes[1].message, "There were errors during the download process:\n\nThe server did not send the "
                                      "file: HTTP/1.1 404 Not Found\n");
}

TEST_F(DownloadDialog, ACancelStopsTheFileAndStartsNoOther)
{
    // The headers take 40 bytes and the body 400, so at 20 ms a byte the reply lasts at least 8.8
    // seconds. The clicks below therefore fall well inside the first file.
    LoopbackServer server(Replies{{"slow.bin", "SLOW" "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" +
                                            std::string(400, 'x')},
                           {"next.bin", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext"}});
    // On the heap because it is shown without a modal loop and ends with Destroy(), which deletes
    // it.
    Download* dialog = new Download(nullptr, strings({server.url("slow.bin"), server.url("next.bin")}),
                                    strings({path("slow.bin"), path("next.bin")}), true);
    dialog->Show();
    ASSERT_TRUE(guitest::pumpUntil([&] { return dialog->messageText().StartsWith("Downloading file 1 of 2..."); }));
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "download";
    EXPECT_TRUE(guitest::windowShot(dialog, "download"));
    // No keeps it going; Yes cancels; a second press asks nothing.
    boxes.answers = {wxNO, wxYES};
    admintest::click(dialog, Download::ID_CANCEL);
    EXPECT_TRUE(dialog->running());
    admintest::click(dialog, Download::ID_CANCEL);
    // Only two answers were queued and two captions are expected: once the cancel is confirmed,
    // this press must raise no box.
    admintest::click(dialog, Download::ID_CANCEL);
    EXPECT_EQ(boxes.captions(), "Confirm Cancel|Confirm Cancel|");
    // The cancel is only a request to the running download, so its end is awaited before the files
    // are checked.
    ASSERT_TRUE(guitest::pumpUntil([&] { return !dialog->running(); }, 10000));
    EXPECT_TRUE(dialog->messageText().StartsWith("Download canceled")) << dialog->messageText();
    EXPECT_FALSE(wxFileExists(path("slow.bin")));
    // Neither the final name nor the partial one may be left behind.
    EXPECT_FALSE(wxFileExists(path("slow.bin") + ".part"));
    EXPECT_FALSE(wxFileExists(path("next.bin"))) << "no file after the cancel";
    // A cancel is not counted as an error.
    EXPECT_EQ(dialog->errors(), "");
    dialog->Destroy();
    wxTheApp->Yield(true);
}

// The program's own boxes on the display: the download ends while the
// cancel question is open, and the question is answered No afterwards. The
// dialog that closes when done still closes, as a download that ended
// unquestioned does, and the file is whole.
TEST_F(DownloadDialog, TheDownloadEndingWhileTheCancelIsAskedStillClosesTheDialog)
{
    // Replaces the recorded boxes, which answer at once, with real ones. The question is then a
    // window that stays open while the download runs on.
    vlInstallGuiMessageBoxes();
    // 39 bytes of headers and 20 of body take about 1.2 seconds, long enough to press Cancel and
    // short enough to finish under the question.
    LoopbackServer server(Replies{{"slow.bin", "SLOW" "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n" +
                                                   std::string(20, 'z')}});
    Download dialog(nullptr, strings({server.url("slow.bin")}), strings({path("slow.bin")}), true);
    bool endedUnderTheQuestion = false;
    wxString question;
    // The steps nest: the click in the first opens the question, whose own modal loop is where the
    // second step runs. The first waits for the message text, so that Cancel is not pressed before
    // the file has begun.
    guitest::ModalScript script({
        {[&](wxDialog* d) { return d == &dialog && dialog.messageText().StartsWith("Downloading file 1 of 1..."); },
         [&](wxDialog*) { admintest::click(&dialog, Download::ID_CANCEL); }},
        {guitest::isA<WindowDialogMessage>,
         [&](wxDialog* box) {
             question = box->GetTitle();
             // Keeps handling events under the open question until the download has ended, and
             // only then answers No. Answering earlier would test an ordinary refusal.
             endedUnderTheQuestion = guitest::pumpUntil([&] { return !dialog.running(); }, 20000);
             admintest::click(box, wxNO);
         }},
    });
    guitest::LoopWatchdog watchdog(40000);
    // Nothing presses Close here, so the return itself shows that the dialog closed on its own;
    // the watchdog check rules out a loop that was ended by force.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(script.done, 2);
    EXPECT_EQ(question, "Confirm Cancel");
    EXPECT_TRUE(endedUnderTheQuestion);
    EXPECT_TRUE(dialog.messageText().StartsWith("Download complete")) << dialog.messageText();
    EXPECT_EQ(vltest::readFile(file("slow.bin")), std::string(20, 'z'));
    EXPECT_EQ(guitest::openMessageDialog(), nullptr);
}

TEST_F(DownloadDialog, AFileWithoutALengthShowsNoProgressFigures)
{
    // With no Content-Length, the end of the body is marked only by the server closing the
    // connection after the last byte.
    LoopbackServer server(Replies{{"open.bin", "SLOW" "HTTP/1.0 200 OK\r\n\r\n" + std::string(60, 'y')}});
    Download* dialog = new Download(nullptr, strings({server.url("open.bin")}), strings({path("open.bin")}), false);
    dialog->Show();
    ASSERT_TRUE(guitest::pumpUntil([&] { return dialog->messageText().StartsWith("Downloading file 1 of 1..."); }));
    // The running time follows the file counter directly, with no size or percentage between them.
    EXPECT_NE(dialog->messageText().Find("Downloading file 1 of 1...  (running 0:00:0"), wxNOT_FOUND)
        << dialog->messageText();
    ASSERT_TRUE(guitest::pumpUntil([&] { return !dialog->running(); }, 10000));
    EXPECT_EQ(vltest::readFile(file("open.bin")), std::string(60, 'y')) << "the server's close ends the file";
    EXPECT_EQ(dialog->buttonLabel(), "Close");
    dialog->Destroy();
    wxTheApp->Yield(true);
}
