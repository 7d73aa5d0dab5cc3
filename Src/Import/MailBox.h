// The program's POP3 client: one connection to one mailbox, which lists the
// messages, fetches their header blocks for the message list and whole
// messages for the manual import, and marks messages for deletion. The server
// deletes them when the connection ends with QUIT.
#pragma once

#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

class SslSocket;
class SocketReader;

class MailBox
{
public:
    // What a download asks of the manual import: whether it runs, is paused
    // or was asked to stop, and where its status lines go. The manual import
    // itself serves unless a test sets another.
    class ImportState
    {
    public:
        virtual ~ImportState() = default;
        virtual bool isRunning() = 0;
        virtual bool isPaused() = 0;
        virtual bool isStopRequested() = 0;
        virtual void addInfo(const wxString& text) = 0;
    };

    MailBox();
    MailBox(const MailBox&) = delete;
    MailBox& operator=(const MailBox&) = delete;
    ~MailBox();

    bool connect(const wxString& server, int port, const wxString& user, const wxString& password, bool ssl,
                 wxString& error);
    bool refresh(wxString& error);
    int getMessageCount() const { return m_count; }
    wxInt64 getMessageSize(int index, wxString& error);
    wxString getMessageHeaders(int index, wxString& error);
    wxString getMessageFrom(int index, wxString& error);
    wxString getMessageSubject(int index, wxString& error);
    wxDateTime getMessageDate(int index, wxString& error);
    // The whole message, for the manual import's thread.
    wxString getMessage(int index, wxString& error);
    bool removeMessage(int index, wxString& error);
    void disconnect();

    // Tests: the import state downloads obey (null: the manual import), and
    // the bound on a wait for the server's next bytes.
    static void setImportStateForTests(ImportState* state);
    static void setReadTimeoutForTests(int ms);

private:
    // Sends a command and reads the first line of the reply; true on "+OK".
    bool command(const wxString& text, wxString& reply);
    // The next line; false when it cannot be read.
    bool readLine(wxString& line);
    // The next line of a multi-line reply; last at the line that ends it.
    bool readReplyLine(wxString& line, bool& last);
    // The lines of a multi-line reply up to ".", each followed by CR LF.
    bool readBlock(wxString& text);
    bool inBounds(int index) const { return index >= 0 && index < m_count; }
    wxString headerValue(int index, const wxString& prefix, wxString& error);
    void fail(wxString& error, const wxString& text);
    void closeSocket();

    SslSocket* m_socket = nullptr;
    SocketReader* m_reader = nullptr;
    int m_count = -1;
    int m_announced = 0;
    Array<wxInt64> m_sizes;
    Array<wxString> m_headerCache;
    // The downloaded messages' bytes (a character of the text is a byte):
    // a quarter of the memory the texts would take.
    std::vector<std::string> m_messageCache;
};
