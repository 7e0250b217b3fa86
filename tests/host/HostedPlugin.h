#pragma once

#include <string>
#include <vector>

// What a host should see of one built bundle.
struct ExpectedPlugin
{
    std::string bundle;
    std::string name;
    std::string pluginCode;
    std::string version;
    int parameters;
    std::string registryId; // empty: the plug-in writes no registry row
};
