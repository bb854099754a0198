/*
 * Checks the GLib codecs against the simulated ones and against fixed expected answers. The first
 * test sends the same inputs through both, so a difference in either shows up there. The other two
 * cover GLib alone: escaped hosts in URLs, and the shape and freshness of UUIDs.
 */
#include "backends/freedesktop/GlibCodecs.h"

#include "backends/sim/SimCodecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <vector>

namespace orbel {
namespace {

// The simulated codecs stand in for GLib's in unit tests, so both must answer alike.
TEST(Codecs, GlibAndSimulatedCodecsAgree) {
    GlibCodecs glib;
    SimCodecs sim;
    // A capture's PNG worth of every byte value (encoded in parts), in each length modulo three.
    std::string picture;
    // The unsigned seed wraps at 32 bits, so the bytes are the same in each run. The shift leaves
    // nine bits, of which char keeps the low eight.
    for (std::uint32_t seed = 1; picture.size() < 800000;) picture += char((seed = seed * 1103515245 + 12345) >> 23);
    // The explicit length 8 keeps the leading zero byte and takes in the literal's own terminator.
    // The picture lengths 800000, 799999 and 799998 leave remainders 2, 1 and 0 modulo three, so
    // each padding form is met.
    for (const std::string& bytes : std::vector<std::string>{"", "f", "fo", "foo", "foob",
                                                             std::string("\0\xff\x10 png", 8), picture,
                                                             picture.substr(1), picture.substr(2)}) {
        EXPECT_EQ(glib.base64Encode(bytes), sim.base64Encode(bytes));
        EXPECT_EQ(glib.base64Decode(glib.base64Encode(bytes)), bytes);
        EXPECT_EQ(sim.base64Decode(sim.base64Encode(bytes)), bytes);
    }
    // Appended after a data URL's prefix, every part lands behind the text already there.
    for (const Codecs* codecs : std::vector<const Codecs*>{&glib, &sim}) {
        std::string url = "data:image/png;base64,";
        codecs->appendBase64(url, picture.substr(1));
        EXPECT_EQ(url, "data:image/png;base64," + sim.base64Encode(picture.substr(1)));
    }
    // These are a length that is no multiple of four, padding in the middle (twice), a space, a
    // character outside the alphabet, and data after the padding.
    for (const char* bad : {"abc", "ab=c", "a=bc", "ab c", "Zm9v!A==", "Zg==Zg=="}) {
        EXPECT_FALSE(glib.base64Decode(bad)) << bad;
        EXPECT_FALSE(sim.base64Decode(bad)) << bad;
    }
    for (const char* text : {"clip 1", "a%20b#c", "ünï", "safe-._~"}) {
        EXPECT_EQ(glib.percentEncode(text), sim.percentEncode(text)) << text;
    }
    EXPECT_EQ(glib.percentEncode("a b%#/"), "a%20b%25%23%2F");
    struct Url {
        const char* text;
        bool valid;
    };
    for (const Url u :
         {Url{"http://127.0.0.1:3003/api", true}, Url{"https://orbel.example", true}, Url{"127.0.0.1:3003", false},
          Url{"http://", false}, Url{"http://a b", false}, Url{"", false}}) {
        EXPECT_EQ(glib.isValidUrl(u.text), u.valid) << u.text;
        EXPECT_EQ(sim.isValidUrl(u.text), u.valid) << u.text;
    }
    struct Parts {
        const char* text;
        const char* scheme;
        const char* host;
    };
    // Scheme and host come back in lower case, and the host comes without user info, port or the
    // brackets of an IPv6 address.
    for (const Parts p : {Parts{"HTTP://Orbel.Example:3003/x?y=1", "http", "orbel.example"},
                          Parts{"https://user:pw@host.test/", "https", "host.test"},
                          Parts{"http://[::1]:3003/translate", "http", "::1"}}) {
        for (const Codecs* codecs : std::vector<const Codecs*>{&glib, &sim}) {
            const auto parts = codecs->parseUrl(p.text);
            ASSERT_TRUE(parts) << p.text;
            EXPECT_EQ(parts->scheme, p.scheme) << p.text;
            EXPECT_EQ(parts->host, p.host) << p.text;
        }
    }
}

// GLib decodes escapes in the host; what they decode to must still be a host.
TEST(Codecs, GlibRefusesHostsWhoseEscapesDecodeToSpacesOrControlCharacters) {
    GlibCodecs glib;
    for (const char* text : {"http://exa%20mple/", "HD://%10", "http://a%7Fb:3003/", "http://a%0D%0Ab/"}) {
        EXPECT_FALSE(glib.isValidUrl(text)) << text;
        EXPECT_FALSE(glib.parseUrl(text)) << text;
    }
    // %41%42 decodes to AB, which is then lowered like a host written plainly.
    const auto decoded = glib.parseUrl("http://%41%42.example/");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->host, "ab.example");
}

TEST(Codecs, UuidsAreFreshAndUpperCase) {
    GlibCodecs glib;
    // The fixed 4 is the version of a random UUID, and 8, 9, A or B is its variant digit.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = glib.newUuid();
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_NE(first, glib.newUuid());
}

}  // namespace
}  // namespace orbel
