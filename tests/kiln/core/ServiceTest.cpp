// Per-world services: one instance per type and world, found by type without a search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/core/World.h"

using namespace kiln;

namespace {
std::vector<std::string>* g_log = nullptr;

// Each service notes, while it is destroyed, which services its world still offers.
template <int N>
struct Numbered : WorldService {
    explicit Numbered(World& w) : world(w) {}
    ~Numbered() override;
    World& world;
    int value = N;
};
template <int N>
Numbered<N>::~Numbered() {
    std::string seen = std::to_string(N) + " sees";
    if (world.FindService<Numbered<1>>()) seen += " 1";
    if (world.FindService<Numbered<2>>()) seen += " 2";
    if (world.FindService<Numbered<3>>()) seen += " 3";
    if (g_log) g_log->push_back(seen);
}

// Made on first use, and asks for another service from its constructor.
struct NeedsOne : WorldService {
    explicit NeedsOne(World& w) : one(w.GetService<Numbered<1>>()) {}
    Numbered<1>& one;
};
}  // namespace

TEST(WorldServices, EachTypeHasOneInstancePerWorld) {
    World a, b;
    EXPECT_EQ(a.FindService<Numbered<1>>(), nullptr);
    EXPECT_EQ(a.FindService<Numbered<2>>(), nullptr);
    Numbered<2>& a2 = a.GetService<Numbered<2>>();
    EXPECT_EQ(a.FindService<Numbered<1>>(), nullptr);  // asking for one type makes no other
    EXPECT_EQ(a.FindService<Numbered<2>>(), &a2);
    EXPECT_EQ(&a.GetService<Numbered<2>>(), &a2);
    EXPECT_EQ(b.FindService<Numbered<2>>(), nullptr);  // nor one in another world
    Numbered<2>& b2 = b.GetService<Numbered<2>>();
    EXPECT_NE(&b2, &a2);
    EXPECT_EQ(&b2.world, &b);

    NeedsOne& needs = a.GetService<NeedsOne>();
    EXPECT_EQ(a.FindService<Numbered<1>>(), &needs.one);
    EXPECT_EQ(&a.GetService<NeedsOne>(), &needs);
    Numbered<1>& one = a.GetService<Numbered<1>>();
    EXPECT_EQ(&one, &needs.one);
    EXPECT_EQ(one.value, 1);
    EXPECT_EQ(a2.value, 2);
}

// Services go in reverse order of creation; one being destroyed is no longer found, those
// made before it still are.
TEST(WorldServices, DestroyedInReverseOrderAndGoneWhileDestroyed) {
    std::vector<std::string> log;
    g_log = &log;
    {
        World world;
        world.GetService<Numbered<2>>();
        world.GetService<Numbered<3>>();
        world.GetService<Numbered<1>>();
    }
    g_log = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"1 sees 2 3", "3 sees 2", "2 sees"}));
}
