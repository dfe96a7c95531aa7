// SPDX-License-Identifier: MIT
// The configuration when memory runs out: a rule table that cannot grow, and
// every single allocation of a whole load refused in turn. Loading must report
// what it reports, drop what it cannot build, and never crash or leak.
//
// This file replaces the global operator new and delete, and so it is a test
// program of its own (tests/CMakeLists.txt): the replacements allocate with
// malloc and refuse an allocation only while a test has planned a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <string>

#include "support/current_net.h"
#include "support/stdout_capture.h"
#include "support/table_allocator.h"
#include "support/temp_dir.h"
#include "Config.h"
#include "Orvek.h"

namespace {

// The allocation failure plan: `allocationsLeft` allocations succeed, the
// next one fails, and with `refuseAll` every one after it fails too.
long allocationsLeft = -1;  // negative: nothing planned
bool refuseAll = false;
bool refusedOne = false;

bool refuseThisAllocation() {
    if (allocationsLeft < 0) return false;
    if (allocationsLeft > 0) {
        --allocationsLeft;
        return false;
    }
    refusedOne = true;
    if (!refuseAll) allocationsLeft = -1;
    return true;
}

}  // namespace

// The whole family of the plain and array forms is replaced, so that every
// new and delete of the program is one of these. None is inlined: where a
// caller sees the malloc inside new (or the free inside delete), the
// compiler takes the pairing of the standard new and delete for a pairing
// of malloc with delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (!refuseThisAllocation())
        if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (refuseThisAllocation()) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

void* refuseEveryBlock(void*, size_t) { return nullptr; }
// Refuses the blocks of the small tables (private nodes, phone rules,
// implication rules) and keeps the network table's 100 slots.
void* refuseSmallBlocks(void* p, size_t size) {
    return size < 100 * sizeof(void*) ? nullptr : std::realloc(p, size);
}
// Every table keeps its first block and cannot grow.
void* refuseGrowth(void* p, size_t size) { return p != nullptr ? nullptr : std::realloc(p, size); }
void* planned(void* p, size_t size) { return refuseThisAllocation() ? nullptr : std::realloc(p, size); }

// Each test in a fresh current directory of its own.
class ConfigMemory : public testing::Test {
protected:
    static void write(const std::string& name, const std::string& text) { writeFile(name, text); }

    TempDir dir{"config-memory"};
    CurrentDirectory inDir{dir.path()};
};

std::string loadPrinting(const char* name, std::unique_ptr<Config>* cfg) {
    return stdoutOf([&] { *cfg = std::make_unique<Config>(name); });
}

TEST_F(ConfigMemory, ANetworkThatCannotBeStoredIsReported) {
    TableAllocator refuse(refuseEveryBlock);
    write("Orvek.cfg",
          "flags CM\n"
          "network 450 8 709\n"
          "legal_pvt 450 12\n"
          "implies CM = XA\n"
          "network 451 - 1\n");
    std::unique_ptr<Config> cfg;
    EXPECT_EQ(loadPrinting("Orvek.cfg", &cfg),
              "***Error 04 -- no memory NetCfg\n***Error 04 -- no memory NetCfg\n***Error 04 -- no memory NetCfg\n");
    EXPECT_EQ(cfg->getNetCfg(450), nullptr);
    EXPECT_EQ(cfg->getNetCfg(451), nullptr);
    EXPECT_EQ(cfg->testImplies(" CM XA "), 1);  // the rule was dropped without a message
    EXPECT_EQ(cfg->testFlag("CM"), 1);
}

TEST_F(ConfigMemory, RulesThatCannotBeStoredAreDropped) {
    TableAllocator refuse(refuseSmallBlocks);
    write("Orvek.cfg",
          "network 450 8 709\n"
          "legal_pvt 450 12 13\n"
          "implies CM = XA\n");
    std::unique_ptr<Config> cfg;
    EXPECT_EQ(loadPrinting("Orvek.cfg", &cfg), "450 -> 8 ^((709))\n");
    const NetCfg* net = cfg->getNetCfg(450);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->testPvt(12), 0);
    EXPECT_EQ(net->testPvt(13), 0);
    EXPECT_EQ(net->testPhone("70912345"), 0);
    EXPECT_EQ(cfg->testImplies(" CM XA "), 1);
}

TEST_F(ConfigMemory, NodesAfterAFailedGrowthAreDropped) {
    TableAllocator refuse(refuseGrowth);
    write("Orvek.cfg", "legal_pvt 450 1 2 3 4 5 6 7 8 9 10 11 12\n");
    std::unique_ptr<Config> cfg;
    EXPECT_EQ(loadPrinting("Orvek.cfg", &cfg), "");
    const NetCfg* net = cfg->getNetCfg(450);
    ASSERT_NE(net, nullptr);
    for (uint16_t node = 1; node <= 12; ++node) {
        SCOPED_TRACE(node);
        EXPECT_EQ(net->testPvt(node), node <= 10 ? 1 : 0);  // room for 10 at the start
    }
}

// Every allocation of a load that uses each statement, refused in turn: once
// alone, once with every allocation after it. Every printed line must be one
// that loading prints anyway, or a report of the memory it lacked.
TEST_F(ConfigMemory, NoAllocationFailureCrashesTheLoad) {
    write("Orvek.cfg",
          "flags CM XA XB\n"
          "implies XA = XB XC XD\n"  // a second pattern longer than a short string
          "network 450 8 709 781\n"
          "legal_pvt 450 12 13\n"
          "include more.cfg\n"
          "include missing.cfg\n"
          "flags MO\n");
    write("more.cfg",
          "network 451 - 1\n"
          "legal_pvt 451 1\n"
          "implies XB = CM\n"
          "include ./more.cfg\n"
          "include Orvek.cfg\n"
          "flags V.\n");
    TableAllocator tables(planned);

    // Loads and tests with `k` allocations allowed (negative: all of them).
    auto run = [](long k, bool all) {
        return stdoutOf([&] {
            refusedOne = false;
            refuseAll = all;
            allocationsLeft = k;
            {
                Config cfg("Orvek.cfg");
                ndlStr pvt{};
                pvt.Number = 12;
                std::snprintf(pvt.Flags, sizeof pvt.Flags, " CM ");
                std::snprintf(pvt.System, sizeof pvt.System, "f12.n450.z2.fidonet.org");
                std::snprintf(pvt.Phone, sizeof pvt.Phone, "70912345");
                CurrentNet current(2, 450);
                cfg.testFlag("CM");
                cfg.testImplies(" XA XB ");
                cfg.testPhone(pvt);
                cfg.testLegalPvt(pvt);
            }
            allocationsLeft = -1;
        });
    };
    auto lines = [](const std::string& text) {
        std::set<std::string> set;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) set.insert(line);
        return set;
    };

    std::set<std::string> allowed = lines(run(-1, false));
    ASSERT_TRUE(allowed.count("451 -> 0 ^((1))"));  // the load reached the included file
    allowed.insert("***Error 04 -- no memory NetCfg");
    allowed.insert("***Error 04 -- no memory strFlag");
    allowed.insert("***Error 01 -- Orvek.cfg");
    allowed.insert("***Error 01 -- more.cfg");

    for (bool all : {false, true}) {
        for (long k = 0;; ++k) {
            SCOPED_TRACE(testing::Message() << (all ? "every allocation from number " : "allocation number ") << k);
            std::string printed = run(k, all);
            if (!refusedOne) break;  // k is past the last allocation
            for (const std::string& line : lines(printed)) EXPECT_TRUE(allowed.count(line)) << line;
        }
    }
}

}  // namespace
