/*
 * Turns a compiler-mangled type name into readable text with the C++ ABI demangler, and returns
 * the mangled text unchanged when demangling fails.
 */
#include "Vantor/Utilities/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Vantor::Detail
{
    std::string Demangle(const char* mangled)
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                         std::free);
        return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
    }
}
