#include <gtest/gtest.h>

#include "Vantor/Log.h"
#include "support/TestSupport.h"

// Every test program starts with the loggers set up, the capture sink attached
// to the engine logger and assertion stops turned into exceptions.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Vantor::Log::Init();
    auto sink = std::shared_ptr<VantorTest::CaptureSink>(std::shared_ptr<VantorTest::CaptureSink>{}, &VantorTest::Log());
    Vantor::Log::CoreSinks->add_sink(sink);
    VantorTest::ThrowOnStop();
    int result = RUN_ALL_TESTS();
    VantorTest::Log().Sync();
    // A run that failed keeps its scratch folders for a look at what it wrote.
    if (result == 0)
        VantorTest::RemoveTempDirs();
    return result;
}
