// Read access to a loader's state for the tests.
#pragma once

#include <qxi18n/dynalib.h>

#include <string>

class InspectedDynaLib : public CpaDynaLib {
public:
    using CpaDynaLib::CpaDynaLib;
    bool loaded() const { return handle != nullptr; }
    void* rawHandle() const { return handle; }
    const std::string& base() const { return baseName; }
    const std::string& requested() const { return requestedName; }
    const std::string& loadedFrom() const { return loadedName; }
    // The name the loaded fixture library was built as, or "(none)".
    std::string fixture() const
    {
        auto name = reinterpret_cast<const char* (*)()>(GetFunctionAddress("qxFixtureName"));
        return name != nullptr ? name() : "(none)";
    }
};
