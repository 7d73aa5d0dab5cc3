// The start-up's build-date check and the settings line of the log.
#include "FreshSettings.h"
#include "GuiTestUtil.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Shell/App.h"
#include "Foundation/BuildPaths.h"

#include <wx/filename.h>
#include <wx/image.h>

#include <optional>
#include <string>

namespace {

// Sets up what the build-date check needs to run with real dialogs. The base class prepares the
// settings first, and only then are the options directory, the GUI message boxes and the PNG
// handler put in place, so a question raised by the check opens a dialog that an answerer can end.
class BuildDates : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
        vlInstallGuiMessageBoxes();
        // Image handlers sit in one list for the whole process, so an earlier test may already
        // have added this one. wxImage owns the handler from here on.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override { vlxSetMessageBoxUi(nullptr); }
};

} // namespace

// The running build's date is 2014/07/30. An earlier stored date is replaced without a question; a
// later one, such as 2015/02/01, asks first. OK then stores the older date, while Cancel returns
// false and leaves the entry alone. Text that is no date neither asks nor gets overwritten.
TEST_F(BuildDates, AnOlderBuildAsksAndAnyOtherStoresItsDate)
{
    struct Case
    {
        const char* stored; // nullptr: no entry
        std::optional<int> answer; // the question's answer; none: no question
        bool goOn;
        std::string storedAfter;
    } cases[] = {
        {nullptr, std::nullopt, true, "2014/07/30"},
        {"2014/07/30", std::nullopt, true, "2014/07/30"},
        {"2013/01/15", std::nullopt, true, "2014/07/30"},
        {"2015/02/01", wxOK, true, "2014/07/30"},
        {"2015/02/01", wxCANCEL, false, "2015/02/01"},
        {"not a date", std::nullopt, true, "not a date"},
    };
    for (const Case& c : cases) {
        Options::setString("General", "BuildDate", c.stored ? c.stored : "");
        wxString okLabel, cancelLabel;
        std::optional<guitest::DialogAnswerer> answerer;
        if (c.answer)
            answerer.emplace(*c.answer, [&](WindowDialogMessage* d) {
                // The buttons are found by the style flags wxOK and wxCANCEL, which serve as their
                // window ids. The labels are copied out here because the dialog is open only while
                // the check runs.
                okLabel = d->FindWindow(wxOK)->GetLabel();
                cancelLabel = d->FindWindow(wxCANCEL)->GetLabel();
                EXPECT_EQ(d->GetTitle(), "Older Version Installed");
            });
        const std::string label = c.stored ? c.stored : "(none)";
        EXPECT_EQ(App::prvCheckBuildDates(), c.goOn) << label;
        EXPECT_EQ(Options::getString("General", "BuildDate", "").utf8_string(), c.storedAfter) << label;
        if (answerer) {
            EXPECT_TRUE(answerer->seen()) << label;
            EXPECT_EQ(okLabel, "It was intentional, let me continue");
            EXPECT_EQ(cancelLabel, "It was accidental, let me quit");
        }
    }
}

// The key ends at the first equals sign, so "a=b" is masked as a whole and the space before the
// sign stays. An empty password gets the same eight asterisks, so the log shows neither length nor
// absence. "PasswordHint" is kept because its key does not end in "Password". Both kinds of line
// end become a backslash and an n.
TEST(AppConfigurationLine, PasswordsAreMaskedAndLinesJoined)
{
    const wxString file = "[Database]\r\nDefault.Postgres.Server=/var/run\r\nDefault.Postgres.Password=s3cret\r\n"
                          "DB2.Postgres.Password = a=b\nDB1.MySQL.Password=\n[Import]\nEmail:Pop:Password=hunter2\n"
                          "PasswordHint=kept\n";
    EXPECT_EQ(App::configurationText(file),
              "[Database]\\nDefault.Postgres.Server=/var/run\\nDefault.Postgres.Password=********\\n"
              "DB2.Postgres.Password =********\\nDB1.MySQL.Password=********\\n[Import]\\n"
              "Email:Pop:Password=********\\nPasswordHint=kept\\n");
}
