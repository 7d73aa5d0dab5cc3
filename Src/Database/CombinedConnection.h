#pragma once

// A connection that stands for several databases at once: every statement is
// rewritten for and sent to each member database in turn, and the members'
// results are merged into one CombinedResultSet. The pool hands one out for a
// database name list joined by line feeds; a line ".ignoreErrs" makes it
// tolerate members that fail a statement.

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>
#include <wx/thread.h>

class CombinedConnection : public Connection
{
public:
    CombinedConnection();
    ~CombinedConnection() override;

    using Connection::cancel;
    using Connection::execute;
    using Connection::executeCopy;

    // Connects to every database of the line-feed separated list.
    bool connect(const wxString& names, wxString& error) override;
    void disconnect() override;
    bool reconnect(wxString& error) override;
    SmartPointer<ResultSet> execute(const wxString& sql, wxString& error) override;
    SmartPointer<ResultSet> executeCopy(const wxString& sql, const wxString& data, wxString& error) override;
    void executeAsync(const wxString& sql) override;
    void executeNoResults(const wxString& sql) override;
    void executeCopyNoResults(const wxString& sql, const wxString& data) override;
    bool checkResults(bool& done, wxString& error, bool wait) override;
    bool checkResults(bool& done, wxString& error, SmartPointer<ResultSet>& results, bool wait) override;
    SmartPointer<ResultSet> executeReadOnly(const wxString& sql, wxString& error) override;
    void executeReadOnlyAsync(const wxString& sql) override;
    bool isAsync() override;
    bool cancel(wxString& error) override;
    wxString fix(const wxString& sql) override;
    bool vacuum(wxString& error) override;
    bool cluster(wxString& error) override;
    bool analyze(wxString& error) override;
    bool reindex(wxString& error) override;
    int version() override;

    // The member connections, in the order of the name list (for tests).
    Array<SmartPointer<Connection> > members();

private:
    // How a statement goes to each member.
    enum class Send
    {
        Plain,
        Copy,
        ReadOnly
    };
    SmartPointer<ResultSet> run(const wxString& sql, const wxString* data, wxString& error, Send kind);
    void sendToAll(const wxString& sql, const wxString* data, Send kind);
    bool eachMember(bool (Connection::*operation)(wxString&), wxString& error);
    void resetPending();

    wxMutex m_lock{wxMUTEX_RECURSIVE};
    bool m_ignoreErrors = false;
    wxString m_lastStatement;
    Array<SmartPointer<Connection> > m_members;
    Array<SmartPointer<ResultSet> > m_pending;
    wxString m_names;
};
