// Compiled into each product's test program: the product's parameter list,
// line by line, against the fixture it shipped with. With
// VELDRA_WRITE_PARAMETER_LISTS set in the environment it writes the fixture
// instead, for a product that adds a parameter on purpose.
#include "ParameterList.h"
#include "PluginFrame.h"

#include <gtest/gtest.h>

namespace parameterlist = veldra::test::parameterlist;

TEST (ParameterList, EveryParameterIsTheOneHostsKnow)
{
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    const auto lines = parameterlist::describe (*processor);
    const juce::String product (veldra::thisProduct.name);

    if (juce::SystemStats::getEnvironmentVariable ("VELDRA_WRITE_PARAMETER_LISTS", {}).isNotEmpty())
    {
        ASSERT_TRUE (parameterlist::writeFixture (product, lines));
    }

    const auto expected = parameterlist::readFixture (product);
    ASSERT_FALSE (expected.isEmpty()) << parameterlist::fixtureFile (product).getFullPathName();
    EXPECT_EQ (lines.size(), expected.size());
    for (int i = 0; i < juce::jmin (lines.size(), expected.size()); ++i)
        EXPECT_EQ (lines[i], expected[i]) << "parameter " << i;
}
