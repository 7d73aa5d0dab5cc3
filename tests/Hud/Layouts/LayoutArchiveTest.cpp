// The layouts archive Layouts.vl3 in the temporary HOME: round trips, the
// older versions written here value by value with the stream writer,
// refused and damaged files, and saves that cannot be written.
#include "LayoutTestSupport.h"

#include "Foundation/Serialize.h"
#include "Statistics/StatManager.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace layouttest;

typedef LayoutManager LM;

namespace {

// Writes the records of the older stream versions as their writers did.
class OldWriter
{
public:
    // The version goes into the stream header and is also kept in v, by which the record methods
    // choose the fields to write. Exports use the same records under another header.
    OldWriter(uint32_t version, const wxString& header = "VL3.Hud.Layout") : ar(version, header), v(version) {}

    // Versions 1009 and 1010 store a colour as a signed int, the others as an unsigned one. The
    // cast keeps the bits: 0xFF000001 is written as a negative number and must be read back as
    // ff000001.
    void colour(unsigned int value)
    {
        if (v == 1009 || v == 1010)
            ar << static_cast<int>(value);
        else
            ar.WriteUint32(value);
    }

    // The fixed values return in the expected dumps in the same order, as in
    // font(12,74,Geneva,93,92,1). A change here has to be made there too.
    void font(const char* face, int size)
    {
        ar.EnterObject();
        ar << size << 74 << wxString(face) << 93 << 92 << true;
        ar.LeaveObject();
    }

    // One item: "VP$IP", decimals 1, colours fore/back, one rule.
    void item(const char* face, int size, unsigned int fore, unsigned int back)
    {
        ar.EnterObject();
        ar << wxString("VP$IP") << 1;
        colour(fore);
        colour(back);
        ar << 1 << wxString("VP: ") << wxString("%") << 512 << wxString("Popup");
        // The percent flag, the transparent background flag and the position exist from version
        // 1010 on. For an older stream the reader must supply 0, 1 and 0 itself.
        if (v >= 1010)
            ar << true << false << 3;
        font(face, size);
        // The list of rules: a count of 1, then one object for the rule. Before version 1008 that
        // object stays empty though the count is still 1, and the reader is expected to give
        // rule(0,0,000000).
        ar.EnterObject();
        ar << 1;
        ar.EnterObject();
        if (v >= 1008) {
            ar.WriteDouble(1.5);
            ar.WriteDouble(9.5);
            colour(0x0000FF);
        }
        ar.LeaveObject();
        ar.LeaveObject();
        ar.LeaveObject();
    }

    // One group "Stats" with the item.
    void group(const char* face, int size, unsigned int fore = 0xFF8040, unsigned int back = 0x102030)
    {
        // A group is its own fields, then an object with the item count and the items. The order
        // must match the reader exactly, since the values carry no names.
        ar.EnterObject();
        ar << wxString("Stats") << 2 << wxString("/") << 3 << 2 << wxString("Popup") << wxString("f") << true;
        colour(0x332211);
        ar << 40;
        ar.EnterObject();
        ar << 1;
        item(face, size, fore, back);
        ar.LeaveObject();
        if (v <= 1008) {
            // Group positions of the old format (skipped by the reader).
            ar.EnterObject();
            ar << 1 << 5 << 6;
            ar.LeaveObject();
        }
        ar.LeaveObject();
    }

    // Public, because the callers write the counts and enclosing objects around group() and item()
    // themselves.
    wxSerialize ar;
    uint32_t v;
};

// Builds the form with two blocks, first the profiles with their groups and then the table layouts
// that refer to a profile by name. Each block begins with its count. The back colour is a
// parameter so that a test can set its high bit.
std::string archiveOfVersion(uint32_t version, unsigned int back = 0x102030)
{
    OldWriter w(version);
    wxSerialize& ar = w.ar;
    ar.EnterObject();
    ar << 1;
    ar.EnterObject();
    ar << wxString("Main") << 1;
    w.group("Tahoma", 10, 0xFF8040, back);
    ar.LeaveObject();
    ar.LeaveObject();
    ar.EnterObject();
    ar << 1;
    ar.EnterObject();
    ar << wxString("Table 1") << wxString("Main") << 11 << 12;
    // The card positions: one point, 21,22.
    ar.EnterObject();
    ar << 1 << 21 << 22;
    ar.LeaveObject();
    // The group positions: a count of groups, then for each group an object with its own count of
    // points, here 31,32 and 33,34. The expected dump shows them as (31,32;33,34;).
    ar.EnterObject();
    ar << 1;
    ar.EnterObject();
    ar << 2 << 31 << 32 << 33 << 34;
    ar.LeaveObject();
    ar.LeaveObject();
    // Closes the layout entry. The block around it is left open, as in the archive that save()
    // writes.
    ar.LeaveObject();
    return ar.getBytes();
}

// A version 1006 to 1008 stream: (table key, stored profile name, number of
// groups) per entry, one entry per table.
std::string archive1008(uint32_t version, const std::vector<std::tuple<const char*, const char*, int>>& entries)
{
    OldWriter w(version);
    wxSerialize& ar = w.ar;
    ar << static_cast<int>(entries.size());
    // Counts the entries from 1 and goes into their positions and font sizes, so that each entry
    // can be told apart: the second has its menu icon at 2,3, its card at 20,21 and a font size of
    // 122.
    int n = 0;
    for (const auto& [table, name, groups] : entries) {
        ++n;
        ar.EnterObject();
        ar << wxString(table);
        ar.EnterObject();
        ar << 1;
        ar.EnterObject();
        ar << wxString(name) << n << n + 1;
        ar << 1 << n * 10 << n * 10 + 1;
        ar << 77;
        ar.EnterObject();
        ar << groups;
        // Each group is named "Stats" and has a font size above 100, which the reader is expected
        // to replace.
        for (int g = 0; g < groups; ++g)
            w.group("Tahoma", 120 + n);
        ar.LeaveObject();
        ar.LeaveObject();
        ar.LeaveObject();
        ar.LeaveObject();
    }
    return ar.getBytes();
}

// A model with the two default profiles, two sample profiles and layouts.
void fillSample(LM& model)
{
    model.createDefault("Cash - Default");
    model.createDefault("Tournament - Default");
    addSample(model, "Cash - Mine");
    addSample(model, "Tournament - Ünïcode");
    // With true as the last argument the layout is created if there is none; with false, as in
    // layoutsOf(), a missing one gives a null pointer.
    LM::layout_info* layout = model.findLayoutInfo("Cash - Mine", "Table A 6-max", true);
    // A negative coordinate has to survive the round trip as well.
    layout->m_menuIconLocation = wxPoint(-5, 300);
    for (int seat = 0; seat < 7; ++seat)
        layout->m_cardLocations.append(wxPoint(seat * 10, seat * 20));
    // No entry is appended first, so the new layout must already hold one for the profile's first
    // group.
    layout->m_groupLocations.access(0).append(wxPoint(1, 2));
    layout->m_groupLocations.access(0).append(wxPoint(3, 4));
    model.findLayoutInfo("Tournament - Ünïcode", "Table B", true);
}

// Looks the two sample layouts up without creating them. A missing layout adds nothing to the
// text, so two models that both lack them compare equal.
std::string layoutsOf(LM& model)
{
    std::string out;
    for (auto [profile, table] : {std::pair<const char*, const char*>("Cash - Mine", "Table A 6-max"),
                                  std::pair<const char*, const char*>("Tournament - Ünïcode", "Table B")})
        if (LM::layout_info* l = model.findLayoutInfo(wxString::FromUTF8(profile), table, false))
            out += dumpLayout(*l);
    return out;
}

// The text expected from a model that holds just the two profiles load() supplies by itself.
std::string defaultsOnly()
{
    LM model;
    model.createDefault("Cash - Default");
    model.createDefault("Tournament - Default");
    return dump(model);
}

} // namespace

// Adds nothing to LayoutFiles; the separate name gives these tests a suite of their own.
class LayoutArchive : public LayoutFiles
{
};

TEST_F(LayoutArchive, SaveAndLoadGiveBackEveryMember)
{
    LM first;
    fillSample(first);
    wxString error;
    ASSERT_TRUE(first.save(error)) << error;
    EXPECT_TRUE(logged("Saving layouts...") && logged("Layouts saved."));

    // A fresh model, so the sample profiles and layouts found in it can have come from the file
    // alone.
    LM second;
    ASSERT_TRUE(second.load(error)) << error;
    EXPECT_EQ(dump(second), dump(first));
    EXPECT_EQ(layoutsOf(second), layoutsOf(first));
    // Without this check the comparison above would also pass if both models had lost their
    // layouts.
    EXPECT_FALSE(layoutsOf(second).empty());
    EXPECT_TRUE(logged("Loading layouts...") && logged("Layouts loaded."));
    // The first save made no backup; the second keeps the first file.
    EXPECT_FALSE(wxFileExists(archive() + ".backup"));
    // Read before the second save, and the removed profile makes the new archive differ. The
    // backup can then equal this text only if it is the earlier file.
    const std::string before = vltest::readFile(archive());
    second.removeProfile("Cash - Mine");
    ASSERT_TRUE(second.save(error)) << error;
    EXPECT_EQ(vltest::readFile(archive() + ".backup"), before);
    struct stat st;
    ASSERT_EQ(stat(archive().c_str(), &st), 0);
    // Only the owner may read and write the archive.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LayoutArchive, AnEmptyModelWritesTheHeaderAndTwoEmptyBlocks)
{
    LM model;
    wxString error;
    ASSERT_TRUE(model.save(error)) << error;
    wxSerialize expected(1011, "VL3.Hud.Layout");
    expected.EnterObject();
    expected << 0;
    expected.LeaveObject();
    // No LeaveObject follows for the second block. The bytes are compared in full, so a closing
    // mark added by save() would fail the test.
    expected.EnterObject();
    expected << 0;
    EXPECT_EQ(vltest::readFile(archive()), expected.getBytes());
}

TEST_F(LayoutArchive, NoFileGivesTheDefaultProfilesOnly)
{
    LM model;
    wxString error;
    // A missing archive is not an error: load() returns true, creates the default profiles and
    // writes no file.
    ASSERT_TRUE(model.load(error)) << error;
    EXPECT_EQ(dump(model), defaultsOnly());
    EXPECT_FALSE(wxFileExists(archive()));
}

TEST_F(LayoutArchive, NewerVersionsOfTheRecords)
{
    struct Case
    {
        uint32_t version;
        bool percent;
        bool transBack;
        int position;
    };
    // 1009 has no percent, transparency or position: they get their defaults.
    const Case cases[] = {{1009, false, true, 0}, {1010, true, false, 3}, {1011, true, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A back colour with the high bit set travels as its bit pattern.
        vltest::writeFile(archive(), archiveOfVersion(c.version, 0xFF000001u));
        LM model;
        wxString error;
        ASSERT_TRUE(model.load(error)) << error;
        // The archive holds just "Main"; load() adds the two default profiles to what it read.
        EXPECT_EQ(plain(model.getProfiles()), plain({"Cash - Default", "Main", "Tournament - Default"}));
        LM::group_info* group = model.findGroupInfo("Main", "Stats");
        ASSERT_NE(group, nullptr);
        // The font was written as Tahoma 10 and is expected as Geneva 12, so the reader converts
        // it for these versions. In the format string %% stands for a single percent sign.
        EXPECT_EQ(dumpGroup(*group), wxString::Format(" group[Stats|2|/|3|2|Popup|f|1|332211|40]\n"
                                                      "  item[VP$IP|1|ff8040|ff000001|1|VP: |%%|512|Popup|%d|%d|%d|"
                                                      "font(12,74,Geneva,93,92,1)|rule(1.5,9.5,0000ff)]\n",
                                                      c.percent, c.transBack, c.position)
                                         .utf8_string());
        EXPECT_EQ(dumpLayout(*model.findLayoutInfo("Main", "Table 1", false)),
                  "layout[Table 1|Main|11,12|(21,22;)(31,32;33,34;)]\n");

        // Saved again as version 1011 with unsigned colours, read back alike.
        ASSERT_TRUE(model.save(error)) << error;
        wxSerialize saved(vltest::readFile(archive()), 0);
        EXPECT_EQ(saved.GetVersion(), 1011u);
        LM again;
        ASSERT_TRUE(again.load(error)) << error;
        EXPECT_EQ(dump(again), dump(model));
        // Removes the archive and what the save left beside it, so the next version starts from an
        // empty state.
        clearLayoutFiles();
    }
}

TEST_F(LayoutArchive, OldestVersionsBecomeOneProfilePerKind)
{
    for (uint32_t version : {1006u, 1007u, 1008u}) {
        SCOPED_TRACE(version);
        // A table name with "Tournament" in it puts its profile among the tournaments, any other
        // among the cash games. Tables A and C therefore share "Cash - Main", while Table B gets
        // "Tournament - Main" from the same stored name.
        vltest::writeFile(archive(), archive1008(version, {{"Table A", "Main", 1},
                                                           {"Table B Tournament", "Main", 1},
                                                           {"Table C", "Main", 2},
                                                           {"Table D", "Empty", 0}}));
        LM model;
        wxString error;
        ASSERT_TRUE(model.load(error)) << error;
        EXPECT_EQ(plain(model.getProfiles()), plain({"Cash - Default", "Cash - Empty", "Cash - Main",
                                                     "Tournament - Default", "Tournament - Main"}));
        // The first table entry with the name defines the profile.
        EXPECT_EQ(model.getGroups("Cash - Main").getSize(), 1);
        // An entry without groups still creates its profile, though not a layout.
        EXPECT_EQ(model.getGroups("Cash - Empty").getSize(), 0);
        // OldWriter leaves the rule empty before 1008, so zeros are expected there. Table A is the
        // first entry, so its font size was written as 121 and must come back as 10.
        const std::string rule = version == 1008 ? "|rule(1.5,9.5,0000ff)" : "|rule(0,0,000000)";
        // Sizes above 100 points become 10; no face conversion here.
        EXPECT_EQ(dumpItem(model.findGroupInfo("Cash - Main", "Stats")->m_items.access(0)),
                  "  item[VP$IP|1|ff8040|102030|1|VP: |%|512|Popup|0|1|0|font(10,74,Tahoma,93,92,1)" + rule + "]\n");
        EXPECT_EQ(dumpLayout(*model.findLayoutInfo("Cash - Main", "Table A", false)),
                  "layout[Table A|Cash - Main|1,2|(10,11;)]\n");
        EXPECT_EQ(dumpLayout(*model.findLayoutInfo("Tournament - Main", "Table B Tournament", false)),
                  "layout[Table B Tournament|Tournament - Main|2,3|(20,21;)]\n");
        // Table C lost the choice of groups to Table A, yet it keeps a layout with its own
        // positions.
        EXPECT_EQ(dumpLayout(*model.findLayoutInfo("Cash - Main", "Table C", false)),
                  "layout[Table C|Cash - Main|3,4|(30,31;)]\n");
        // An entry without groups gives no layout.
        EXPECT_EQ(model.findLayoutInfo("Cash - Empty", "Table D", false), nullptr);
        clearLayoutFiles();
    }
}

TEST_F(LayoutArchive, RefusedFilesKeepTheModelAndAreKeptAsideBeforeTheNextSave)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The version is a current one, so the header alone must cause the refusal.
    OldWriter exportFile(1011, "VL3.Hud.Layout.Export");
    exportFile.ar << wxString("Main");
    const Case cases[] = {
        {"an export file", exportFile.ar.getBytes()},
        {"version 1012", archiveOfVersion(1012)},
        {"version 1005", archive1008(1005, {{"Table A", "Main", 1}})},
        {"not a stream", "garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::writeFile(archive(), c.bytes);
        LM model;
        wxString error;
        // Put in before the load: a refused file must leave this profile in place, with the
        // default profiles added beside it.
        addSample(model, "Unsaved");
        ASSERT_TRUE(model.load(error)) << error;
        EXPECT_EQ(plain(model.getProfiles()), plain({"Cash - Default", "Tournament - Default", "Unsaved"}));
        // load() returns true for a refused file as well, so the log is where the refusal shows.
        EXPECT_TRUE(logged("was not loaded"));
        // The load itself neither changes the file nor makes a copy; that waits until a save is
        // about to replace it.
        EXPECT_EQ(vltest::readFile(archive()), c.bytes);
        EXPECT_TRUE(keptAside().empty());

        ASSERT_TRUE(model.save(error)) << error;
        ASSERT_EQ(keptAside().size(), 1u);
        EXPECT_EQ(vltest::readFile(keptAside()[0]), c.bytes);
        EXPECT_EQ(vltest::readFile(archive() + ".backup"), c.bytes);
        EXPECT_EQ(wxSerialize(vltest::readFile(archive()), 0).GetVersion(), 1011u);
        // Only the first save after the load keeps a copy.
        ASSERT_TRUE(model.save(error)) << error;
        EXPECT_EQ(keptAside().size(), 1u);
        clearLayoutFiles();
        // Starts the log afresh, so that this refusal message cannot satisfy the check of the next
        // case.
        vlxLog::restart();
    }
}

TEST_F(LayoutArchive, CutAndFlippedFilesNeverReachTheModel)
{
    // A sample profile and two layouts, without the large default profiles
    // (the file is loaded once per byte, twice).
    LM first;
    addSample(first, "Cash - Mine");
    LM::layout_info* layout = first.findLayoutInfo("Cash - Mine", "Table A", true);
    layout->m_cardLocations.append(wxPoint(1, 2));
    // Uses the second group's entry, so the sample profile needs at least two groups.
    layout->m_groupLocations.access(1).append(wxPoint(3, 4));
    first.findLayoutInfo("Cash - Mine", "Table B", true);
    wxString error;
    ASSERT_TRUE(first.save(error)) << error;
    const std::string whole = vltest::readFile(archive());
    const std::vector<std::string> defaults = plain({"Cash - Default", "Tournament - Default"});
    // Thousands of loads: the log stays off.
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();

    // Runs from the empty file to one that lacks just its last byte. Each cut must leave the
    // default profiles alone, without a part of the sample.
    for (size_t length = 0; length < whole.size(); ++length) {
        vltest::writeFile(archive(), whole.substr(0, length));
        LM model;
        ASSERT_TRUE(model.load(error)) << error;
        ASSERT_EQ(plain(model.getProfiles()), defaults) << "cut at " << length;
    }

    // A flipped byte either leaves a readable file (a changed value) or a
    // refused one; a refused one never reaches the model.
    int refused = 0;
    for (size_t offset = 0; offset < whole.size(); ++offset) {
        // A new copy each time, so exactly one byte differs from the intact file.
        std::string bytes = whole;
        // The exclusive or with 0xFF inverts all eight bits, so the byte is certain to change.
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0xFF);
        vltest::writeFile(archive(), bytes);
        LM model;
        ASSERT_TRUE(model.load(error)) << error;
        Array<wxString> names = model.getProfiles();
        // Just the default profiles in the model means that the file was refused, since an
        // accepted one brings a third profile.
        if (plain(names) == defaults) {
            ++refused;
            continue;
        }
        // The flipped byte may lie in the profile's name, so the count is checked and not the
        // name.
        ASSERT_EQ(names.getSize(), 3) << "flipped at " << offset;
        ASSERT_TRUE(model.hasProfile("Cash - Default") && model.hasProfile("Tournament - Default"));
    }
    // Guards the loop above: if no flip were refused, the refusal path would not have been tried.
    EXPECT_GT(refused, 0);

    // The damaged file is kept aside when the next save replaces it.
    const std::string damaged = whole.substr(0, whole.size() / 2);
    vltest::writeFile(archive(), damaged);
    LM model;
    ASSERT_TRUE(model.load(error)) << error;
    ASSERT_TRUE(model.save(error)) << error;
    // One copy, despite all the loads before, because none of them was followed by a save.
    ASSERT_EQ(keptAside().size(), 1u);
    EXPECT_EQ(vltest::readFile(keptAside()[0]), damaged);
}

TEST_F(LayoutArchive, ASaveThatCannotBeWrittenFailsAndKeepsTheArchive)
{
    LM model;
    fillSample(model);
    wxString error;
    ASSERT_TRUE(model.save(error)) << error;
    const std::string before = vltest::readFile(archive());
    // Changes the model, so a save that did get through would alter the archive and the
    // comparisons with the earlier bytes would notice.
    model.createDefault("Cash - Another");

    // A folder without write rights (not a limit for the super-user).
    if (geteuid() != 0) {
        const std::string folder = Options::getConfigDirectory().utf8_string();
        // Mode 0500 lets the owner list and enter the folder but not create, rename or delete
        // files in it.
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
        error.clear();
        EXPECT_FALSE(model.save(error));
        // The rights come back before the checks, since the steps below and the cleanup need a
        // writable folder.
        chmod(folder.c_str(), 0700);
        EXPECT_TRUE(error.StartsWith("Unable to save the layouts: ")) << error;
        EXPECT_EQ(vltest::readFile(archive()), before);
    }

    // A file size limit stops the write for everyone.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Smaller than the archive, so the write stops partway. With SIGXFSZ ignored it fails with an
    // error instead of ending the process. Only the soft limit is lowered, which lets the old
    // value be set again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool saved = model.save(error);
    // Restored before any check, because the limit holds for every file the process writes, test
    // output included.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.StartsWith("Unable to save the layouts: ")) << error;
    EXPECT_EQ(vltest::readFile(archive()), before);
    // No temporary file may remain beside the archive. The six wildcards would match "backup" too,
    // but there is none: just one save succeeded here, and a first save makes no backup.
    EXPECT_TRUE(plain(wxDirFiles(Options::getConfigDirectory(), "Layouts.vl3.??????")).empty());
}

TEST_F(LayoutArchive, OlderGroupExportsAreReadWithTheirVersionsRecords)
{
    struct Case
    {
        uint32_t version;
        const char* flags;
    };
    // 1009: no percent, transparency or position; 1009 and 1010 store
    // colours as int32.
    const Case cases[] = {{1009, "0|1|0"}, {1010, "1|0|3"}, {1011, "1|0|3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The header of a group export. The name, an object with the group, a 0 and an empty
        // object follow in this order.
        OldWriter w(c.version, "VL3.Hud.Group.Export");
        w.ar << wxString("Stats");
        w.ar.EnterObject();
        w.group("Tahoma", 10, 0xFF8040, 0xFF000001u);
        w.ar.LeaveObject();
        w.ar << 0;
        w.ar.EnterObject();
        w.ar.LeaveObject();
        const std::string path = Options::getConfigDirectory().utf8_string() + "/old.vl3hudgroup";
        vltest::writeFile(path, w.ar.getBytes());

        LM model;
        // Filled by importGroup(). The model is empty, so it does not know the item's statistic,
        // and the written fore colour ff8040 and one decimal give way to 000063 and 4; the back
        // colour stays.
        LM::group_info group;
        wxString error;
        ASSERT_TRUE(model.importGroup(wxString::FromUTF8(path), "Cash - Mine", group, error)) << error;
        // The statistic is unknown here: it becomes its name in dark red.
        EXPECT_EQ(dumpGroup(group), " group[Stats|2|/|3|2|Popup|f|1|332211|40]\n"
                                    "  item[_TXT:VP$IP|4|000063|ff000001|1|VP: |%|512|Popup|" +
                                        std::string(c.flags) + "|font(12,74,Geneva,93,92,1)|rule(1.5,9.5,0000ff)]\n");
    }
}

TEST_F(LayoutArchive, AnotherThreadSeesTheModelBeforeOrAfterAWholeLoad)
{
    {
        // The writer lives in its own block, so the archive is complete on disk before the first
        // round.
        LM writer;
        addSample(writer, "Loaded");
        wxString error;
        ASSERT_TRUE(writer.save(error)) << error;
    }
    const std::vector<std::string> before = plain({"Before"});
    // "Before" is missing here: a successful load replaces the profiles, whereas a refused file
    // leaves them.
    const std::vector<std::string> after = plain({"Cash - Default", "Loaded", "Tournament - Default"});
    // Each round is another chance for the reader to fall into the middle of a load.
    for (int round = 0; round < 5; ++round) {
        LM model;
        addSample(model, "Before");
        // Atomic, since one thread sets it while the other reads it in a loop.
        std::atomic<bool> done{false};
        std::vector<std::vector<std::string>> seen;
        std::thread reader([&]() {
            while (!done)
                seen.push_back(plain(model.getProfiles()));
        });
        wxString error;
        // EXPECT and not ASSERT: returning here would destroy a thread that has not been joined,
        // which ends the program.
        EXPECT_TRUE(model.load(error)) << error;
        done = true;
        // Joining first makes it valid to read the list, which the reader thread fills without a
        // lock.
        reader.join();
        // A list with "Loaded" but not yet the default profiles, or an empty one, would show a
        // load that is visible halfway.
        for (const std::vector<std::string>& names : seen)
            ASSERT_TRUE(names == before || names == after);
    }
}
