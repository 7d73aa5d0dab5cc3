/*
 * Runs the program's start-up behind a splash picture. The constructor calls begin(), which makes
 * sure on the GUI thread that there is a PostgreSQL server and a first database, showing dialogs
 * where needed, and then starts a worker thread for the slow loading. The worker sets m_complete
 * and queues WindowSplashNotifyEvent; its handler, back on the GUI thread, initialises the main
 * window, shows the last dialogs and swaps the splash for the main window. A start that can't go
 * on ends in abortStart(), before any worker exists.
 */
#include "Gui/Shell/WindowSplash.h"

#include "Backup/RestoreLeftovers.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresCluster.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Shell/WindowDialogDatabasePostgresSetup.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Shell/WindowMain.h"
#include "Installer/PrereqCheck.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/utils.h>

#include <exception>

wxDEFINE_EVENT(WindowSplashNotifyEvent, wxCommandEvent);

namespace {

const char* const kSource = "WindowSplash";
const char* const kErrorSource = "WindowSplash (Error)";

// The first database of a new installation.
const char* const kFirstEntry = "Vantrel 3 Database";
const char* const kFirstDatabase = "VL3 DB";

// Shows a box without the option to turn it off; checkSharedMemoryLimits() passes true in that
// place instead. Callers escape foreign text such as server errors with
// WindowDialogMessage::escape() first.
int showBox(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

wxString firewallText()
{
    // The address can be overridden in the options, so it is escaped both as the link's target and
    // as its visible text.
    wxString address =
        Options::getString("General", "FirewallHelpAddress", "https://www.vantrel.com/support/firewall");
    return "Vantrel cannot operate without a PostgreSQL database.<br><br>This might be a firewall issue. PostgreSQL "
           "requires network access even with a localhost server.<br><br>Please make sure that the Vantrel "
           "application is allowed Full Internet access through any firewalls installed on your computer.<br><br>"
           "For more information on allowing Vantrel Internet access through your firewall, please visit <a href=\"" +
           WindowDialogMessage::escape(address) + "\">" + WindowDialogMessage::escape(address) + "</a>";
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and painting
// ---------------------------------------------------------------------------

WindowSplash::WindowSplash(WindowMain* main)
    : wxFrame(main, wxID_ANY, "Vantrel", wxDefaultPosition, wxDefaultSize,
              wxSIMPLE_BORDER | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR, "frame"),
      m_main(main), m_ok(true), m_worker(nullptr)
{
    // The handlers are bound before begin(), which may open modal dialogs and queues or triggers
    // the completion event.
    Bind(wxEVT_ERASE_BACKGROUND, &WindowSplash::OnEraseBackground, this);
    Bind(wxEVT_PAINT, &WindowSplash::OnPaint, this);
    Bind(WindowSplashNotifyEvent, &WindowSplash::winNotify, this);

    registerSites();

    wxImage picture;
    {
        // Silences the toolkit's own error message; a failed load is logged below and the splash
        // gets a plain size.
        wxLogNull quiet;
        picture.LoadFile(Options::getDirectory() + "/Data/Images/vllogo-splash.png", wxBITMAP_TYPE_PNG);
    }
    if (picture.IsOk()) {
        // The window takes the shape of the picture's opaque pixels.
        wxImage shape = picture.Copy();
        // Only the copy loses its alpha channel, since a region needs a yes-or-no mask; m_bitmap
        // is made from the untouched picture and keeps its soft edges. A picture without alpha or
        // mask leaves the window rectangular.
        if (shape.HasAlpha())
            shape.ConvertAlphaToMask(wxIMAGE_ALPHA_THRESHOLD);
        m_bitmap = wxBitmap(picture);
        SetSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
        if (shape.HasMask())
            SetShape(wxRegion(wxBitmap(shape)));
    } else {
        logMessage(kErrorSource, "The splash picture could not be loaded.");
        SetSize(400, 200);
    }
    // On the screen, not on the parent: the main window is hidden and has
    // no place yet.
    CentreOnScreen(wxBOTH);

    // Does the whole first stage inside the constructor, so construction can block on dialogs and
    // on the wait for the server. Afterwards either the completion event is on its way or the
    // start was aborted.
    begin();
}

WindowSplash::~WindowSplash()
{
    if (m_worker) {
        // The worker never outlives the splash it reports to.
        if (m_workerRunning)
            m_worker->Wait();
        // A joinable wxThread doesn't delete itself. Wait() above is only for a thread that really
        // ran; one whose creation failed is just deleted.
        delete m_worker;
        m_worker = nullptr;
    }
}

void WindowSplash::OnEraseBackground(wxEraseEvent&)
{
    // Nothing: the window has the picture's shape and the picture covers it.
}

void WindowSplash::OnPaint(wxPaintEvent&)
{
    // The paint DC is needed even with no bitmap to draw, because creating it is what marks the
    // damaged area as painted.
    wxPaintDC dc(this);
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0, true);
}

void WindowSplash::registerSites()
{
    registerSiteInterfaces();
    registerSiteConfigurationPanels();
}

// ---------------------------------------------------------------------------
// PostgreSQL and the first database
// ---------------------------------------------------------------------------

bool WindowSplash::setUpPrivateServer(wxWindow* parent)
{
    // The cluster becomes the default server only after a successful set-up. begin() ignores the
    // result and looks at the stored user instead, so a failure here leads on to the set-up dialog
    // if that user is still empty.
    PostgresCluster cluster(PostgresCluster::configuredFolder());
    logMessage(kSource, "No PostgreSQL server is configured: setting up Vantrel's own in " + cluster.folder());
    wxString error;
    wxBusyCursor busy;
    if (!cluster.setUp(error)) {
        logMessage(kErrorSource, "Unable to set up PostgreSQL: " + error);
        showBox("Vantrel could not set up its PostgreSQL database server.\n\n" + WindowDialogMessage::escape(error),
                "Unable to Set Up PostgreSQL", wxOK | wxICON_ERROR, parent);
        return false;
    }
    cluster.storeAsDefault();
    return true;
}

// On success the entry becomes the default database, which the worker later opens as the active
// one. On failure error holds the reason and no default is set; showing it is left to the caller.
bool WindowSplash::createFirstDatabase(wxString& error)
{
    // The unattended form of the PostgreSQL database dialog: the database is
    // connected when it exists and is one of ours, created otherwise.
    wxBusyCursor busy;
    const DatabaseAdmin::FormResult result = DatabaseAdmin::configureAutomatically(kFirstEntry, kFirstDatabase);
    if (!result.written) {
        error = result.message.text;
        return false;
    }
    logMessage(kSource, wxString(result.action == DatabaseAdmin::FormAction::Create ? "Created the database "
                                                                                     : "Using the existing database ") +
                            kFirstDatabase);
    DatabaseOptions::isDefault(result.index, true);
    return true;
}

// Blanks the stored default server, so that a start given up for want of a server or database
// doesn't leave it configured. begin() calls this on those exits, but not after an exception.
void WindowSplash::resetDefaultServer()
{
    Options::setStrings("Database", {{"Default.Postgres.Server", wxString()},
                                     {"Default.Postgres.Port", "0"},
                                     {"Default.Postgres.User", wxString()},
                                     {"Default.Postgres.Password", wxString()}});
}

// Marks both the splash and the main window as given up. It doesn't leave begin() by itself: the
// caller must return straight after, or the worker would still be started.
void WindowSplash::abortStart()
{
    m_ok = false;
    if (m_main)
        m_main->abort();
}

void WindowSplash::begin()
{
    logMessage(kSource, "Beginning load process");
    try {
        // No server configured yet: the program's own cluster becomes the
        // default server (the first start logs everything it does).
        if (DatabaseOptions::defaultPostgresUser().empty()) {
            ApplicationOptions::setLoggingOverride(true);
            setUpPrivateServer(this);
        }

        wxString error;
        bool started = false;
        // A failure is shown but doesn't end the start. started reports whether this call launched
        // the server, which decides on the wait further down.
        PostgresConnection::startService(error, &started);
        if (!error.empty())
            showBox("Vantrel could not start its PostgreSQL database server.\n\n" +
                        WindowDialogMessage::escape(error),
                    "Unable to Start PostgreSQL", wxOK | wxICON_ERROR, this);

        // Asked a second time because setUpPrivateServer() may have stored a user in the meantime.
        // Only when there is still none must the user fill in the server's details.
        if (!DatabaseOptions::defaultPostgresUser().empty()) {
            m_ok = true;
        } else {
            WindowDialogDatabasePostgresSetup dialog(this, false, wxEmptyString);
            m_ok = dialog.ShowModal() == wxOK;
        }
        if (!m_ok) {
            showBox("Vantrel cannot operate without PostgreSQL.", "Fatal Error", wxOK | wxICON_ERROR, this);
            resetDefaultServer();
            abortStart();
            return;
        }

        if (DatabaseOptions::indexMax() == 0) {
            // On the program's own cluster the first database is made without questions; on any
            // other server the user confirms it in a dialog.
            if (PostgresCluster::isDefaultServer()) {
                wxString reason;
                if (!createFirstDatabase(reason)) {
                    logMessage(kErrorSource, "Unable to create the first database: " + reason);
                    resetDefaultServer();
                    showBox("Vantrel cannot operate without a PostgreSQL database.\n\n" +
                                WindowDialogMessage::escape(reason),
                            "Fatal Error", wxOK | wxICON_ERROR, nullptr);
                    abortStart();
                    return;
                }
            } else {
                int result = ShellServices::inst()->windowDialogDatabasePostgres(this, -1, kFirstEntry,
                                                                                 kFirstDatabase, false);
                if (result == wxID_OK) {
                    // The list was empty before the dialog, so the new entry is taken to be at
                    // index 0.
                    DatabaseOptions::isDefault(0, true);
                } else {
                    resetDefaultServer();
                    showBox(firewallText(), "Fatal Error", wxOK | wxICON_ERROR, nullptr);
                    abortStart();
                    return;
                }
            }
        }

        // Gives a server launched just now up to ten seconds to answer, testing before each
        // one-second sleep: one that is up after three sleeps costs about three seconds. Running
        // out of tries is no error here; the start goes on.
        if (started)
            for (int i = 0; i < 10 && !PostgresConnection::isRunning(); ++i)
                wxMilliSleep(1000);

        m_worker = new Worker(this);
        if (m_worker->Create() == wxTHREAD_NO_ERROR && m_worker->Run() == wxTHREAD_NO_ERROR) {
            // Tells the destructor that there is a thread to wait for.
            m_workerRunning = true;
        } else {
            // Without a worker nothing is loaded, as after a failed load: say
            // so, then hand over to the main window all the same.
            logMessage("WindowSplash::Worker (Error)", "The start-up worker could not be created.");
            showBox("An error occurred during startup.\n\nException: The start-up worker could not be created.",
                    "Fatal Error", wxOK | wxICON_ERROR, nullptr);
            // Must be set before the event is handled, because checkProgress() returns at once
            // while it is false and the splash would never give way.
            m_worker->m_complete = true;
            wxQueueEvent(this, new wxCommandEvent(WindowSplashNotifyEvent, -1));
        }
        // The splash appears only now, after the dialogs above. The completion event is queued,
        // not handled on the spot, so the hand-over that hides the splash comes later.
        Show(true);
        Raise();
    } catch (const std::exception& e) {
        wxString text = wxString::FromUTF8(e.what());
        logMessage("WindowSplash::begin", "Exception: " + text);
        showBox("Vantrel could not start.\n\nException: " + WindowDialogMessage::escape(text), "Fatal Error",
                wxOK | wxICON_ERROR, nullptr);
        abortStart();
    } catch (...) {
        logMessage("WindowSplash::begin", "Exception: Unknown");
        showBox("Vantrel could not start.\n\nException: Unknown", "Fatal Error", wxOK | wxICON_ERROR, nullptr);
        abortStart();
    }
}

// ---------------------------------------------------------------------------
// The start-up worker
// ---------------------------------------------------------------------------

WindowSplash::Worker::Worker(WindowSplash* splash) : wxThread(wxTHREAD_JOINABLE), m_splash(splash)
{
}

// The HUD channel needs the kernel's System V shared-memory limits: too low
// ones are logged and shown (the box can be turned off); start-up goes on.
static void checkSharedMemoryLimits()
{
    const prereq_check::Result result = prereq_check::check_running_kernel();
    if (result.status == prereq_check::Status::Fine)
        return;
    const wxString text = wxString::FromUTF8(prereq_check::describe(result)).Trim();
    logMessage("WindowSplash::Worker (Warning)", text);
    // Any status other than Fine is logged, but only TooLow is worth a box.
    if (result.status == prereq_check::Status::TooLow)
        wxMessageBoxVL3(text, "Shared Memory Limits", wxOK | wxICON_WARNING, nullptr, true, wxOK, 0, "&OK",
                        "&Cancel", "&Yes", "&No");
}

// What a restore that was cut short (the server stopped, the program ended)
// left on a server is dropped, and the user told what was done.
static void clearRestoreLeftovers()
{
    wxString done;
    // The callback may run several times; its texts are joined with a blank line between them, so
    // "A" and "B" become one message. If it never runs, no box appears.
    Backup::clearLeftovers([&](const wxString& text) { done += (done.empty() ? "" : "\n\n") + text; });
    if (!done.empty())
        wxMessageBoxVL3(WindowDialogMessage::escape(done), "Restore", wxOK | wxICON_INFORMATION, nullptr, false, wxOK,
                        0, "&OK", "&Cancel", "&Yes", "&No");
}

// Loads everything the main window needs, on the worker thread. The steps share one try block, so
// the first exception skips the rest: if loadStats() throws, filters, layouts and the active
// database aren't loaded. The splash is notified either way.
wxThread::ExitCode WindowSplash::Worker::Entry()
{
    const char* const source = "WindowSplash::Worker::Entry";
    logMessage(source, "Beginning thread.");
    wxThreadInitialize("WindowSplash::Worker");
    // The text "Unknown" from the catch-all below gets its own log line; other texts are logged as
    // the exception's message.
    auto fail = [](const wxString& text) {
        logMessage("WindowSplash::Worker (Error)", text == "Unknown" ? wxString("Unknown exception caught")
                                                                     : "Exception: " + text);
        wxMessageBoxVL3("An error occurred during startup.\n\nException: " + WindowDialogMessage::escape(text),
                        "Fatal Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
    };
    try {
        CurrencyManager::m_inst.load();
        checkSharedMemoryLimits();
        clearRestoreLeftovers();
        ShellServices* services = ShellServices::inst();
        services->queryManagerLoadQueries();
        StatManager::inst()->loadStats();
        services->filterManagerLoadFilters();
        wxString text;
        services->layoutManagerLoad(text);
        // The result is kept for checkPreMainDialogs(), which lets the user pick a database when
        // the default one couldn't be made active.
        if (WindowMain* main = WindowMain::get())
            main->m_activeDatabaseValid =
                ConnectionManager::inst()->setActiveDatabase(DatabaseOptions::defaultDatabase(), false);
    } catch (const std::exception& e) {
        fail(wxString::FromUTF8(e.what()));
    } catch (...) {
        fail("Unknown");
    }
    // Set outside the try block and before the event is queued, so that a failed load is handed
    // over too and checkProgress() finds the flag set.
    m_complete = true;
    // Logged before the notice is posted: once posted, the GUI thread may log
    // the hand-over before this thread gets to run again.
    logMessage(source, "Ending thread.");
    // wxQueueEvent() may be called from another thread and takes ownership of the event;
    // winNotify() then runs on the GUI thread.
    wxQueueEvent(m_splash, new wxCommandEvent(WindowSplashNotifyEvent, -1));
    return 0;
}

// ---------------------------------------------------------------------------
// The hand-over
// ---------------------------------------------------------------------------

void WindowSplash::winNotify(wxCommandEvent&)
{
    logMessage("WindowSplash::winNotify", "Notified of worker completion.");
    checkProgress();
}

void WindowSplash::checkProgress()
{
    const char* const source = "WindowSplash::checkProgress";
    if (!m_worker) {
        logMessage("WindowSplash::checkProgress (Error)", "Worker invalid");
        return;
    }
    if (!m_worker->m_complete)
        return;
    try {
        logMessage(source, "Worker complete.");
        // init() comes before the first test of isAborted(), so an abort during it is noticed and
        // neither the dialogs nor the main window follow.
        m_main->init();
        if (!m_main->isAborted()) {
            checkPreMainDialogs(true);
            // The player may have left the program in one of those dialogs.
            if (!m_main->isAborted()) {
                m_main->start();
                m_main->Show(true);
            }
        }
        // Also reached after an abort, so the splash goes away in that case as well.
        Show(false);
    } catch (const std::exception& e) {
        logMessage(source, "Exception: " + wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(source, "Exception: Unknown");
    }
}

bool WindowSplash::checkPreMainDialogs(bool)
{
    // Shows what must be settled before the main window appears: first a valid database, then the
    // set-up wizard. False means the program is being left; checkProgress() ignores the result and
    // asks isAborted() itself.
    WindowMain* main = WindowMain::get();
    if (!main || main->isAborted())
        return false;
    ShellServices* services = ShellServices::inst();
    if (!main->m_activeDatabaseValid) {
        logMessage("WindowSplash::winNotify", "Select valid db dialog - start");
        services->windowDialogDatabaseMaintainDisplay();
        logMessage("WindowSplash::winNotify", "Select valid db dialog  - end");
        main->m_activeDatabaseValid = true;
        if (main->isAborted())
            return false;
    }
    if (Options::getBoolean("Import", "ForceSetupWizard", true)) {
        // Tells a stored option from one never set, since getBoolean() gives true for both. Never
        // set: the wizard appears only if the default database is empty. Stored as true: it
        // appears in any case, and the database isn't queried. Stored as false: this block is
        // skipped.
        bool asked = !Options::getString("Import", "ForceSetupWizard", wxEmptyString).empty();
        if (asked || PostgresConnection::IsDatabaseEmpty(DatabaseOptions::defaultDatabase()))
            services->windowDialogSetupWizDisplay();
        // Written whether or not the wizard was shown, so later starts skip the question until the
        // option is set again.
        Options::setBoolean("Import", "ForceSetupWizard", false);
    }
    return true;
}
