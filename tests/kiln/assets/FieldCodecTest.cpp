/*
 * Checks how JSON values become typed fields and how objects in a tree refer to each other by
 * path. The first two tests pass single values through a helper that returns the codec's error
 * text, where an empty string means the value was accepted. The last test builds a small tree and
 * checks that writing a path and resolving it again are inverse operations.
 */
#include <gtest/gtest.h>

#include "kiln/assets/FieldCodec.h"
#include "kiln/core/World.h"

using namespace kiln;
using nlohmann::json;

namespace {
// The value read is thrown away and the context is left at its defaults, so this suits checks of
// acceptance, not of the result.
template <class T>
std::string ReadError(const json& j) {
    T value{};
    FieldContext ctx;
    return FieldCodec<T>::Read(j, value, ctx);
}
}  // namespace

// Values a designer might plausibly type that must be refused, not coerced.
TEST(FieldCodec, RejectsValuesOfTheWrongShape) {
    EXPECT_NE(ReadError<bool>(1), "");
    EXPECT_NE(ReadError<int>(1.5), "");
    // 5000000000 is above 2147483647, the largest 32-bit int, so narrowing it would silently give
    // another number.
    EXPECT_NE(ReadError<int>(json(5000000000LL)), "");
    EXPECT_NE(ReadError<int>("3"), "");
    EXPECT_NE(ReadError<float>(true), "");
    EXPECT_NE(ReadError<std::string>(3), "");
    EXPECT_NE(ReadError<Vector3>(json({1, 2, 3, 4})), "");
    EXPECT_NE(ReadError<Quaternion>(json({0, 90})), "");
    EXPECT_NE(ReadError<Color>("#12345"), "");
    EXPECT_NE(ReadError<Color>("#GG0000"), "");
    // Common number parsers accept a leading sign, so "+F" could pass as 15 unless the characters
    // themselves are checked as hex digits.
    EXPECT_NE(ReadError<Color>("#+F0000"), "");
    EXPECT_NE(ReadError<Color>(json({1, 0})), "");
    EXPECT_NE(ReadError<std::vector<float>>(1.0), "");
    EXPECT_NE(ReadError<Handle<GameObject>>(3), "");
}

TEST(FieldCodec, AcceptsTheDocumentedForms) {
    EXPECT_EQ(ReadError<float>(2), "") << "an integer is a fine float";
    EXPECT_EQ(ReadError<Color>(json({1, 0, 0})), "");
    EXPECT_EQ(ReadError<Color>("#00ff00"), "");
    // Null is the way to write an empty reference, while a number, as in the test above, is
    // refused.
    EXPECT_EQ(ReadError<Handle<GameObject>>(nullptr), "");
    EXPECT_EQ(ReadError<std::vector<std::vector<int>>>(json({{1}, {2, 3}})), "");
    Color c;
    FieldContext ctx;
    FieldCodec<Color>::Read(json({0.5, 0.25, 1}), c, ctx);
    EXPECT_EQ(c, Color(0.5f, 0.25f, 1, 1)) << "alpha defaults to opaque";
}

TEST(FieldCodec, RelativePathsRoundTripThroughTheTree) {
    World world;
    GameObject* root = world.CreateGameObject("Root");
    GameObject* a = world.CreateGameObject("A", root->transform());
    GameObject* b = world.CreateGameObject("B", a->transform());
    GameObject* c = world.CreateGameObject("C", root->transform());
    GameObject* elsewhere = world.CreateGameObject("Elsewhere");
    // The pairs include each object with itself and go up, down and sideways: 4 x 4 = 16 round
    // trips.
    const GameObject* all[] = {root, a, b, c};
    for (const GameObject* from : all) {
        for (const GameObject* to : all) {
            const std::string path = RelativePath(from, to);
            EXPECT_EQ(ResolveRelativePath(const_cast<GameObject*>(from), path), to)
                << from->name << " -> " << to->name << " via \"" << path << "\"";
        }
    }
    // From B, the first ".." is A and the second is Root, where C is a child.
    EXPECT_EQ(RelativePath(b, c), "../../C");
    EXPECT_EQ(RelativePath(b, elsewhere), "") << "another tree cannot be reached";
    // Root has no parent, so a path that climbs above it resolves to null.
    EXPECT_EQ(ResolveRelativePath(root, ".."), nullptr);
    EXPECT_EQ(ResolveRelativePath(root, "A/Nope"), nullptr);
}
