#include "TestSupport.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/XmlSiteText.h"

#include <string>

// The XML converters' text is read as the UTF-8 feeder's lenient decoder
// reads it, whatever mix of ASCII, UTF-8 and stray bytes it holds.
TEST(XmlSiteText, DecodedReadsAsTheLenientDecoder)
{
    const std::string cases[] = {
        "",
        "Seat 1: Bob ($10)\r\n",
        "\xE2\x82\xAC" "0.05/\xE2\x82\xAC" "0.10",       // euro as UTF-8
        "\x80" "0.05",                                    // euro as Windows-1252
        "J\xC3\xBCrgen\n\xC3\xBC",                        // UTF-8 at the start, middle and end
        "caf\xE9 \xE9\xE9 x\xC3",                         // Latin-1 bytes, a cut sequence last
        "a\xE2\x82" "b\xF0\x9F\x82\xA1" "c\xED\xA0\x80",   // cut sequence, a four-byte one, a surrogate
        "\xC3\xBC\xE2\x82\xAC\x80\xF0\x9F\x82\xA1",      // one run of high bytes, mixed
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(xmlsite::decoded(bytes), vlxDecodeUTF8Lenient(bytes, false, nullptr)) << bytes;
}
