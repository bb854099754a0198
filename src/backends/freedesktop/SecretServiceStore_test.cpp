#include "backends/freedesktop/SecretServiceStore.h"

#include "backends/freedesktop/GlibCodecs.h"
#include "service/SessionTokenStore.h"

#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orbel {
namespace {

// Each test has a keychain service of its own, so that tests running side by side never share an item.
class SecretServiceStoreTest : public ::testing::Test {
public:
    void TearDown() override { keychain.deleteItems(item); }

    // Runs a program with `input` on its standard input; answers its exit status and merged output.
    static std::pair<int, std::string> run(const std::vector<std::string>& argv, const std::string& input = "") {
        std::vector<const char*> args;
        for (const auto& arg : argv) args.push_back(arg.c_str());
        args.push_back(nullptr);
        GError* error = nullptr;
        GSubprocess* process =
            g_subprocess_newv(args.data(),
                              GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                               G_SUBPROCESS_FLAGS_STDERR_MERGE),
                              &error);
        if (!process) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return {-1, ""};
        }
        GBytes* in = g_bytes_new(input.data(), input.size());
        GBytes* out = nullptr;
        g_subprocess_communicate(process, in, nullptr, &out, nullptr, nullptr);
        gsize size = 0;
        const auto* data = out ? static_cast<const char*>(g_bytes_get_data(out, &size)) : nullptr;
        std::string output(data ? data : "", size);
        const int status = g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process) : -1;
        g_bytes_unref(in);
        if (out) g_bytes_unref(out);
        g_object_unref(process);
        return {status, output};
    }

    // Items as an outside tool sees them: the number found and their secrets.
    std::pair<int, std::string> inspect() const {
        const auto [status, output] = run({"secret-tool", "search", "--all", "--unlock", "service", item.service});
        int count = 0;
        for (std::size_t at = output.find("secret = "); at != std::string::npos;
             at = output.find("secret = ", at + 1)) {
            ++count;
        }
        return {count, output};
    }

    void plant(const std::string& bytes, const std::string& server = kServer) const {
        std::vector<std::string> command{"secret-tool", "store",        "--label=planted", "xdg:schema",
                                         "com.orbel.GenericPassword", "service", item.service, "account",
                                         item.account};
        if (!server.empty()) command.insert(command.end(), {"server", server});
        const auto [status, output] = run(command, bytes);
        ASSERT_EQ(status, 0) << output;
    }

    GlibCodecs codecs;
    SecureItemQuery item{SecureItemClass::genericPassword, "com.orbel.test." + codecs.newUuid(),
                         SessionTokenStore::kTokenItem.account};
    SecretServiceStore keychain;
    static constexpr const char* kServer = "http://127.0.0.1:3003";
    SessionTokenStore tokens{keychain, [] { return std::string(kServer); }, item};
};

TEST_F(SecretServiceStoreTest, SavingTwiceLeavesOneItemHoldingTheSecondToken) {
    tokens.saveSessionToken("first-" + codecs.newUuid());
    const std::string second = "second-" + codecs.newUuid();
    tokens.saveSessionToken(second);
    EXPECT_EQ(tokens.readSessionToken(), second);
    const auto [count, seen] = inspect();
    EXPECT_EQ(count, 1) << seen;
    EXPECT_NE(seen.find("secret = " + second), std::string::npos) << seen;
    EXPECT_NE(seen.find("attribute.account = device-session-token"), std::string::npos) << seen;
    EXPECT_NE(seen.find(std::string("attribute.server = ") + kServer), std::string::npos) << seen;

    tokens.deleteSessionToken();
    EXPECT_FALSE(tokens.readSessionToken());
    EXPECT_EQ(inspect().first, 0);
    tokens.deleteSessionToken();  // deleting nothing is harmless
}

TEST_F(SecretServiceStoreTest, EachServerKeepsItsOwnTokenThroughSignInsAndOutsAtTheOther) {
    std::string current = kServer;
    SessionTokenStore both{keychain, [&current] { return current; }, item};
    both.saveSessionToken("tok-a");
    current = "http://127.0.0.1:4004";
    both.saveSessionToken("tok-b");
    EXPECT_EQ(both.readSessionTokenFor(kServer), "tok-a");
    EXPECT_EQ(both.readSessionToken(), "tok-b");
    EXPECT_EQ(inspect().first, 2);
    both.deleteSessionToken();
    EXPECT_FALSE(both.readSessionToken());
    EXPECT_EQ(both.readSessionTokenFor(kServer), "tok-a");
}

TEST_F(SecretServiceStoreTest, DataThatIsNotATokenReadsAsNone) {
    plant("valid-\xc3\xa9");
    EXPECT_EQ(tokens.readSessionToken(), "valid-\xc3\xa9") << "a planted item must be found for this test to mean much";
    for (const std::string& bytes : {std::string("\xff\xfe"), std::string("tok\xc3"), std::string()}) {
        plant(bytes);
        EXPECT_EQ(keychain.copyMatching(item).data, bytes);
        EXPECT_FALSE(tokens.readSessionToken());
    }
    // An item that does not say which server issued it, as older versions stored it, or one from another server.
    tokens.deleteSessionToken();
    plant("tok-unbound", "");
    EXPECT_EQ(keychain.copyMatching(item).data, "tok-unbound");
    EXPECT_FALSE(tokens.readSessionToken());
    tokens.deleteSessionToken();
    plant("tok-elsewhere", "http://127.0.0.2:3003");
    EXPECT_FALSE(tokens.readSessionToken());
    EXPECT_EQ(tokens.readSessionTokenFor("http://127.0.0.2:3003/"), "tok-elsewhere");
}

// A session bus of the test's own that starts no services; `setup` runs on it before the token probe.
std::pair<int, std::string> probeOnPrivateBus(const std::string& service, const std::string& setup) {
    gchar* dir = g_dir_make_tmp("orbel-bus-XXXXXX", nullptr);
    const std::string folder = dir;
    g_free(dir);
    const std::string config = folder + "/session.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>)";
    const std::string script = "export XDG_DATA_HOME='" + folder + "/data' XDG_RUNTIME_DIR='" + folder +
                               "/run'; mkdir -p \"$XDG_DATA_HOME\"; mkdir -m 700 \"$XDG_RUNTIME_DIR\"; " + setup +
                               "printf tok-nowhere | \"$0\" \"$1\" \"$2\"";
    auto result = SecretServiceStoreTest::run(
        {"dbus-run-session", "--config-file=" + config, "--", "sh", "-c", script, ORBEL_TOKEN_PROBE, service,
         SecretServiceStoreTest::kServer});
    SecretServiceStoreTest::run({"rm", "-rf", folder});
    return result;
}

TEST_F(SecretServiceStoreTest, WithoutAWorkingKeyringTheTokenIsKeptForThisRunOnlyAndTheReasonIsKnown) {
    const struct {
        const char* name;
        std::string setup;
        const char* expected;
    } cases[] = {
        {"no Secret Service", "", "memory unavailable next run none\n"},
        // A keyring made and unlocked with a password, then locked again; nobody answers its unlock prompt.
        {"locked keyring",
         "printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; "
         "for i in $(seq 200); do dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
         "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q true && break; sleep 0.05; done; "
         "dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
         "org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null; ",
         "memory locked next run none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, output] = probeOnPrivateBus(item.service, c.setup);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << output;
        EXPECT_EQ(output.find("tok-nowhere"), std::string::npos) << output;
    }
}

bool folderHolds(const std::string& folder, const std::string& needle) {
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (!dir) return false;
    bool found = false;
    while (const gchar* name = g_dir_read_name(dir)) {
        const std::string path = folder + "/" + name;
        if (g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK)) continue;
        if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
            found = folderHolds(path, needle);
        } else {
            std::ifstream in(path, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            found = content.str().find(needle) != std::string::npos;
        }
        if (found) break;
    }
    g_dir_close(dir);
    return found;
}

TEST_F(SecretServiceStoreTest, TheTokenNeverAppearsInOutputOrInTheUsersFolders) {
    const std::string token = "secret-" + codecs.newUuid();
    const auto [status, output] = run({ORBEL_TOKEN_PROBE, item.service, kServer}, token);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output, "stored\n");
    EXPECT_EQ(tokens.readSessionToken(), token);
    for (const char* folder : {g_get_user_config_dir(), g_get_user_data_dir(), g_get_user_cache_dir()}) {
        EXPECT_FALSE(folderHolds(folder, token)) << folder;
    }
}

}  // namespace
}  // namespace orbel
