#include "TestSupport.h"

#include "Tournaments/CurrencyManager.h"
#include "Database/DatabaseServices.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Foundation/Options.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <vector>

namespace {

std::vector<wxString> listOf(const wxArrayString& a)
{
    return std::vector<wxString>(a.begin(), a.end());
}

// Each test starts with an initialised settings store, no Currencies.cfg in
// the configuration folder and a resources folder without shipped data.
class Currencies : public ::testing::Test
{
protected:
    vltest::TempDir resources;

    void SetUp() override
    {
        if (wxTheApp)
            wxTheApp->SetAppName("Vantrel");
        Options::Initialize();
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
        GeneralOptions::resetCachesForTests();
        wxRemoveFile(configFile());
        Options::setDirectory(resources.path());
    }

    static wxString configFile() { return Options::getConfigDirectory() + "/Currencies.cfg"; }

    static void useShippedData()
    {
        Options::setDirectory(wxFileName(vltest::dataDir(), "").GetPath(0) + "/..");
    }
};

TEST_F(Currencies, WithoutAFileOnlyDollarsAndPlayMoney)
{
    CurrencyManager cm;
    cm.load();
    EXPECT_EQ(listOf(cm.getCurrencyList()), (std::vector<wxString>{"USD", "PLY"}));
    EXPECT_EQ(cm.getSymbol("USD"), wxString("$"));
    EXPECT_EQ(cm.getSymbol("PLY"), wxString("P"));
    EXPECT_EQ(cm.getSymbol("EUR"), wxString());
    EXPECT_EQ(cm.getGlobalCurrency(), wxString("USD"));
    EXPECT_EQ(cm.m_euroSymbol, wxString(wxUniChar(0x20AC)));
    EXPECT_EQ(cm.m_poundSymbol, wxString(wxUniChar(0x00A3)));
}

TEST_F(Currencies, FileEntriesUpToTheFirstGapWithSymbolsDecodedFromUtf8)
{
    vltest::writeFile(configFile().utf8_string(),
                      "[Currencies]\n"
                      "Currency1.currency=EUR\nCurrency1.symbol=\xE2\x82\xAC\nCurrency1.grouping=3\n"
                      "Currency1.sign_precedes=Y\n"
                      "Currency2.currency=BAD\nCurrency2.symbol=\xC3\x28\n"
                      "Currency3.currency=NOS\n"
                      "Currency5.currency=GAP\nCurrency5.symbol=G\n");
    CurrencyManager cm;
    cm.load();
    EXPECT_EQ(listOf(cm.getCurrencyList()), (std::vector<wxString>{"EUR", "BAD", "NOS", "PLY"}));
    EXPECT_EQ(cm.getSymbol("EUR"), wxString(wxUniChar(0x20AC)));
    EXPECT_EQ(cm.getSymbol("BAD"), wxString("BAD"));  // invalid UTF-8: no symbol, the code stands in
    EXPECT_EQ(cm.getCurrencyFromSymbol(wxString(wxUniChar(0x20AC))), wxString("EUR"));
    EXPECT_EQ(cm.getCurrencyFromCurrency("GAP"), wxString());
    // The stored default USD is not listed, so the run uses USD all the same.
    EXPECT_EQ(cm.getGlobalCurrency(), wxString("USD"));
    // A limit that starts with a digit gets the first currency without a symbol.
    EXPECT_EQ(cm.getCurrencyFromLimit("0.50/1"), wxString("BAD"));
}

TEST_F(Currencies, ShippedListIsCopiedAndGivesTheCurrencyOfLimitNames)
{
    useShippedData();
    CurrencyManager cm;
    cm.load();
    EXPECT_TRUE(wxFileExists(configFile()));
    EXPECT_EQ(listOf(cm.getCurrencyList()),
              (std::vector<wxString>{"USD", "EUR", "GBP", "SEK", "CAD", "TRY", "PLY"}));

    const std::pair<wxString, const char*> cases[] = {
        {"$0.50/$1", "USD"},
        {"kr5/kr10", "SEK"},
        {"C$1/C$2", "CAD"},
        {"USD 1/2", "USD"},
        {wxString::FromUTF8("\xE2\x82\xAC" "0.50/\xE2\x82\xAC" "1"), "EUR"},
        {wxString::FromUTF8("\xC2\xA3" "1/\xC2\xA3" "2 NL"), "GBP"},
        {"TL1/TL2", "TRY"},
        {"  $ 1/2", "USD"},
        {"1/2", ""},
        {"usd 1/2", ""},
        {"XYZ 1/2", ""},
        {"", ""},
    };
    for (const auto& [limit, code] : cases)
        EXPECT_EQ(cm.getCurrencyFromLimit(limit), wxString(code)) << limit;

    EXPECT_EQ(cm.getCurrencyFromSymbol("$ "), wxString());
    EXPECT_EQ(cm.getCurrencyFromSymbol("kr"), wxString("SEK"));
    EXPECT_EQ(cm.getCurrencyFromCurrency("usd"), wxString());
    EXPECT_EQ(cm.getCurrencyFromCurrency("SEK"), wxString("SEK"));
}

// A tournament's name states its prize pool in the currency of its first
// amount with a sign; a name counting in tournament dollars states none.
TEST_F(Currencies, ATournamentsNameGivesTheCurrencyOfItsPrizePool)
{
    useShippedData();
    CurrencyManager::m_inst.load();
    const std::pair<const char*, const char*> cases[] = {
        {"$7,000 KO Guarantee (229436420), Table 11", "USD"},
        {"Double Chance \xE2\x82\xAC" "3,000 #1 12717727 2", "EUR"},
        {"Freeroll 150\xE2\x82\xAC", "EUR"},
        {"Sunday 2011 \xC2\xA3" "5K", "GBP"},
        {"$150 Freeroll - T$ (245387176), Table 3", ""},
        {"Super Freeroll Stade 1", ""},
        {"Table 11 (6 max)", ""},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(DatabaseServices::currencyOfName(wxString::FromUTF8(name)), wxString(code)) << name;
}

// The one rule by which the import and tournament detection read a
// tournament hand's currency: its buy-in's sign or code, before or after
// the amount, else the currency the hand names elsewhere.
TEST_F(Currencies, ATournamentHandsCurrencyIsItsBuyInsSignOnEitherSide)
{
    useShippedData();
    CurrencyManager::m_inst.load();
    struct Case
    {
        const char* buyin;
        const char* named; // named by the hand outside its buy-in
        const char* code;
    } const cases[] = {
        {"20\xE2\x82\xAC+2\xE2\x82\xAC", "", "EUR"},
        {"\xE2\x82\xAC" "20+\xE2\x82\xAC" "2", "", "EUR"},
        {"20$ + 1$", "", "USD"},
        {"\xC2\xA3" "5+\xC2\xA3" "0.50", "USD", "GBP"}, // the buy-in's currency comes first
        {"", "USD", "USD"},
        {"Free", "EUR", "EUR"},
        {"10+1", "", ""},
    };
    for (const Case& c : cases) {
        HandHistoryDatabase::hand_info hand;
        hand.buyin_text = wxString::FromUTF8(c.buyin);
        hand.tourney_currency = c.named;
        EXPECT_EQ(HandHistoryDatabase::tourneyCurrencyOf(hand), wxString(c.code)) << c.buyin;
    }
}

TEST_F(Currencies, GlobalCurrencyChangesOnlyToAListedCode)
{
    useShippedData();
    CurrencyManager cm;
    cm.load();
    cm.setGlobalCurrency("XXX");
    EXPECT_EQ(cm.getGlobalCurrency(), wxString("USD"));
    EXPECT_EQ(Options::getString("General", "GlobalCurrency", "unset"), wxString("unset"));

    cm.setGlobalCurrency("EUR");
    EXPECT_EQ(cm.getGlobalCurrency(), wxString("EUR"));
    EXPECT_EQ(GeneralOptions::globalCurrency(), wxString("EUR"));

    // A stored code that is not listed: USD for the run, the setting kept.
    GeneralOptions::globalCurrency("XXX");
    CurrencyManager other;
    other.load();
    EXPECT_EQ(other.getGlobalCurrency(), wxString("USD"));
    EXPECT_EQ(GeneralOptions::globalCurrency(), wxString("XXX"));
}

TEST(CurrencyConversions, BlindsInDollarsForLimitClassification)
{
    EXPECT_DOUBLE_EQ(CurrencyManager::convertBlindToUsd("SEK", 10), 1.5);
    EXPECT_DOUBLE_EQ(CurrencyManager::convertBlindToUsd("PLY", 10), 0.0);
    EXPECT_DOUBLE_EQ(CurrencyManager::convertBlindToUsd("EUR", 10), 10.0);
    EXPECT_DOUBLE_EQ(CurrencyManager::convertBlindToUsd("USD", 10), 10.0);
    EXPECT_EQ(CurrencyManager::convertBlindToUsdSql("limit_currency", "amt_bb"),
              wxString("(CASE WHEN limit_currency='SEK' THEN (amt_bb*0.15) ELSE (CASE WHEN limit_currency='PLY' "
                       "THEN 0.0 ELSE amt_bb END) END)"));
}

} // namespace
