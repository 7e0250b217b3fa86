#pragma once

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace veldra::test
{
// Sets a processor's parameter to a plain value through its host-notifying
// setter; a test that names a parameter the processor lacks fails.
template <typename Processor>
void setParameter (Processor& processor, const juce::String& id, float plainValue)
{
    EXPECT_TRUE (setPlainValue (processor.parameters, id, plainValue)) << "no parameter " << id;
}
} // namespace veldra::test
