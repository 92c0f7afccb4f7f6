// Address resolution of localhost and numeric hosts (no name service needed),
// compared field by field with getaddrinfo's own list.
#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <cstring>
#include <string>

namespace {

// Checks the address calls by running the same question through the system resolver and through
// the library, then comparing the answers. Successful lookups walk both lists in step, along with
// the native list that the first record holds. Failed lookups must give the system's code and
// leave the caller's result pointer alone. Lists from getaddrinfo go back through freeaddrinfo and
// lists from QxGetAddrInfo through QxFreeAddrInfo, so each test keeps the two apart.
struct Query {
    const char* node;
    const char* service;
    bool withHints;
    int flags;
    int family;
    int socktype;
    int protocol;
};

// The last four columns reach the resolver only where withHints is true; the rows without hints
// keep them zero so that the trace text stays truthful. A null node with AI_PASSIVE asks for the
// wildcard address, and without that flag for the loopback address.
const Query kQueries[] = {
    {"localhost", nullptr, false, 0, 0, 0, 0},
    {"localhost", "8080", true, AI_CANONNAME, AF_UNSPEC, SOCK_STREAM, 0},
    {"127.0.0.1", nullptr, false, 0, 0, 0, 0},
    {"127.0.0.1", "80", true, AI_CANONNAME | AI_NUMERICHOST, AF_INET, 0, 0},
    {"::1", "443", true, AI_NUMERICHOST | AI_NUMERICSERV, AF_INET6, SOCK_DGRAM, 0},
    {"10.1.2.3", "22", true, AI_NUMERICHOST, AF_INET, SOCK_STREAM, IPPROTO_TCP},
    {nullptr, "9000", true, AI_PASSIVE, AF_INET, SOCK_STREAM, 0},
    {nullptr, "9000", true, 0, AF_UNSPEC, 0, 0},
};

std::string describe(const Query& q)
{
    return std::string(q.node != nullptr ? q.node : "(null)") + " " + (q.service != nullptr ? q.service : "(null)") +
           " flags=" + std::to_string(q.flags) + " family=" + std::to_string(q.family);
}

TEST(QxGetAddrInfo, RecordsMatchTheSystemListFieldByField)
{
    for (const Query& q : kQueries) {
        SCOPED_TRACE(describe(q));
        // A null hints record means zeroed hints, not libc's defaults.
        addrinfo systemHints;
        memset(&systemHints, 0, sizeof systemHints);
        qxaddrinfo hints;
        memset(&hints, 0, sizeof hints);
        if (q.withHints) {
            systemHints.ai_flags = hints.ai_flags = q.flags;
            systemHints.ai_family = hints.ai_family = q.family;
            systemHints.ai_socktype = hints.ai_socktype = q.socktype;
            systemHints.ai_protocol = hints.ai_protocol = q.protocol;
            // These two fields are set only in the library's hints, while systemHints keeps them
            // zero. Equal results therefore show that they have no influence on the lookup.
            hints.ai_canonname = const_cast<char*>("ignored");
            hints.ai_addrlen = 99;
        }
        addrinfo* system = nullptr;
        const int systemStatus = getaddrinfo(q.node, q.service, &systemHints, &system);
        qxaddrinfo* records = nullptr;
        const int status = QxGetAddrInfo(q.node, q.service, q.withHints ? &hints : nullptr, &records);
        ASSERT_EQ(status, systemStatus) << gai_strerror(status);
        // An equal failure also passes, since a row may depend on what the host supports. There is
        // then no list to compare or release.
        if (status != 0) {
            continue;
        }
        ASSERT_NE(records, nullptr);
        EXPECT_NE(records->nativeList, nullptr);
        size_t count = 0;
        const addrinfo* s = system;
        const addrinfo* native = records->nativeList;
        // The condition uses || so that lists of different lengths still enter the body, where an
        // ASSERT ends the test before the step expression could follow a null pointer.
        for (const qxaddrinfo* r = records; r != nullptr || s != nullptr; r = r->ai_next, s = s->ai_next) {
            ASSERT_NE(r, nullptr) << "fewer records than system entries";
            ASSERT_NE(s, nullptr) << "more records than system entries";
            ASSERT_NE(native, nullptr);
            ++count;
            EXPECT_EQ(r->ai_flags, s->ai_flags);
            EXPECT_EQ(r->ai_family, s->ai_family);
            EXPECT_EQ(r->ai_socktype, s->ai_socktype);
            EXPECT_EQ(r->ai_protocol, s->ai_protocol);
            EXPECT_EQ(r->ai_addrlen, static_cast<size_t>(s->ai_addrlen));
            // The lengths are compared again with ASSERT because memcmp below must not run when
            // one address is shorter than the other.
            ASSERT_EQ(static_cast<size_t>(s->ai_addrlen), r->ai_addrlen);
            EXPECT_EQ(memcmp(r->ai_addr, s->ai_addr, s->ai_addrlen), 0);
            EXPECT_EQ(r->ai_addr, native->ai_addr) << "the address lives in the system list";
            if (s->ai_canonname == nullptr) {
                EXPECT_EQ(r->ai_canonname, nullptr);
            } else {
                ASSERT_NE(r->ai_canonname, nullptr);
                EXPECT_STREQ(r->ai_canonname, s->ai_canonname);
                EXPECT_NE(r->ai_canonname, native->ai_canonname) << "a copy of its own";
            }
            // Only the head of the list carries nativeList; a second pointer further down would
            // make the owner of the system list ambiguous.
            if (r != records) {
                EXPECT_EQ(r->nativeList, nullptr);
            }
            native = native->ai_next;
        }
        EXPECT_GT(count, 0u);
        // This list came from the test's own getaddrinfo call and is separate from the one behind
        // nativeList, so both releases are needed.
        freeaddrinfo(system);
        QxFreeAddrInfo(records);
    }
}

// Asks for the same numeric address twice, first without AI_CANONNAME and then with it, so the
// flag is the only difference between the two results.
TEST(QxGetAddrInfo, CanonicalNameOnlyWhenRequested)
{
    qxaddrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_INET;
    qxaddrinfo* records = nullptr;
    ASSERT_EQ(QxGetAddrInfo("127.0.0.1", nullptr, &hints, &records), 0);
    for (const qxaddrinfo* r = records; r != nullptr; r = r->ai_next) {
        EXPECT_EQ(r->ai_canonname, nullptr);
    }
    QxFreeAddrInfo(records);

    hints.ai_flags |= AI_CANONNAME;
    ASSERT_EQ(QxGetAddrInfo("127.0.0.1", nullptr, &hints, &records), 0);
    ASSERT_NE(records->ai_canonname, nullptr);
    EXPECT_STREQ(records->ai_canonname, "127.0.0.1");
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(records->ai_addr);
    EXPECT_EQ(address->sin_family, AF_INET);
    EXPECT_EQ(ntohl(address->sin_addr.s_addr), 0x7f000001u);
    QxFreeAddrInfo(records);
}

TEST(QxGetAddrInfo, FailureReturnsTheSystemCodeAndLeavesResultUntouched)
{
    struct Case {
        const char* node;
        const char* service;
        int flags;
        int family;
    };
    // Each row fails for a different reason: a host that is not numeric, a service name where only
    // numbers are allowed, an unknown address family, and neither node nor service.
    const Case cases[] = {
        {"not-a-number", nullptr, AI_NUMERICHOST, AF_UNSPEC},
        {"127.0.0.1", "no-such-service", AI_NUMERICHOST | AI_NUMERICSERV, AF_INET},
        {"127.0.0.1", nullptr, AI_NUMERICHOST, 12345},
        {nullptr, nullptr, 0, AF_UNSPEC},
    };
    for (const Case& c : cases) {
        qxaddrinfo hints;
        memset(&hints, 0, sizeof hints);
        hints.ai_flags = c.flags;
        hints.ai_family = c.family;
        addrinfo systemHints;
        memset(&systemHints, 0, sizeof systemHints);
        systemHints.ai_flags = c.flags;
        systemHints.ai_family = c.family;
        addrinfo* system = nullptr;
        const int expected = getaddrinfo(c.node, c.service, &systemHints, &system);
        // Guards the table itself: a row that the system accepts would prove nothing about
        // failures.
        ASSERT_NE(expected, 0);
        // Only the address of this record matters. Its fields stay unset and are not read, and a
        // pointer still equal to it shows that the result was not written.
        qxaddrinfo sentinel;
        qxaddrinfo* records = &sentinel;
        EXPECT_EQ(QxGetAddrInfo(c.node, c.service, &hints, &records), expected);
        EXPECT_EQ(records, &sentinel);
    }
}

TEST(QxFreeAddrInfo, NullListIsIgnored)
{
    QxFreeAddrInfo(nullptr);
}

// Compares the wrapper with getnameinfo for one loopback address, once fully numeric and once with
// the host looked up by name, whatever name this system gives.
TEST(QxGetNameInfo, IsGetnameinfo)
{
    sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(8080);
    address.sin_addr.s_addr = htonl(0x7f000001);
    const sockaddr* generic = reinterpret_cast<const sockaddr*>(&address);
    for (int flags : {NI_NUMERICHOST | NI_NUMERICSERV, NI_NUMERICSERV}) {
        // The buffers start with the same text, so the string comparisons below stay defined even
        // if both calls fail without writing.
        char host[NI_MAXHOST] = "?";
        char service[NI_MAXSERV] = "?";
        char expectedHost[NI_MAXHOST] = "?";
        char expectedService[NI_MAXSERV] = "?";
        const int expected = getnameinfo(generic, sizeof address, expectedHost, sizeof expectedHost, expectedService,
                                         sizeof expectedService, flags);
        EXPECT_EQ(QxGetNameInfo(generic, sizeof address, host, sizeof host, service, sizeof service, flags), expected);
        EXPECT_STREQ(host, expectedHost);
        EXPECT_STREQ(service, expectedService);
    }
    char tiny[2];
    EXPECT_EQ(QxGetNameInfo(generic, sizeof address, tiny, sizeof tiny, nullptr, 0, NI_NUMERICHOST), EAI_OVERFLOW);
}

}  // namespace
