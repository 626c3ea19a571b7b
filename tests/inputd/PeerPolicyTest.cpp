#include "inputd/PeerPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glidra::inputd {
namespace {

constexpr uid_t kUser = 1000;
constexpr gid_t kUsersGroup = 1000;
constexpr gid_t kClientGroup = 990;
constexpr pid_t kPid = 4242;

AdmittedClient glidraClient() { return {"/usr/bin/glidra", kClientGroup, "glidra-client"}; }

// What the machine says, by default of an admitted start. Nothing of the
// process is read but what the kernel recorded at connect(): the service has
// no power to read more.
struct Machine {
    SeatState seat{kUser, {}};

    PeerFacts facts() const {
        PeerFacts facts;
        facts.seat = [this] { return seat; };
        return facts;
    }
};

TEST(PeerPolicy, AdmitsOnlyTheInstalledProgramStartedWithItsGroupByTheSeatUser) {
    struct Case {
        const char* what;
        PeerCredentials peer;
        void (*change)(Machine&);
        bool accepted;
        const char* reasonNames;  // a part of the reason given
    };
    const Case cases[] = {
        {"the installed glidra, set-group-ID, of the seat's user",
         {kPid, kUser, kClientGroup},
         [](Machine&) {},
         true,
         "started /usr/bin/glidra"},
        // The real glidra under a tracer or no_new_privs, or in a user
        // namespace (where an overlay could put any file at its path): the
        // kernel left the group off. Or another program that connected and
        // then started it: the group is the one at connect.
        {"a connection made without the group",
         {kPid, kUser, kUsersGroup},
         [](Machine&) {},
         false,
         "not glidra-client (990): it is no set-group-ID start"},
        {"no active session on seat0 (greeter, nobody logged in)",
         {kPid, kUser, kClientGroup},
         [](Machine& m) { m.seat = {}; },
         false,
         "no session is active"},
        {"logind cannot be asked",
         {kPid, kUser, kClientGroup},
         [](Machine& m) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine machine;
        c.change(machine);
        const PeerPolicy policy(machine.facts(), glidraClient());
        const PeerVerdict verdict = policy.judge(c.peer);
        EXPECT_EQ(verdict.accepted, c.accepted) << verdict.reason;
        EXPECT_NE(verdict.reason.find(c.reasonNames), std::string::npos) << verdict.reason;
    }
}

TEST(PeerPolicy, AnAdmittedClientIsServedOnlyWhileItsSessionIsTheActiveOne) {
    Machine machine;
    const PeerPolicy policy(machine.facts(), glidraClient());
    EXPECT_TRUE(policy.stillActive(kUser));
    machine.seat = {1001, {}};
    EXPECT_FALSE(policy.stillActive(kUser));
    machine.seat = {};
    EXPECT_FALSE(policy.stillActive(kUser));
    machine.seat = {std::nullopt, "seat0: Permission denied"};
    EXPECT_FALSE(policy.stillActive(kUser));
}

// The machine's own facts: logind answers, or nobody has the seat.
TEST(PeerPolicy, TheSystemsSeatIsAskedOfLogind) {
    const PeerFacts facts = PeerPolicy::systemFacts();
    EXPECT_EQ(facts.seat().failure, "") << "a machine without logind, or without seat0, has nobody at the seat";
}

}  // namespace
}  // namespace glidra::inputd
