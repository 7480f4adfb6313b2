/*
 * Fixture::SetUp replaces every global the event path reads with a fresh object and registers the
 * handlers, so each test, and each manually repeated case, starts from the same empty state;
 * TearDown releases them. Scripts added with AddScript append to runs and then may act. Warnings
 * reads back the warn-level log, and a RecordingHandler placed in the manager's Handlers formats
 * each offered event with Describe. AddScript needs SetUp to have run first.
 */
#pragma once

// Shared fixture of the event tests: the process-wide objects the event path
// uses, scripts that record their runs or act on the event manager, and a
// handler that records what the input side sends.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/TestScripts.h"
#include "support/TestSupport.h"

namespace EventTest
{
    using VantorTest::FunctionScript;

    // "entity:node" of each script run, in order.
    using Runs = std::vector<std::string>;

    // One event as the input side sent it, written compactly.
    inline std::string Describe(int32_t type, const Vantor::Event& event)
    {
        using namespace Vantor;
        // The specific classes are tried before the MouseButtonEvent branch, so a class that
        // matches several branches gets its fullest form; anything else is written as type id and
        // name only. For example, a held left button at (14, 893) moved by (4, -3) becomes "17
        // MOUSEBUTTONHELD b0 (14, 893) d(4, -3)".
        if (const auto* key = dynamic_cast<const KeyPressedEvent*>(&event))
            return fmt::format("{} {} {} r{}", type, event.GetName(), static_cast<char>(key->KeyCode), key->RepeatCount);
        if (const auto* key = dynamic_cast<const KeyReleasedEvent*>(&event))
            return fmt::format("{} {} {}", type, event.GetName(), static_cast<char>(key->KeyCode));
        if (const auto* held = dynamic_cast<const MouseButtonHeldEvent*>(&event))
            return fmt::format("{} {} b{} ({}, {}) d({}, {})", type, event.GetName(), held->Button, held->X, held->Y,
                               held->DeltaX, held->DeltaY);
        if (const auto* pressed = dynamic_cast<const MouseButtonPressedEvent*>(&event))
            return fmt::format("{} {} b{} ({}, {}) f{}", type, event.GetName(), pressed->Button, pressed->X,
                               pressed->Y, pressed->Flags);
        if (const auto* mouse = dynamic_cast<const MouseButtonEvent*>(&event))
            return fmt::format("{} {} b{} ({}, {})", type, event.GetName(), mouse->Button, mouse->X, mouse->Y);
        return fmt::format("{} {}", type, event.GetName());
    }

    // Stands in for a real handler and records every event offered to it.
    class RecordingHandler : public Vantor::IEventHandler
    {
    public:
        // Holds a reference to the caller's vector, which must outlive the handler. Each line is
        // prefixed with the stored type id, not the event's own type.
        RecordingHandler(int32_t type, std::vector<std::string>& sent) : m_Type(type), m_Sent(sent) {}
        // Listener calls are ignored and IsEmpty always answers true, so the handler only records
        // dispatches.
        void AddListener(const Vantor::IEventListener&) override {}
        void RemoveListener(uint32_t) override {}
        void Dispatch(const Vantor::Event& event) override { m_Sent.push_back(Describe(m_Type, event)); }
        bool IsEmpty() const override { return true; }

    private:
        int32_t m_Type;
        std::vector<std::string>& m_Sent;
    };

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The manager and its handlers come first, so a derived fixture can replace single
            // handlers afterward.
            Vantor::g_EventManager = Vantor::CreateScope<Vantor::EventManager>();
            Vantor::g_EventManager->RegisterHandlers();
            Vantor::NodeScript::g_NodeScriptManager = Vantor::CreateScope<Vantor::NodeScript::NodeScriptManager>();
            Vantor::System::g_GameStateMachine = Vantor::CreateScope<Vantor::System::GameStateMachine>();
            Vantor::System::g_MouseState = Vantor::CreateScope<Vantor::System::MouseState>();
            Vantor::System::g_ViewportRect = Vantor::CreateScope<Vantor::System::ViewportRect>();
            Vantor::Graphics::g_Camera = Vantor::CreateScope<Vantor::Graphics::Camera>();
            // Cleared last, so Warnings starts empty no matter what earlier tests or this setup
            // logged.
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            Vantor::g_EventManager.reset();
            Vantor::NodeScript::g_NodeScriptManager.reset();
            Vantor::System::g_GameStateMachine.reset();
            Vantor::System::g_MouseState.reset();
            Vantor::System::g_ViewportRect.reset();
            Vantor::Graphics::g_Camera.reset();
        }

        // Registers a script for (entity, node) that records its run and then
        // calls the optional action.
        void AddScript(uint32_t entity, uint64_t node, std::function<void()> action = {})
        {
            // The script records its run before it calls the action, so the run is logged even
            // when the action changes listeners or dispatches again.
            Vantor::NodeScript::g_NodeScriptManager->AddScript(
                entity, node,
                Vantor::CreateScope<FunctionScript>([this, entity, node, action] {
                    runs.push_back(fmt::format("{}:{}", entity, node));
                    if (action)
                        action();
                }));
        }

        // Only warn-level messages, in the order they were logged.
        std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        // Scripts append to it across dispatches; it is cleared only where a test clears it.
        Runs runs;
    };
}
