/*
 * Tests the window registry's keyed registration and its Init and Shutdown passes. Each
 * RecordingWindow appends its calls and its destruction to the shared s_Calls list, which SetUp
 * clears. Comparing that list shows both which windows were visited and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Window/WindowRegistry.h"

namespace
{
    // Records Init, Shutdown and destruction of each window under its label.
    std::vector<std::string> s_Calls;

    class RecordingWindow : public UI::Window
    {
    public:
        // The base class receives a copy of the label before the label is moved into Label,
        // because base classes are constructed before members.
        explicit RecordingWindow(std::string label) : UI::Window(label), Label(std::move(label)) {}
        ~RecordingWindow() override { s_Calls.push_back("~" + Label); }

        void Init() override { s_Calls.push_back("Init " + Label); }
        void Show() override { s_Calls.push_back("Show " + Label); }
        void Shutdown() override { s_Calls.push_back("Shutdown " + Label); }

        std::string Label;
    };

    class WindowRegistryTest : public ::testing::Test
    {
    protected:
        void SetUp() override { s_Calls.clear(); }
    };
}

// When a key is already taken, the first window stays and the new one is only destroyed: it is
// never initialised. Name is the title the first window passed to the base class.
TEST_F(WindowRegistryTest, KeyTakenKeepsTheFirstWindowAndDestroysTheNewOne)
{
    UI::WindowRegistry registry;
    registry.Register("Console", Vantor::CreateScope<RecordingWindow>("first"));
    registry.Register("Console", Vantor::CreateScope<RecordingWindow>("second"));

    ASSERT_EQ(registry.Windows.size(), 1u);
    EXPECT_EQ(registry.Windows.at("Console")->Name, "first");
    EXPECT_EQ(s_Calls, std::vector<std::string>{"~second"});
}

TEST_F(WindowRegistryTest, InitAndShutdownVisitEveryWindowOnceInIterationOrder)
{
    UI::WindowRegistry registry;
    for (const char* key : {"Hierarchy", "Console", "Sound", "AssetManager"})
        registry.Register(key, Vantor::CreateScope<RecordingWindow>(key));

    // The expected order is read from the registry's own map, so the test holds for whatever order
    // the map iterates in, not for the order of registration.
    std::vector<std::string> expectedInit, expectedShutdown;
    for (const auto& [key, window] : registry.Windows)
    {
        expectedInit.push_back("Init " + key);
        expectedShutdown.push_back("Shutdown " + key);
    }

    registry.InitWindows();
    EXPECT_EQ(s_Calls, expectedInit);
    s_Calls.clear();
    registry.ShutdownWindows();
    EXPECT_EQ(s_Calls, expectedShutdown);
}
