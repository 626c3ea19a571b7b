/*
 * Tests PeerPolicy against a fake Machine whose answers can be changed per case: who holds the
 * seat, the peer's user namespace, the file the peer runs and the file installed at the client's
 * path. By default the Machine admits. Each case changes one answer, builds a policy for the
 * glidra client (path, group 990, group name) and judges the peer's credentials. It then checks
 * both the verdict and a fragment of its reason. Further tests check that stillActive follows
 * later seat changes, and that the real system facts compare files by identity.
 */
#include "inputd/PeerPolicy.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <optional>
#include <string>

namespace glidra::inputd {
namespace {

constexpr uid_t kUser = 1000;
constexpr gid_t kUsersGroup = 1000;
constexpr gid_t kClientGroup = 990;
constexpr pid_t kPid = 4242;
const FileIdentity kSystemNamespace{4, 4026531837};
const FileIdentity kOwnNamespace{4, 4026532999};
const FileIdentity kInstalled{2049, 1234};
// Shares its first number with kInstalled but not its second, while kOverlayCopy shares the second
// but not the first, so a match on either part alone is refused.
const FileIdentity kReplaced{2049, 1200};
const FileIdentity kOverlayCopy{47, 1234};

AdmittedClient glidraClient() { return {"/usr/bin/glidra", kClientGroup, "glidra-client"}; }

// What the machine says, by default of an admitted start.
struct Machine {
    SeatState seat{kUser, {}};
    std::optional<FileIdentity> userNamespace = kSystemNamespace;
    std::optional<FileIdentity> executable = kInstalled;
    std::optional<FileIdentity> installed = kInstalled;

    PeerFacts facts() const {
        PeerFacts facts;
        // The lambdas capture the Machine by pointer, so a policy sees changes made to it after
        // facts() is called, and the Machine must outlive the policy.
        facts.seat = [this] { return seat; };
        facts.userNamespaceOf = [this](pid_t pid) {
            // Records a test failure if the policy asks about any process other than the peer's.
            EXPECT_EQ(pid, kPid);
            return userNamespace;
        };
        facts.systemUserNamespace = [] { return std::optional<FileIdentity>(kSystemNamespace); };
        facts.executableOf = [this](pid_t pid) {
            EXPECT_EQ(pid, kPid);
            return executable;
        };
        facts.fileAt = [this](const std::string& path) {
            // The policy should look up only the admitted client's own path, never a path taken
            // from the peer.
            EXPECT_EQ(path, "/usr/bin/glidra");
            return installed;
        };
        return facts;
    }
};

TEST(PeerPolicy, AdmitsOnlyTheInstalledProgramStartedWithItsGroupByTheSeatUser) {
    struct Case {
        const char* what;
        PeerCredentials peer;
        void (*change)(Machine&);
        bool accepted;
        // Matched as a substring with find, so the reason may say more around it.
        const char* reasonNames;  // a part of the reason given
    };
    const Case cases[] = {
        {"the installed glidra, set-group-ID, of the seat's user",
         {kPid, kUser, kClientGroup},
         [](Machine&) {},
         true,
         "runs /usr/bin/glidra"},
        // A user namespace with a mount namespace of its own: an overlay
        // puts any file at /usr/bin/glidra, and the kernel leaves the group
        // off as it is not mapped there.
        {"a start inside a user namespace of its own",
         {kPid, kUser, kUsersGroup},
         [](Machine& m) {
             // Both change together: in a user namespace of its own, an overlay can put another
             // file at the path, and the group stays at the user's 1000.
             m.userNamespace = kOwnNamespace;
             m.executable = kOverlayCopy;
         },
         false,
         "user namespace of its own"},
        // The real glidra under a tracer or no_new_privs (the kernel left the
        // group off), or another program that connected and then started it
        // (the group is the one at connect).
        {"a connection made without the group",
         {kPid, kUser, kUsersGroup},
         [](Machine&) {},
         false,
         "not glidra-client (990): it is no set-group-ID start"},
        {"a copy of glidra elsewhere, the same name",
         {kPid, kUser, kClientGroup},
         [](Machine& m) { m.executable = kOverlayCopy; },
         false,
         "runs another file"},
        {"a glidra whose file was replaced since it started",
         {kPid, kUser, kClientGroup},
         [](Machine& m) { m.executable = kReplaced; },
         false,
         "replaced since it started"},
        {"a process whose executable cannot be read",
         {kPid, kUser, kClientGroup},
         [](Machine& m) { m.executable.reset(); },
         false,
         "cannot be read"},
        {"a process whose namespace cannot be read",
         {kPid, kUser, kClientGroup},
         [](Machine& m) { m.userNamespace.reset(); },
         false,
         "user namespace of process 4242 cannot be read"},
        {"no active session on seat0 (greeter, nobody logged in)",
         {kPid, kUser, kClientGroup},
         [](Machine& m) { m.seat = {}; },
         false,
         "no session is active"},
        {"logind cannot be asked",
         {kPid, kUser, kClientGroup},
         [](Machine& m) {
             // No user and a failure text: the reason is expected to carry that text on.
             m.seat = {std::nullopt, "Too many open files"};
         },
         false,
         "logind cannot say who has seat0: Too many open files"},
        {"another user than the seat's (a switched-away session, ssh)",
         {kPid, 1001, kClientGroup},
         [](Machine&) {},
         false,
         "not the user of the active session"},
        {"root connecting while the seat is the user's",
         {kPid, 0, kClientGroup},
         [](Machine&) {},
         false,
         "not the user of the active session"},
        {"a process of a PID namespace the service cannot see",
         {0, kUser, kClientGroup},
         [](Machine&) {},
         false,
         "PID namespace"},
    };
    // A fresh Machine per case keeps one case's change from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine machine;
        c.change(machine);
        const PeerPolicy policy(machine.facts(), glidraClient());
        const PeerVerdict verdict = policy.judge(c.peer);
        // The reason is printed on failure to show which check decided.
        EXPECT_EQ(verdict.accepted, c.accepted) << verdict.reason;
        EXPECT_NE(verdict.reason.find(c.reasonNames), std::string::npos) << verdict.reason;
    }
}

TEST(PeerPolicy, AnAdmittedClientIsServedOnlyWhileItsSessionIsTheActiveOne) {
    Machine machine;
    const PeerPolicy policy(machine.facts(), glidraClient());
    EXPECT_TRUE(policy.stillActive(kUser));
    // The policy was built while user 1000 held the seat; because the facts read the Machine live,
    // handing the seat to 1001 ends service without rebuilding the policy.
    machine.seat = {1001, {}};
    EXPECT_FALSE(policy.stillActive(kUser));
    machine.seat = {};
    EXPECT_FALSE(policy.stillActive(kUser));
    // A failure to read the seat counts as not active, the same as nobody at the seat.
    machine.seat = {std::nullopt, "seat0: Permission denied"};
    EXPECT_FALSE(policy.stillActive(kUser));
}

// The machine's own facts: this process, compared by what the files are and
// not by their names.
TEST(PeerPolicy, TheSystemsFactsIdentifyFilesNotNames) {
    const PeerFacts facts = PeerPolicy::systemFacts();
    const auto self = facts.executableOf(::getpid());
    ASSERT_TRUE(self.has_value());
    // executableOf and fileAt reach the same binary by two routes, so equal identities show that
    // files, not names, are compared.
    EXPECT_EQ(self, facts.fileAt("/proc/self/exe"));
    EXPECT_EQ(facts.userNamespaceOf(::getpid()), facts.systemUserNamespace())
        << "the tests run in the system's user namespace";
    // An empty failure means the seat was read, even if nobody holds it, so tests pass on machines
    // without logind.
    EXPECT_EQ(facts.seat().failure, "") << "a machine without logind, or without seat0, has nobody at the seat";
}

}  // namespace
}  // namespace glidra::inputd
