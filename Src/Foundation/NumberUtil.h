#pragma once

// Numbers and money as display texts, and lenient number reading.
// All are stateless and thread-safe.

#include <wx/string.h>

#include <string>

// x with `decimals` fixed decimals (printf rounding); with separators, up to
// three "," thousands separators. |x| < 0.001 prints as zero.
wxString wxFormatNumber(double x, int decimals, bool separators);
// wxFormatNumber's ASCII appended to a byte text, for texts made as bytes.
void vlxAppendNumber(std::string& into, double x, int decimals, bool separators);
// A count and the word that agrees with it: "1 hand", "0 hands",
// "1,234 hands" (thousands separated).
wxString vlxCountText(long long count, const wxString& singular, const wxString& plural);
// wxFormatNumber with the symbol before the digits ("-$1,234.56").
wxString wxFormatMoney(double x, int decimals, bool separators, const wxString& symbol);
// An amount in whole cents, rounded half away from zero: how a money column
// of two decimals keeps it.
long long vlxCents(double amount);

// An optional "+" or "-" followed by decimal digits only; the empty text
// counts (the wxWidgets notion of a number).
bool vlxIsSignedDigits(const wxString& text);
// Decimal digits only (at least one) whose value fits a signed 64-bit
// integer: a hand or tournament number that the database's bigint columns
// can hold.
bool vlxIsBigintDigits(const wxString& text);

// The integer the text denotes in `base` (a real number is truncated toward
// zero, "," thousands separators are dropped), else defaultValue.
int wxGetAsInt(const wxString& text, int base, int defaultValue);
// The real number the text denotes, moved 1e-10 away from zero, else
// defaultValue (unchanged).
double wxGetAsDouble(const wxString& text, double defaultValue);

// The amount of a text such as "$1,234.50 USD" or "EUR 10" with its currency
// mark removed; 0 when no known mark leads it. No exchange rate is applied.
double convertCurrencyToDollars(const wxString& amount);
// The same of the part of a text that text.Mid(from, count) gives, read in
// place where it is a plain amount (the parsers read every amount of a line
// so).
double convertCurrencyToDollars(const wxString& text, size_t from, size_t count = wxString::npos);
