#pragma once

#include <ostream>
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

// Test names and messages show a bundle by its name.
inline void PrintTo (const ExpectedPlugin& p, std::ostream* os)
{
    *os << p.name;
}
