/*
 * Keeps the table of known currencies and the exchange rates between them, and answers lookups by
 * code, by symbol, by limit name and by pair. load() comes first: it reads the currency table,
 * settles the global currency, takes the spot rates from the stored file and fetches new ones if
 * those are from an earlier day. A download never goes straight into the spot rates: updateRates()
 * writes the answer to the file and loadRates() reads it back. Rates for past days are fetched on
 * request and kept in a list of their own. One lock guards the lists, and it is let go before a
 * network request starts.
 */
#include "Tournaments/CurrencyManager.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Foundation/ThreadedNetwork.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include <cmath>

// The shared instance. Its lists are filled by load(), not on construction; until then a symbol
// lookup finds nothing and a spot rate between two different real currencies comes out as 1.
CurrencyManager CurrencyManager::m_inst;

namespace {

// Builds the records that do not depend on the settings file: the USD fallback and the PLY entry
// in loadCurrencies().
CurrencyManager::currency_info makeRecord(const char* code, const char* symbol)
{
    CurrencyManager::currency_info ci;
    ci.currency = code;
    ci.symbol = symbol;
    ci.decimal = ".";
    ci.thousands = ",";
    ci.grouping = 3;
    ci.sign_posn = 1;
    ci.curr_spacing = 0;
    ci.sign_precedes = true;
    return ci;
}

} // namespace

CurrencyManager::CurrencyManager() = default;

// Gives the path of the user's own copy of the currency table, creating that copy from the shipped
// one on first use. The path is returned even if neither file exists or the copy fails, so the
// caller has to test for the file.
wxString CurrencyManager::currenciesFile()
{
    wxString shipped = Options::getDirectory() + "/Data/Config/Currencies.cfg";
    wxString folder = Options::getConfigDirectory();
    if (folder.empty())
        return shipped;  // the settings store is not initialised: nothing to copy into
    wxString path = folder + "/Currencies.cfg";
    // An existing user copy is left alone, so edits in it survive; the last argument of the copy
    // also refuses to overwrite.
    if (!wxFileName::FileExists(path) && wxFileName::FileExists(shipped))
        wxCopyFile(shipped, path, false);
    return path;
}

void CurrencyManager::load()
{
    {
        // loadCurrencies() and getCurrencyFromCurrency() take this lock again on the same thread.
        // That works because a wxCriticalSection is recursive by default; a non-recursive lock
        // would hang here.
        wxCriticalSectionLocker lock(m_lock);
        m_euroSymbol = vlxSafeFromUTF8("\xE2\x82\xAC", 3, "EUR");
        m_poundSymbol = vlxSafeFromUTF8("\xC2\xA3", 2, "GBP");
        m_globalCurrency = GeneralOptions::globalCurrency();
        loadCurrencies();
        // This test needs the filled table: run before loadCurrencies(), it would reject every
        // code. The USD fallback changes only the member, not the saved option.
        if (getCurrencyFromCurrency(m_globalCurrency).empty())
            m_globalCurrency = "USD";
    }
    // The request runs without the lock, so that readers of the rates on
    // other threads do not wait for the network.
    loadRates();
    // loadRates() has to run first, because it sets the date that shouldUpdate() compares. A
    // missing file leaves that date invalid, which counts as out of date.
    if (shouldUpdate())
        reload();
}

// Appends the entries of the currency file, then the built-in ones, to the list. Lookups take the
// first match, so an entry from the file wins over a built-in one with the same code.
void CurrencyManager::loadCurrencies()
{
    wxCriticalSectionLocker lock(m_lock);
    wxString path = currenciesFile();
    if (wxFileName::FileExists(path)) {
        // Read byte for byte (every byte one character) so that the symbol's
        // UTF-8 bytes can be decoded on their own: an invalid sequence then
        // spoils only that symbol, not the whole file. The path is whole:
        // the toolkit is not let look for its own settings folder, which
        // reads the environment (this runs on the start-up worker).
        wxFileConfig cfg(wxEmptyString, wxEmptyString, path, wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvISO8859_1);
        // With expansion on, a dollar sign in a value could be taken as the start of a variable
        // name, and "$" is an ordinary symbol here.
        cfg.SetExpandEnvVars(false);
        // Entries are numbered from 1 without gaps: the first number with no currency code ends
        // the list. With Currency1, Currency2 and Currency4 in the file, only the first two are
        // read.
        for (int n = 1;; ++n) {
            wxString base = wxString::Format("/Currencies/Currency%d.", n);
            currency_info ci;
            ci.currency = cfg.Read(base + "currency", wxString());
            if (ci.currency.empty())
                break;
            wxString symbolBytes = cfg.Read(base + "symbol", wxString());
            // Turns each character back into the byte it was read from, then decodes those bytes
            // together: a symbol of two UTF-8 bytes arrives as two characters and leaves as one.
            wxScopedCharBuffer raw = symbolBytes.To8BitData();
            ci.symbol = vlxFromUTF8(raw.data(), raw.length());
            ci.decimal = cfg.Read(base + "decimal", wxString());
            ci.thousands = cfg.Read(base + "thousands", wxString());
            ci.grouping = cfg.ReadLong(base + "grouping", 0);
            ci.sign_posn = cfg.ReadLong(base + "sign_posn", 0);
            ci.curr_spacing = cfg.ReadLong(base + "curr_spacing", 0);
            ci.sign_precedes = cfg.ReadBool(base + "sign_precedes", false);
            m_currencies.append(ci);
        }
    }
    // Tested before PLY is added; afterwards the list could not be empty, and a missing or empty
    // file would leave no real currency.
    if (m_currencies.getSize() == 0)
        m_currencies.append(makeRecord("USD", "$"));
    m_currencies.append(makeRecord("PLY", "P"));
}

wxString CurrencyManager::getGlobalCurrency()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_globalCurrency;
}

// An unknown code is ignored without a message, so the global currency stays one that the table
// holds. The spot rates are not touched here; the next reload() asks for pairs with the new
// currency.
void CurrencyManager::setGlobalCurrency(const wxString& code)
{
    wxCriticalSectionLocker lock(m_lock);
    if (getCurrencyFromCurrency(code).empty())
        return;
    m_globalCurrency = code;
    GeneralOptions::globalCurrency(code);
}

wxArrayString CurrencyManager::getCurrencyList()
{
    wxCriticalSectionLocker lock(m_lock);
    wxArrayString list;
    for (int i = 0; i < m_currencies.getSize(); ++i)
        list.Add(m_currencies.access(i).currency);
    return list;
}

// A known currency without a symbol is shown by its code; an empty result means the code itself is
// unknown.
wxString CurrencyManager::getSymbol(const wxString& code)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_currencies.getSize(); ++i) {
        const currency_info& ci = m_currencies.access(i);
        if (ci.currency == code)
            return ci.symbol.empty() ? ci.currency : ci.symbol;
    }
    return wxString();
}

wxString CurrencyManager::getCurrencyFromCurrency(const wxString& text)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_currencies.getSize(); ++i)
        if (m_currencies.access(i).currency == text)
            return text;
    return wxString();
}

// The three fixed symbols are decided before the table is searched, so "$" gives USD even if other
// entries share that symbol. Their codes are returned without checking that the table holds them.
// For other symbols the first entry in table order wins.
wxString CurrencyManager::getCurrencyFromSymbol(const wxString& symbol)
{
    if (symbol == "$")
        return "USD";
    if (symbol == "kr")
        return "SEK";
    if (symbol == "C$")
        return "CAD";
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_currencies.getSize(); ++i)
        if (m_currencies.access(i).symbol == symbol)
            return m_currencies.access(i).currency;
    return wxString();
}

// Takes what stands before the first digit as a symbol or, failing that, as a code. "$0.50/$1"
// gives "$" and so USD; "EUR 10" gives "EUR" after trimming, which matches as a code if the table
// lists it. A name without digits is tried whole.
wxString CurrencyManager::getCurrencyFromLimit(const wxString& limitName)
{
    size_t digit = limitName.find_first_of("0123456789");
    wxString prefix = digit == wxString::npos ? limitName : limitName.substr(0, digit);
    prefix.Trim(true).Trim(false);
    wxCriticalSectionLocker lock(m_lock);
    wxString code = getCurrencyFromSymbol(prefix);
    if (code.empty())
        code = getCurrencyFromCurrency(prefix);
    return code;
}

// Uses fixed factors, not the downloaded rates: 100 SEK gives 15, any PLY amount gives 0, and an
// amount in another currency passes unchanged. convertBlindToUsdSql() holds the same rules for
// queries, so a change to one has to be made in both.
double CurrencyManager::convertBlindToUsd(const wxString& currency, double amount)
{
    if (currency == "SEK")
        return amount * 0.15;
    if (currency == "PLY")
        return 0.0;
    return amount;
}

// Both arguments are pasted in as SQL text, not as quoted values. amountExpr becomes one operand
// of a product, so a sum has to arrive in its own brackets.
wxString CurrencyManager::convertBlindToUsdSql(const wxString& currencyExpr, const wxString& amountExpr)
{
    return "(CASE WHEN " + currencyExpr + "='SEK' THEN (" + amountExpr + "*0.15) ELSE (CASE WHEN " + currencyExpr +
           "='PLY' THEN 0.0 ELSE " + amountExpr + " END) END)";
}

// ---------------------------------------------------------------------------
// Exchange rates
// ---------------------------------------------------------------------------

const char* const CurrencyManager::s_SpotCurrencies[7] = {"PLY", "USD", "EUR", "GBP", "SEK", "CAD", "TRY"};

namespace {

const char* const kRateSource = "CurrencyManager";
const char* const kRatePath = "/currencyRates.php";

// The time of day does not count: a session begun in the evening matches a rate dated at midnight.
// An invalid date equals nothing, not even another invalid one, and validity is tested before the
// date parts are read.
bool sameDay(const wxDateTime& a, const wxDateTime& b)
{
    return a.IsValid() && b.IsValid() && a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() &&
           a.GetDay() == b.GetDay();
}

// The text is escaped in a single pass, so the ampersands this adds are not escaped again.
wxString xmlAttribute(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// One requested pair for a single day, with start and end the same. The day goes in unescaped:
// callers pass formatted dates of digits and hyphens.
wxString convertElement(const wxString& from, const wxString& to, const wxString& day)
{
    return "<Convert><Symbol from=\"" + xmlAttribute(from) + "\" to=\"" + xmlAttribute(to) + "\"/><Date start=\"" +
           day + "\" end=\"" + day + "\"/></Convert>";
}

wxString rateRequest(const wxString& converts)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><CurrencyConverter>" + converts +
           "</CurrencyConverter>";
}

// The text between the first `open` at or after `from` and the next `close`;
// `from` moves past the close. False when either is missing.
bool nextBetween(const wxString& text, size_t& from, const wxString& open, const wxString& close, wxString& out)
{
    // With rate="1.08" as the text and rate=" as the opening, start is 0 and the closing quote is
    // at 10, so 4 characters from position 6 are taken and `from` becomes 11. On failure neither
    // `from` nor `out` changes.
    const size_t start = text.find(open, from);
    if (start == wxString::npos)
        return false;
    const size_t end = text.find(close, start + open.length());
    if (end == wxString::npos)
        return false;
    out = text.substr(start + open.length(), end - start - open.length());
    from = end + close.length();
    return true;
}

// The value of the first name="..." in the text; empty when there is none.
wxString attribute(const wxString& text, const wxString& name)
{
    size_t from = 0;
    wxString value;
    return nextBetween(text, from, name + "=\"", "\"", value) ? value : wxString();
}

// A rate that converts: a finite number above 0. Zero or negative rates
// would wipe or turn every converted amount.
bool usableRate(const wxString& text, double& rate)
{
    double plain = 0.0;
    // ToCDouble expects a decimal point whatever the user's locale and refuses an empty text or
    // trailing characters. The finite test is separate because a text such as "inf" may parse as a
    // number.
    if (!text.ToCDouble(&plain) || !std::isfinite(plain) || plain <= 0.0)
        return false;
    rate = wxGetAsDouble(text, 0.0);
    return true;
}

// Accepts only the ten-character form year-month-day; anything else gives an invalid date. The
// result is midnight local time, which the day count in shouldUpdate() relies on.
wxDateTime parseDay(const wxString& text)
{
    wxDateTime day;
    if (text.length() != 10 || !day.ParseISODate(text))
        return wxDateTime();
    return day.ResetTime();
}

// The spot results of an answer; empty unless it is a rate answer.
Array<CurrencyManager::rate_info> spotResults(const wxString& answer, bool& isAnswer)
{
    Array<CurrencyManager::rate_info> rates;
    size_t at = 0;
    wxString body;
    // isAnswer separates a reply of the wrong kind from a proper one whose results were all
    // unusable: both return an empty list, but only the second sets it to true.
    isAnswer = nextBetween(answer, at, "<ConversionRates>", "</ConversionRates>", body);
    if (!isAnswer)
        return rates;
    // From here the position counts within the body, not within the whole answer.
    at = 0;
    wxString result;
    while (nextBetween(body, at, "<Results>", "</Results>", result)) {
        CurrencyManager::rate_info info;
        info.from = attribute(result, "from");
        info.to = attribute(result, "to");
        // One bad result is logged and left out while the others are kept.
        if (usableRate(attribute(result, "rate"), info.rate) && !info.from.empty() && !info.to.empty())
            rates.append(info);
        else
            logMessage(kRateSource, "Ignoring unusable rate result: " + result);
    }
    return rates;
}

} // namespace

// The rate is requested per currency and calendar day, so two sessions on the same day in the same
// currency count as one entry.
bool CurrencyManager::historical_rate_info::operator==(const historical_rate_info& other) const
{
    return currency == other.currency && sameDay(date, other.date);
}

wxString CurrencyManager::ratesFile()
{
    return Options::getConfigDirectory() + "/Rates.dat";
}

void CurrencyManager::setRequestTimeout(int milliseconds)
{
    m_requestTimeoutMs = milliseconds;
}

void CurrencyManager::setClock(std::function<wxDateTime()> clock)
{
    wxCriticalSectionLocker lock(m_lock);
    m_clock = std::move(clock);
}

// shouldUpdate() and updateRates() both take the time from here, so a clock passed to setClock()
// governs the age check and the requested day alike.
wxDateTime CurrencyManager::now() const
{
    return m_clock ? m_clock() : wxDateTime::Now();
}

wxDateTime CurrencyManager::getSpotRateDate()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_spotDate;
}

// Looks only for the exact direction asked for; it neither inverts the opposite pair nor goes
// through a third currency. An unknown pair gives 0 if PLY is involved and otherwise 1, which
// leaves the amount unconverted. findSpotRate() tells a known rate from that default.
double CurrencyManager::getRate(const wxString& from, const wxString& to)
{
    if (from == to)
        return 1.0;
    {
        wxCriticalSectionLocker lock(m_lock);
        for (int i = 0; i < m_spotRates.getSize(); ++i) {
            const rate_info& r = m_spotRates.access(i);
            if (r.from == from && r.to == to)
                return r.rate;
        }
    }
    if (from == "PLY" || to == "PLY")
        return 0.0;
    return 1.0;
}

// Returns false when no positive rate is stored, with `rate` left at 1. The zero rate that
// loadRates() adds for PLY therefore counts as not found.
bool CurrencyManager::findSpotRate(const wxString& from, const wxString& to, double& rate)
{
    rate = 1.0;
    if (from == to)
        return true;
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_spotRates.getSize(); ++i) {
        const rate_info& r = m_spotRates.access(i);
        if (r.from == from && r.to == to && r.rate > 0) {
            rate = r.rate;
            return true;
        }
    }
    return false;
}

bool CurrencyManager::rateExists(const wxDateTime& date, const wxString& from, const wxString& to)
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_historicalRates.getSize(); ++i) {
        const rate_info& r = m_historicalRates.access(i);
        if (r.from == from && r.to == to && sameDay(r.date, date))
            return true;
    }
    return false;
}

// Searches only the rates fetched by downloadHistoricalRates() and does not fall back to the spot
// rates. A miss between two real currencies is logged and gives 1.
double CurrencyManager::getRate(const wxDateTime& date, const wxString& from, const wxString& to)
{
    if (from == to)
        return 1.0;
    {
        wxCriticalSectionLocker lock(m_lock);
        for (int i = 0; i < m_historicalRates.getSize(); ++i) {
            const rate_info& r = m_historicalRates.access(i);
            if (r.from == from && r.to == to && sameDay(r.date, date))
                return r.rate;
        }
    }
    if (from == "PLY" || to == "PLY")
        return 0.0;
    logMessage(kRateSource, wxString::Format("(Error) getRate: From: %s, To: %s, Date: %s", from, to,
                                             date.IsValid() ? date.FormatISODate() : wxString("invalid")));
    return 1.0;
}

bool CurrencyManager::shouldUpdate()
{
    wxCriticalSectionLocker lock(m_lock);
    if (!m_spotDate.IsValid())
        return true;
    // The current day is taken in UTC, as in the request of updateRates(), and then placed at
    // local midnight like the stored date, so that the two can be subtracted.
    const wxDateTime::Tm utc = now().GetTm(wxDateTime::UTC);
    const wxDateTime today(static_cast<wxDateTime::wxDateTime_t>(utc.mday), utc.mon, utc.year);
    // Both are midnights of the local zone: whole days, a summer-time hour aside.
    const long days = std::lround((today - m_spotDate).GetSeconds().ToDouble() / 86400.0);
    logMessage(kRateSource, wxString::Format("Rates are %ld days old", days));
    return days > 0;
}

// Sends one request and fills `answer`; false means there is nothing to use. A missing address is
// logged here, which is why the callers add their own failure message only when an address is set.
bool CurrencyManager::postRateRequest(const wxString& body, Buffer& answer)
{
    const wxString service = GeneralOptions::updateServiceAddress();
    if (service.empty()) {
        logMessage(kRateSource, "No rate service is set (\"UpdateServiceAddress\" of group \"General\"); the "
                                "stored rates are kept.");
        return false;
    }
    // The comparison ignores case, and any other scheme, plain http included, is refused before
    // anything is sent.
    if (!service.Lower().StartsWith("https://")) {
        logMessage(kRateSource, "(Error) The rate service address is not an https address: " + service);
        return false;
    }
    return wxThreadedRead(service, kRatePath, m_requestTimeoutMs, answer, body, kMaxRateAnswerBytes);
}

// Fetches today's rates into the file only; the rates in memory change when loadRates() runs
// afterwards. Each failure returns before the write, so the earlier file stays in use.
void CurrencyManager::updateRates()
{
    const wxString today = now().ToUTC().Format("%Y-%m-%d");
    wxString global;
    {
        wxCriticalSectionLocker lock(m_lock);
        global = m_globalCurrency;
    }
    wxString converts;
    for (const char* code : s_SpotCurrencies) {
        if (wxString(code) == "PLY")
            continue;
        // Both directions are requested because getRate() does not invert a pair. The six codes
        // other than PLY make twelve elements, including the global currency against itself.
        converts += convertElement(global, code, today);
        converts += convertElement(code, global, today);
    }
    Buffer answer;
    if (!postRateRequest(rateRequest(converts), answer)) {
        if (!GeneralOptions::updateServiceAddress().empty())
            logMessage(kRateSource, "Unable to get current rates.");
        return;
    }
    const wxString text = answer.getSize() > 0 ? wxString::FromUTF8(reinterpret_cast<const char*>(answer.getData()), answer.getSize()) : wxString();
    bool isAnswer = false;
    // The answer is parsed once before it is stored, so an error page or a reply without one
    // usable rate does not replace a good file.
    if (text.empty() || spotResults(text, isAnswer).getSize() == 0 || !isAnswer) {
        logMessage(kRateSource, "Unable to get current rates.");
        return;
    }
    wxString error;
    const wxString scrambled = wxEncrypt(text);
    const wxScopedCharBuffer utf8 = scrambled.utf8_str();
    // The length is passed explicitly, so a zero byte in the scrambled text would not cut it
    // short.
    if (!vlxReplaceUserFile(ratesFile(), std::string(utf8.data(), utf8.length()), false, false, kRateSource, error))
        logMessage(wxString(kRateSource) + " (Error)", "Unable to store the rates: " + error);
}

// Replaces the spot rates with those in the file. A missing or unreadable file leaves the current
// rates and date as they are.
void CurrencyManager::loadRates()
{
    const wxString path = ratesFile();
    if (!wxFileName::FileExists(path))
        return;
    // The scrambled text was written as UTF-8; it is read back as such (a
    // guess at the encoding could take its high characters for another one).
    std::string bytes;
    if (!vlxReadFileBytes(path, bytes)) {
        logMessage(wxString(kRateSource) + " (Error)", "Unable to read " + path);
        return;
    }
    // Reverses the steps of updateRates() in the opposite order: decode the UTF-8 first, then
    // unscramble.
    const wxString text = wxDecrypt(wxString::FromUTF8(bytes.data(), bytes.size()));
    bool isAnswer = false;
    Array<rate_info> rates = spotResults(text, isAnswer);
    if (!isAnswer)
        logMessage(kRateSource, "(Error) " + path + " holds no rate answer; every pair converts at 1.");
    wxCriticalSectionLocker lock(m_lock);
    m_spotRates = rates;
    // The request leaves PLY out, so its zero rate to the global currency is added by hand.
    rate_info play;
    play.from = "PLY";
    play.to = m_globalCurrency;
    play.rate = 0.0;
    m_spotRates.append(play);
    const wxDateTime day = parseDay(attribute(text, "date"));
    // Without a valid date the previous one is kept; if there was none, shouldUpdate() goes on
    // asking for new rates.
    if (day.IsValid())
        m_spotDate = day;
}

void CurrencyManager::reload()
{
    updateRates();
    loadRates();
}

// Fetches the rates to the global currency for the days on which the sessions began, skipping
// those already held. Two EUR sessions and one SEK session on one day, with USD as global
// currency, lead to two requested pairs.
void CurrencyManager::downloadHistoricalRates(const Array<ConnectionManager::SessionCurrencyInfo>& sessions)
{
    Array<historical_rate_info> wanted;
    wxString global;
    {
        wxCriticalSectionLocker lock(m_lock);
        global = m_globalCurrency;
        for (int i = 0; i < sessions.getSize(); ++i) {
            const ConnectionManager::SessionCurrencyInfo& s = sessions.access(i);
            const wxString currency = wxString(s.currency).Trim(true).Trim(false);
            // A blank code is no currency: nothing to fetch for it.
            if (currency.empty() || currency == "PLY" || currency == global || !s.date_start.IsValid() ||
                rateExists(s.date_start, currency, global))
                continue;
            historical_rate_info info;
            info.currency = currency;
            info.date = s.date_start;
            wanted.append(info);
        }
    }
    arrayRemoveDuplicates(wanted);
    // With nothing left to ask for, no request is sent.
    if (wanted.getSize() == 0)
        return;
    wxString converts;
    for (int i = 0; i < wanted.getSize(); ++i)
        converts += convertElement(wanted.access(i).currency, global, wanted.access(i).date.Format("%Y-%m-%d"));
    Buffer answer;
    if (!postRateRequest(rateRequest(converts), answer)) {
        if (!GeneralOptions::updateServiceAddress().empty())
            logMessage(kRateSource, "Unable to get current rates.");
        return;
    }
    const wxString text = answer.getSize() > 0 ? wxString::FromUTF8(reinterpret_cast<const char*>(answer.getData()), answer.getSize()) : wxString();
    size_t at = 0;
    wxString body;
    if (!nextBetween(text, at, "<ConversionRates>", "</ConversionRates>", body))
        return;
    // Results are gathered in a local list first, so the lock is held only for the final append
    // and not while parsing.
    Array<rate_info> found;
    at = 0;
    wxString result;
    while (nextBetween(body, at, "<Results>", "</Results>", result)) {
        const wxString from = attribute(result, "from");
        const wxString to = attribute(result, "to");
        size_t r = 0;
        wxString rates;
        if (!nextBetween(result, r, "<Rates>", "</Rates>", rates))
            continue;
        size_t d = 0;
        wxString dateRate;
        // One result can carry several days for its pair; each becomes an entry of its own, and an
        // unusable day is dropped without losing the rest.
        while (nextBetween(rates, d, "<DateRate ", "/>", dateRate)) {
            rate_info info;
            info.from = from;
            info.to = to;
            info.date = parseDay(attribute(dateRate, "date"));
            if (info.date.IsValid() && usableRate(attribute(dateRate, "rate"), info.rate))
                found.append(info);
            else
                logMessage(kRateSource, "Ignoring unusable rate result: " + dateRate);
        }
    }
    wxCriticalSectionLocker lock(m_lock);
    // Entries are added to the earlier ones. A day the service did not answer stays absent, so
    // rateExists() remains false and the next call asks for it again.
    for (int i = 0; i < found.getSize(); ++i)
        m_historicalRates.append(found.access(i));
}
