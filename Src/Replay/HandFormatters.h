// The three hand formatters: plain text for pasting anywhere, forum markup
// for poker forums (bulletin-board tags, cards as smileys or, for an RTF
// copy, as picture tags) and the HTML page of the hand formatter panel; and
// the conversion of a forum text made for RTF into an RTF document.
//
// Each writes every value taken from the hand (site, limit, game, names,
// final hands, cards) in the way its output needs: plain text as it is, the
// forum text with "[" and "]" as "(" and ")" so that a name cannot open or
// close a tag, the HTML page escaped; only the 52 card codes become
// pictures.
//
// The options are read from section "HandFormatting" of the settings each
// time they are needed.
#pragma once

#include "Replay/HandFormatter.h"

// What the formatters share: the seat records, the amounts and the look-ups
// of a player's display text.
class HandFormatterFamily : public HandFormatter
{
public:
    void site(wxString site) override;
    void processActionPostAnte(wxString player, double amount, bool allIn) override;
    void processActionPostSB(wxString player, double amount, bool allIn) override;
    void processActionPostBB(wxString player, double amount, bool allIn) override;
    void processActionPostDB(wxString player, double amount, bool allIn) override;
    void processActionPostStraddle(wxString player, double amount, bool allIn) override;
    void processActionRaise(wxString player, double amount, bool allIn) override;
    void processActionCall(wxString player, double amount, bool allIn) override;
    void processActionBet(wxString player, double amount, bool allIn) override;
    void processActionCheck(wxString player) override;

    // The currency symbol and the amount with 2 decimals and thousands
    // separators.
    wxString fmtCurr(double amount) const;
    // The display text of the player's first seat record; the name (written
    // for this output) when he has none.
    wxString getPlayer(const wxString& name) const;
    wxString fmtBeg(const wxString& name) const;
    wxString fmtEnd(const wxString& name) const;

protected:
    struct player_info
    {
        wxString name;    // as the hand gives it: the key of the look-ups
        wxString display; // written for the player in every later line
        wxString beg;     // written before each line of the player
        wxString end;     // written after each line of the player
        wxString finalHand;
        int shown = 0;
    };

    // A value from the hand as this output writes it.
    virtual wxString value(const wxString& text) const = 0;
    // Ends the heading part before the first posting or action.
    virtual void beforeAction() = 0;
    // The all-in text after an amount.
    virtual wxString fmtAllin(bool allIn) const;
    // One posting, bet, raise or call: name, verb, amount.
    virtual void writeAmount(const wxString& player, const char* verb, double amount, bool allIn);

    // The first seat record of the name, or null.
    player_info* findRecord(const wxString& name);
    const player_info* findRecord(const wxString& name) const;
    // The record a showdown line belongs to: the player's, or the first
    // seat's when the name has none, or null at a hand without seats.
    player_info* showdownRecord(const wxString& name);
    // The equities as " (Pre 46%, Flop 20%, Turn 5%)" after `lead`; empty when
    // they are not known.
    static wxString equityText(const char* lead, double preflop, double flop, double turn);

    wxString m_result;
    wxString m_currency;
    int m_players = 0;
    Array<player_info> m_playerInfo;
    bool m_beforeActions = false;
};

class TextHandFormatter : public HandFormatterFamily
{
public:
    wxString getResult() override;
    void handInfo(wxString gameType, wxString tableType, wxString limit, int players) override;
    void player(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                bool smallBlindPosted) override;
    void processActionStart() override;
    void processActionFold(wxString player) override;
    void cardsDown(wxString cards, wxString player, double pot) override;
    void cardsFlop(wxString cards, double pot, int players) override;
    void cardsTurn(wxString cards, double pot, int players) override;
    void cardsRiver(wxString cards, double pot, int players) override;
    void showDown(wxString player, wxString cards, bool mucked, double preflop, double flop, double turn) override;
    void winner(wxString player, double amount) override;

protected:
    wxString value(const wxString& text) const override { return text; }
    void beforeAction() override;
public:
    // The cards as this output writes them.
    virtual wxString fmtCards(const wxString& cards) const { return value(cards); }

protected:
    // "Pre Flop", "Flop", ... with the pot (and the players in).
    virtual void streetLine(const char* street, const wxString& cards, double pot, int players);
    virtual wxString convertedBy() const;
    // Where a final hand's text begins on a showdown line.
    virtual const char* finalHandLead() const { return " ("; }
    virtual wxString results() const { return m_showdowns + m_winners; }
    // The program's web address on the converted-by line (a setting).
    static wxString webAddress();

    wxString m_showdowns;
    wxString m_winners;
};

class ForumHandFormatter : public TextHandFormatter
{
public:
    // forRtf: the text is made for the RTF conversion (cards as picture tags
    // on a line of their own).
    explicit ForumHandFormatter(bool forRtf) : m_forRtf(forRtf) {}

    void site(wxString site) override;
    void player(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                bool smallBlindPosted) override;
    void processActionFold(wxString player) override;
    void cardsDown(wxString cards, wxString player, double pot) override;
    wxString fmtCards(const wxString& cards) const override;

protected:
    wxString value(const wxString& text) const override;
    void writeAmount(const wxString& player, const char* verb, double amount, bool allIn) override;
    void streetLine(const char* street, const wxString& cards, double pot, int players) override;
    wxString convertedBy() const override;
    const char* finalHandLead() const override { return m_forRtf ? "\n(" : " ("; }
    wxString results() const override;

private:
    const bool m_forRtf;
};

class HtmlHandFormatter : public HandFormatterFamily
{
public:
    // withoutTitle: the HUD program's page, without the bold title line of
    // site, limit and game (the currency of the amounts stays).
    explicit HtmlHandFormatter(bool withoutTitle = false) : m_withoutTitle(withoutTitle) {}

    wxString getResult() override;
    void site(wxString site) override;
    void handInfo(wxString gameType, wxString tableType, wxString limit, int players) override;
    void player(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                bool smallBlindPosted) override;
    void processActionStart() override;
    void processActionFold(wxString player) override;
    void cardsDown(wxString cards, wxString player, double pot) override;
    void cardsFlop(wxString cards, double pot, int players) override;
    void cardsTurn(wxString cards, double pot, int players) override;
    void cardsRiver(wxString cards, double pot, int players) override;
    void showDown(wxString player, wxString cards, bool mucked, double preflop, double flop, double turn) override;
    void winner(wxString player, double amount) override;
    wxString fmtCards(const wxString& cards) const;

protected:
    wxString value(const wxString& text) const override;
    void beforeAction() override;
    wxString fmtAllin(bool) const override { return wxString(); }

private:
    void streetLine(const char* street, const wxString& cards, double pot);
    // "<br>" unless the page ends with a blank line.
    void lineBreak();

    const bool m_withoutTitle;
};

// The file URL of a picture below the program's Data/Images folder, such as
// "Cards/mini_Ah.png"; the program's folder is percent-escaped.
wxString handImageUrl(const wxString& below);

// A forum text made for RTF (ForumHandFormatter(true)) as an RTF document:
// bold, italic and red tags as RTF groups, [card=..] tags of the 52 cards as
// the card pictures of the program's folder, other tags dropped. Text
// outside tags is escaped for RTF (backslash and braces, characters beyond
// ASCII as \u).
std::string forumToRtf(const wxString& forumText);
