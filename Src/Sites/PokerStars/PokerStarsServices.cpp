#include "Sites/PokerStars/PokerStarsServices.h"

#include "Log.h"
#include "TextUtil.h"

#include <cstdlib>

namespace pokerstars
{

std::function<void(const wxString&, int)>& importMessageHook()
{
    static std::function<void(const wxString&, int)> hook = [](const wxString& text, int) {
        logMessage("PokerStarsHandHistory", text);
    };
    return hook;
}

void importMessage(const wxString& text, int kind)
{
    importMessageHook()(text, kind);
}

wxString after(const wxString& text, const wxString& mark)
{
    const int at = wxFind(text, mark);
    return at < 0 ? wxString() : text.Mid(at + mark.length());
}

wxString before(const wxString& text, const wxString& mark)
{
    const int at = wxFind(text, mark);
    return at < 0 ? text : text.Left(at);
}

double leadingNumber(const wxString& text)
{
    const std::string bytes = text.utf8_string();
    return std::strtod(bytes.c_str(), nullptr);
}

} // namespace pokerstars
