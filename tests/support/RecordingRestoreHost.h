// The restore dialog's side without windows, for the restore tests and the
// backup benchmark: what the run reports is the status log, its tools run for
// real (with a hook before each), every question is answered from a table
// (Yes when not listed), and a password prompt gets the answer set here.
#pragma once

#include "Backup/Aggregation.h"
#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupTables.h"
#include "Backup/RestoreRun.h"
#include "Database/PostgresConnection.h"

#include <wx/string.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vltest {

// The dialog's choices for an archive as a user leaves them to restore it
// all: its table of contents read, every database and file row checked, no
// prompt but the one before the run; settings files go to configFolder.
inline Backup::RestoreChoices restoreEverything(const std::string& archive, const std::string& configFolder)
{
    Backup::RestoreChoices c;
    c.archivePath = wxString::FromUTF8(archive);
    std::string bytes;
    wxString error;
    EXPECT_TRUE(BackupArchive::readEntry(c.archivePath, "TOC.xml", bytes, error)) << error;
    EXPECT_TRUE(c.toc.load(bytes, error)) << error;
    c.databases.assign(c.toc.databases().size(), true);
    c.files.assign(BackupTables::files().size(), true);
    c.alwaysPrompt = false;
    c.installedVersion = "15.9";
    c.configFolder = wxString::FromUTF8(configFolder);
    return c;
}

class RecordingRestoreHost : public Backup::RestoreHost
{
public:
    void report(const wxString& text) override { log += text; }
    bool stopRequested() override { return stopNow || (!stopAfter.empty() && log.Find(stopAfter) != wxNOT_FOUND); }
    Backup::ToolOutcome runTool(const Backup::ToolRun& run) override
    {
        commands.push_back(run.argv);
        if (beforeTool)
            beforeTool(run);
        // A stop ends the tool, as the dialog's Cancel does.
        return Backup::runTool(run, {}, [this] { return stopNow.load(); });
    }
    wxString toolPath(const wxString& tool, const Backup::DatabaseChoice&) override
    {
        auto it = tools.find(tool.utf8_string());
        return it != tools.end() ? wxString::FromUTF8(it->second)
                                 : PostgresConnection::getBinPath(SmartPointer<Connection>(), tool);
    }
    int ask(const wxString& message, const wxString& title, int, const wxString&, const wxString&,
            const wxString&) override
    {
        questions += title.utf8_string() + ": " + message.utf8_string() + "|";
        titles += title.utf8_string() + "|";
        auto it = answers.find(title.utf8_string());
        return it != answers.end() ? it->second : wxYES;
    }
    bool editDatabase(Backup::RestoreTarget&) override { return false; }
    void setSizeRecord(const Backup::RestoreTarget*) override {}
    bool mergeNotes(const wxString& name, const wxString& file, wxString& why) override
    {
        return !merges || Aggregation::mergeNotes(name, file, progress(), &why);
    }
    bool mergeFilters(const wxString& name, const wxString& file, wxString& why) override
    {
        return !merges || Aggregation::mergeFilters(name, file, progress(), &why);
    }
    void setFinished() override { finished = true; }
    bool askPassword(const Backup::RestoreTarget&, wxString& given) override
    {
        ++passwordAsks;
        given = password;
        return givesPassword;
    }

    Aggregation::Progress progress()
    {
        Aggregation::Progress p;
        p.report = [this](const wxString& text) { log += text; };
        p.box = [this](const wxString& message, const wxString&) { boxes += message.utf8_string() + "|"; };
        return p;
    }

    wxString log;
    std::string questions, titles, boxes;
    // A stop is requested once the log holds this text, or once stopNow is
    // set (from any thread).
    wxString stopAfter;
    std::atomic<bool> stopNow{false};
    // Answers by a question's title.
    std::map<std::string, int> answers;
    // Tool paths by tool name, in place of the installed ones.
    std::map<std::string, std::string> tools;
    std::vector<std::vector<wxString>> commands;
    // Runs before each tool.
    std::function<void(const Backup::ToolRun&)> beforeTool;
    // Off: the notes and filters merges do nothing and succeed.
    bool merges = true;
    bool finished = false;
    // The answer to a password prompt.
    bool givesPassword = false;
    wxString password;
    int passwordAsks = 0;
};

} // namespace vltest
