// The desktop window list on a private X server: real windows made by the
// test, with and without a window manager's client list.
#include "TestDisplay.h"

#include "Hud/WindowManager.h"

#include <atomic>
#include <map>
#include <set>
#include <thread>

using tracktest::TestDisplay;

namespace {

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper
// function it would leave the test body running without a display.
#define REQUIRE_DISPLAY(d)                                                                                             \
    do {                                                                                                               \
        if (!(d).ok())                                                                                                 \
            GTEST_SKIP() << "No private X server: " << (d).why();                                                     \
    } while (0)

// The listed windows by id.
std::map<int, WindowManager::window_detail> byId(const Array<WindowManager::window_detail>& list)
{
    // The key is the id as int, the type of windowId, so lookups cast their Window the same way.
    // An id listed twice would fill a single entry.
    std::map<int, WindowManager::window_detail> windows;
    for (int i = 0; i < list.getSize(); ++i)
        windows[list.access(i).windowId] = list.access(i);
    return windows;
}

// Makes one window per case, lists the desktop once when all of them exist, then looks each window
// up by its id. Cases with listed set to false expect the id to be absent.
TEST(WindowList, TitlesOwnersAndSizesAsTheDesktopShowsThem)
{
    TestDisplay d;
    REQUIRE_DISPLAY(d);
    auto desktop = makeX11Desktop(d.name().c_str());

    struct Case
    {
        const char* what;
        TestDisplay::Spec spec;
        bool listed;
        std::string title; // UTF-8
        std::string owner;
    };
    // The arguments are the _NET_WM_NAME bytes, the WM_NAME bytes, whether WM_NAME is tagged as
    // UTF-8, and the class. Empty strings leave the property unset.
    auto spec = [](std::string net, std::string wm, bool utf8, std::string cls, bool map = true,
                   bool overrideRedirect = false) {
        TestDisplay::Spec s;
        s.netName = net;
        s.wmName = wm;
        s.wmNameUtf8 = utf8;
        s.wmClass = cls;
        s.map = map;
        s.overrideRedirect = overrideRedirect;
        return s;
    };
    // Titles are given as the bytes on the window and expected as UTF-8. Latin-1 byte e9 becomes
    // c3 a9. Byte ff cannot occur in UTF-8, so that whole title is read as Latin-1 and ff becomes
    // c3 bf.
    std::vector<Case> cases = {
        {"UTF-8 name wins over WM_NAME", spec("Aludra III - $0.01/$0.02 - No Limit Hold'em", "other", false,
                                               "PokerStars.exe"),
         true, "Aludra III - $0.01/$0.02 - No Limit Hold'em", "PokerStars.exe"},
        {"blanks stripped at both ends", spec("  Table Fürth  ", "", false, "FullTiltPoker"), true, "Table Fürth",
         "FullTiltPoker"},
        {"Latin-1 WM_NAME", spec("", "Caf\xe9 Table", false, "Client"), true, "Caf\xc3\xa9 Table", "Client"},
        {"WM_NAME tagged UTF-8", spec("", "Caf\xc3\xa9 Bar", true, ""), true, "Caf\xc3\xa9 Bar", ""},
        {"bad UTF-8 read as Latin-1", spec("Bad \xff title", "", false, "Client"), true, "Bad \xc3\xbf title",
         "Client"},
        {"blank title falls back to WM_NAME", spec("   ", "Fallback", false, "Client"), true, "Fallback", "Client"},
        {"no title", spec("", "", false, "Client"), false, "", ""},
        {"only blanks", spec("", "    ", false, "Client"), false, "", ""},
        {"not mapped", spec("Hidden table", "", false, "Client", false), false, "", ""},
        {"menu (override-redirect)", spec("Popup menu", "", false, "Client", true, true), false, "", ""},
    };
    std::vector<Window> ids;
    for (auto& c : cases) {
        // Every window gets its own size, from 700 x 500 for the first to 709 x 509 for the tenth,
        // so a record carrying another window's geometry is noticed.
        c.spec.width = 700 + static_cast<int>(ids.size());
        c.spec.height = 500 + static_cast<int>(ids.size());
        ids.push_back(d.make(c.spec));
    }

    const auto listed = byId(desktop->list());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto it = listed.find(static_cast<int>(ids[i]));
        // An assertion rather than an expectation, since the lines below dereference the iterator
        // when the case is to be listed.
        ASSERT_EQ(cases[i].listed, it != listed.end());
        if (!cases[i].listed)
            continue;
        EXPECT_EQ(wxString::FromUTF8(cases[i].title), it->second.name);
        EXPECT_EQ(wxString::FromUTF8(cases[i].owner), it->second.owner);
        EXPECT_EQ(cases[i].spec.width, it->second.width);
        EXPECT_EQ(cases[i].spec.height, it->second.height);
        EXPECT_FALSE(it->second.flag);
    }
    // Six cases are to be listed. The loop looks up known ids alone, so this count is what catches
    // an extra window.
    EXPECT_EQ(6u, listed.size());
}

// No check window is made here: a client list on a root that names no manager at all is still
// expected to decide.
TEST(WindowList, AWindowManagersClientListDecidesWhatIsListedAndInWhichOrder)
{
    TestDisplay d;
    REQUIRE_DISPLAY(d);
    auto desktop = makeX11Desktop(d.name().c_str());

    const Window a = d.make("Table A - 9 max");
    const Window b = d.make("Table B - 6 max");
    // Unmapped, which keeps a window out of the list when the root's windows are read; here the
    // manager's list names it, so it has to appear.
    TestDisplay::Spec hidden;
    hidden.netName = "Table C on another desktop";
    hidden.map = false;
    const Window c = d.make(hidden);
    // Mapped and titled, but absent from the client list below, so the count of three proves that
    // it is left out.
    d.make("A window the manager does not manage");

    // The order differs from the order of creation, so a list that merely followed creation would
    // fail.
    d.setClientList({b, c, a});
    const auto list = desktop->list();
    ASSERT_EQ(3, list.getSize());
    EXPECT_EQ(static_cast<int>(b), list.access(0).windowId);
    EXPECT_EQ(static_cast<int>(c), list.access(1).windowId);
    EXPECT_EQ(static_cast<int>(a), list.access(2).windowId);

    // A client list naming a window that is already gone lists the others.
    d.destroy(c);
    // The property on the root still names three windows; the destroyed one has to be skipped
    // without losing the other two.
    EXPECT_EQ(2, desktop->list().getSize());
}

// A window manager that ends leaves its client list on the root (openbox
// leaves it empty) together with the root's pointer to its check window,
// which is gone with it. That list no longer says what is on the screen:
// the root's own windows are listed, as without a manager.
TEST(WindowList, AClientListLeftByAWindowManagerThatHasEndedIsNotUsed)
{
    TestDisplay d;
    REQUIRE_DISPLAY(d);
    auto desktop = makeX11Desktop(d.name().c_str());
    const Window a = d.make("Table A - 9 max");
    const Window b = d.make("Table B - 6 max");
    // Lists the desktop afresh on each call. A set is enough because order does not matter in this
    // test.
    auto ids = [&] {
        std::set<Window> found;
        const auto list = desktop->list();
        for (int i = 0; i < list.getSize(); ++i)
            found.insert(static_cast<Window>(list.access(i).windowId));
        return found;
    };
    const Atom checkAtom = XInternAtom(d.display(), "_NET_SUPPORTING_WM_CHECK", False);
    // Rewrites the root's side alone; whether the named window carries the property itself is left
    // as it is, and that is what the cases below vary.
    auto rootNames = [&](Window check) {
        XChangeProperty(d.display(), DefaultRootWindow(d.display()), checkAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
        d.sync();
    };

    const Window check = d.makeManagerCheck();
    d.setClientList({b});
    // Window a is mapped and titled yet missing here, which shows that the list is really in use
    // before the manager goes away.
    EXPECT_EQ(std::set<Window>{b}, ids()) << "the manager runs: its list decides";

    struct Case
    {
        const char* what;
        std::vector<Window> clientList;
        Window named; // what the root names as the manager's check window
    };
    // Destroying the check window does not clear the root's property, so the root goes on naming
    // an id that no longer exists.
    d.destroy(check);
    // The third case names window a, which exists but carries no check property of its own:
    // existence alone does not make a window a manager's.
    const Case cases[] = {
        {"the manager has ended, its list left empty", {}, check},
        {"the manager has ended, its list naming a window still shown", {b}, check},
        {"the root names a window that is no manager's check window", {b}, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both root properties are set anew for every case, so no case depends on the one before
        // it.
        d.setClientList(c.clientList);
        rootNames(c.named);
        EXPECT_EQ((std::set<Window>{a, b}), ids());
    }
}

// Runs through the WindowManager singleton, whose desktop is replaced for this test and taken out
// again at the end, before the private display goes away.
TEST(WindowList, MovedResizedRetitledAndDestroyedWindows)
{
    TestDisplay d;
    REQUIRE_DISPLAY(d);
    WindowManager::inst()->setDesktop(makeX11Desktop(d.name().c_str()));

    // The trailing blanks are there to be stripped: the record's name is expected without them.
    const Window w = d.make("Aludra III - No Limit Hold'em   ", "PokerStars.exe", 794, 547);
    auto found = byId(WindowManager::inst()->getWindowList());
    ASSERT_EQ(1u, found.count(static_cast<int>(w)));
    WindowManager::window_detail record = found[static_cast<int>(w)];
    EXPECT_EQ("Aludra III - No Limit Hold'em", record.name);
    EXPECT_EQ("PokerStars.exe", WindowManager::inst()->getApplicationFile(record));
    EXPECT_TRUE(record.isValid());

    d.moveResize(w, 100, 80, 1000, 700);
    // The record was taken before the move and still holds the old size; geometry plays no part in
    // whether it is valid.
    EXPECT_TRUE(record.isValid());
    found = byId(WindowManager::inst()->getWindowList());
    EXPECT_EQ(1000, found[static_cast<int>(w)].width);
    EXPECT_EQ(700, found[static_cast<int>(w)].height);

    d.retitle(w, "Aludra III - Pot Limit Omaha");
    EXPECT_FALSE(record.isValid());
    // Blanks around the title are stripped before comparing, so the old record becomes valid
    // again.
    d.retitle(w, " Aludra III - No Limit Hold'em ");
    EXPECT_TRUE(record.isValid());

    // The same title in another window is another record.
    const Window twin = d.make("Aludra III - No Limit Hold'em");
    // Only the id changes: the copy still holds the owner "PokerStars.exe" while the twin's class
    // is the default "PokerClient". It is expected to be valid all the same, so id and title
    // decide.
    WindowManager::window_detail other = record;
    other.windowId = static_cast<int>(twin);
    d.destroy(w);
    EXPECT_FALSE(record.isValid());
    EXPECT_FALSE(WindowManager::inst()->exists(record.windowId));
    EXPECT_TRUE(other.isValid());
    EXPECT_TRUE(WindowManager::inst()->exists(other.windowId));

    // Neither value is a window's id, although the record's title is one that is on the screen.
    for (int id : {0, -1}) {
        other.windowId = id;
        EXPECT_FALSE(other.isValid()) << id;
        EXPECT_FALSE(WindowManager::inst()->exists(id)) << id;
    }
    WindowManager::inst()->setDesktop(nullptr);
}

TEST(WindowList, WindowsVanishingWhileTheyAreListedAreLeftOut)
{
    TestDisplay d;
    REQUIRE_DISPLAY(d);
    auto desktop = makeX11Desktop(d.name().c_str());
    std::vector<Window> windows;
    // Many windows, each destroyed with its own round trip to the server, spread the destruction
    // over many listings.
    for (int i = 0; i < 150; ++i)
        windows.push_back(d.make("Table " + std::to_string(i)));
    const Window keeper = d.make("Keeper");

    // A second client destroys the tables while this one lists and checks
    // them: the lists only ever hold live or just-destroyed windows, every
    // check of a destroyed window is false, and the program goes on.
    std::atomic<bool> done{false};
    // While this thread runs it alone uses the connection of d; the main thread asks through the
    // desktop, which was opened by display name. Both threads share just the done flag and the
    // untouched vector.
    std::thread destroyer([&] {
        for (Window w : windows)
            d.destroy(w);
        done = true;
    });
    int lists = 0;
    // Testing lists as well guarantees one listing even if the other thread finishes first.
    while (!done || lists == 0) {
        const auto list = desktop->list();
        ++lists;
        for (int i = 0; i < list.getSize(); ++i) {
            wxString title;
            // A window may vanish between listing and asking, so false is accepted. Titles never
            // change here, so a title that is returned has to match the listed one.
            if (desktop->title(list.access(i).windowId, title)) {
                EXPECT_EQ(list.access(i).name, title);
            }
        }
    }
    // Joined before the final checks, so exactly the keeper is left and d is no longer used by
    // another thread.
    destroyer.join();
    const auto list = desktop->list();
    ASSERT_EQ(1, list.getSize());
    EXPECT_EQ(static_cast<int>(keeper), list.access(0).windowId);
    wxString title;
    EXPECT_FALSE(desktop->title(static_cast<int>(windows[0]), title));
    EXPECT_FALSE(desktop->exists(static_cast<int>(windows[0])));
}

TEST(WindowList, NoDisplayGivesEmptyAnswers)
{
    auto desktop = makeX11Desktop(":65000");
    EXPECT_EQ(0, desktop->list().getSize());
    EXPECT_FALSE(desktop->exists(1234));
    // Starts with text so that the test can see a failed call empty it.
    wxString title = "x";
    EXPECT_FALSE(desktop->title(1234, title));
    EXPECT_EQ("", title);
    // Asking again does not wait or fail differently.
    EXPECT_EQ(0, desktop->list().getSize());
}

} // namespace
