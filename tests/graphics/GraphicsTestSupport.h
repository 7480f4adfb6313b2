/*
 * Gives DrawArraysIndirectCommand field-by-field equality and a gtest printer. Both live in
 * namespace gv, where argument lookup finds them, so EXPECT_EQ can compare commands and print a
 * failing one as (count, instanceCount, first, baseInstance).
 */
#pragma once

// Comparison and printing of indirect commands for the graphics tests.

#include <ostream>

#include "Platform/OpenGL/Renderer.h"

namespace gv
{
    inline bool operator==(const DrawArraysIndirectCommand& a, const DrawArraysIndirectCommand& b)
    {
        return a.count == b.count && a.instanceCount == b.instanceCount && a.first == b.first &&
               a.baseInstance == b.baseInstance;
    }

    inline void PrintTo(const DrawArraysIndirectCommand& c, std::ostream* out)
    {
        *out << "(" << c.count << ", " << c.instanceCount << ", " << c.first << ", " << c.baseInstance << ")";
    }
}
