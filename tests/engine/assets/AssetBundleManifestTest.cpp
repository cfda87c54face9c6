/*
 * Fills manifests by hand, without any bundle files, and checks that dependency queries list needs
 * before their users and that JSON text restores the same lists.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundleManifest.h"

using namespace Engine;

TEST(AssetBundleManifest, AllDependenciesComeAfterWhatTheyNeedWithoutRepeats) {
    AssetBundleManifest m;
    m.Set("prefabs/model/car", {"assets/sprite/cars", "assets/sprite/common"});
    m.Set("assets/sprite/cars", {"assets/sprite/common", "assets/sprite/paint"});
    m.Set("assets/sprite/paint", {"assets/sprite/common"});
    m.Set("assets/sprite/common", {});
    // Worked depth first: cars needs common, then paint, whose own need is already listed, which
    // gives common, paint, cars; the car's direct link to common adds nothing.
    EXPECT_EQ(
        m.GetAllDependencies("prefabs/model/car"),
        (std::vector<std::string>{"assets/sprite/common", "assets/sprite/paint", "assets/sprite/cars"}));
    EXPECT_EQ(m.GetDirectDependencies("prefabs/model/car").size(), 2u);
    EXPECT_TRUE(m.GetAllDependencies("unknown").empty());
}

TEST(AssetBundleManifest, ACycleIsCutAndNeverListsTheBundleItself) {
    AssetBundleManifest m;
    m.Set("a", {"b"});
    m.Set("b", {"c"});
    m.Set("c", {"a", "b"});
    // From a the walk goes to b, then c; c's links back to a and b are dropped, so c is listed
    // first, then b.
    EXPECT_EQ(m.GetAllDependencies("a"), (std::vector<std::string>{"c", "b"}));
}

TEST(AssetBundleManifest, JsonRoundTripKeepsOrderAndMalformedTextFails) {
    AssetBundleManifest m;
    m.Set("b", {"z", "a"});
    m.Set("a", {});
    std::string err;
    auto back = AssetBundleManifest::Parse(m.ToJson(), err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->GetAllAssetBundles(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(back->GetDirectDependencies("b"), (std::vector<std::string>{"z", "a"}));

    for (const char* bad : {"", "[]", "{\"bundles\": 3}", "{\"bundles\": [{\"deps\": []}]}",
                            "{\"bundles\": [{\"name\": \"a\", \"deps\": [1]}]}"})
        EXPECT_FALSE(AssetBundleManifest::Parse(bad, err)) << bad;
}
