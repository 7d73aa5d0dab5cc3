/*
 * Checks how Url splits a text into scheme, host, port and resource, joins the parts again and
 * reports bad input. One table of accepted texts and one of rejected texts drive the parse tests.
 * Later tests change an existing object, so there the order of calls decides which old parts are
 * still in place.
 */
#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "Foundation/Url.h"

namespace {

struct ParseCase
{
    const char* text;
    const char* scheme;
    const char* host;
    unsigned port;
    const char* resourceWithQuery;
    const char* complete;
};

// A rebuilt URL leaves out a port that is the scheme's own default: :80 goes under http but stays
// under https, whose default is 443. A bare h gains http, port 80 and the resource /. A user name
// without a colon is dropped, while u: with an empty password is kept.
const ParseCase parseCases[] = {
    {"https://h/p?a=1", "https", "h", 443, "/p?a=1", "https://h/p?a=1"},
    {"h", "http", "h", 80, "/", "http://h/"},
    {"http://h:8080/x", "http", "h", 8080, "/x", "http://h:8080/x"},
    {"http://h:80/x", "http", "h", 80, "/x", "http://h/x"},
    {"https://h:80/x", "https", "h", 80, "/x", "https://h:80/x"},
    {"HTTPS://Host.example/x", "HTTPS", "Host.example", 443, "/x", "HTTPS://Host.example/x"},
    {"http://u:pw@h/x", "http", "h", 80, "/x", "http://u:pw@h/x"},
    {"http://u:@h/x", "http", "h", 80, "/x", "http://u:@h/x"},
    {"http://justuser@h/x", "http", "h", 80, "/x", "http://h/x"},
    {"http://h/a b", "http", "h", 80, "/a%20b", "http://h/a%20b"},
    {"http://h/p?a=1?b=2", "http", "h", 80, "/p?a=1?b=2", "http://h/p?a=1?b=2"},
    {"http://h/p#frag", "http", "h", 80, "/p#frag", "http://h/p#frag"},
    {"http://h:/x", "http", "h", 0, "/x", "http://h:0/x"},
    {"http://127.0.0.1:8443/a/b~c", "http", "127.0.0.1", 8443, "/a/b~c", "http://127.0.0.1:8443/a/b~c"},
};

TEST(Url, ParsesAndRebuilds)
{
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(c.text);
        Url url(c.text);
        EXPECT_EQ(url.getScheme(), c.scheme);
        EXPECT_EQ(url.getHostName(), c.host);
        EXPECT_EQ(url.getPort(), c.port);
        EXPECT_EQ(url.getResourceWithQuery(), c.resourceWithQuery);
        EXPECT_EQ(url.getCompleteUrl(), c.complete);
    }
}

struct BadCase
{
    const char* text;
    const char* message;
};

// The quoted part shows where the parser cut the text: with no slash after h, ?q=1 counts as part
// of the host name.
const BadCase badCases[] = {
    {"ftp://h/", "Scheme 'ftp' is not a valid Http Scheme"},
    {"://h/", "Scheme '' is not a valid Http Scheme"},
    {"http://h:80a/", "Port '80a' is not a valid port"},
    {"http://h:8:9/", "Port '8:9' is not a valid port"},
    {"http://h_1/", "Host name 'h_1' is not a valid Http host name"},
    {"http://h?q=1", "Host name 'h?q=1' is not a valid Http host name"},
    {"http://h\xc3\xa9/", "Host name 'h\xc3\xa9' is not a valid Http host name"},
    {"http://h/{x}", "Resource '/{x}' is not a valid Http resource"},
    {"http://h/a\tb", "Resource '/a\tb' is not a valid Http resource"},
    {"http://h/a|b", "Resource '/a|b' is not a valid Http resource"},
};

TEST(Url, RejectsInvalidParts)
{
    for (const BadCase& c : badCases) {
        SCOPED_TRACE(c.text);
        try {
            Url url(wxString::FromUTF8(c.text));
            // This records a failure without leaving the loop, so a wrongly accepted row is
            // reported and the next rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(wxString::FromUTF8(e.what()), wxString::FromUTF8(c.message));
        }
    }
}

TEST(Url, FailedParseKeepsPartsStoredBeforeTheFailure)
{
    Url url("https://good:8080/p?q=1");
    // The scheme and host are stored before the resource fails.
    EXPECT_THROW(url.setUrl("http://other/{x}"), Exception);
    EXPECT_EQ(url.getScheme(), "http");
    EXPECT_EQ(url.getHostName(), "other");
    EXPECT_EQ(url.getPort(), 80u);
    // The old path is still there but its query is gone, so the object now mixes new and old
    // parts.
    EXPECT_EQ(url.getResourceWithQuery(), "/p");
    // A bad port is found before anything is stored.
    EXPECT_THROW(url.setUrl("https://third:x/"), Exception);
    EXPECT_EQ(url.getHostName(), "other");
}

// setHostName also takes a port after a colon. Unlike the parse of a whole URL, bad port text
// throws nothing here.
TEST(Url, HostNameWithPortText)
{
    struct Case
    {
        const char* text;
        const char* host;
        unsigned port;
    } cases[] = {
        {"h:1f", "h", 0},     // readable as hexadecimal, not as decimal
        {"h:zz", "h", 1234},  // not a number at all: the port stays
        {"h:443", "h", 443},
        {"h", "h", 1234},
        {"", "", 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Url url("http://start/");
        // Differs from the 80 set by the constructor, so a port left alone can be told from one
        // reset to the default.
        url.setPort(1234);
        url.setHostName(c.text);
        EXPECT_EQ(url.getHostName(), c.host);
        EXPECT_EQ(url.getPort(), c.port);
    }
}

TEST(Url, StaticChecks)
{
    EXPECT_EQ(Url::getDefaultPort("HTTP"), 80u);
    EXPECT_EQ(Url::getDefaultPort("https"), 443u);
    EXPECT_EQ(Url::getDefaultPort("ftp"), 0u);
    EXPECT_TRUE(Url::isValidHostName("user@h-1.example:8080"));
    EXPECT_FALSE(Url::isValidHostName("h/x"));
    EXPECT_TRUE(Url::isValidResource(""));
    // A space passes, as encoding turns it into %20; the tab in badCases does not.
    EXPECT_TRUE(Url::isValidResource("/a b"));
    EXPECT_FALSE(Url::isValidResource("/\x7f"));
    // Leading, doubled and trailing spaces are encoded one by one, with no trimming or merging.
    EXPECT_EQ(Url::encodeResource(" a  b "), "%20a%20%20b%20");
}

} // namespace
