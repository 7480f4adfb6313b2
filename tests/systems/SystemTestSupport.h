#pragma once

// The systems tests' world: the main world, an event manager whose handlers
// record what the systems send, and a frame state and text renderer standing
// in for the render controller, so nothing needs a GL context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/System.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/TextRenderer.h"

namespace SystemTest
{
    // Every test of the program: fresh engine objects, recording handlers for
    // the type ids 28 to 37, and the stand-ins installed for the test's length.
    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        Vantor::ECS::ComponentManager& Components();
        // A new main-world entity with a Transform and a Meta; destroyed at TearDown.
        Vantor::ECS::EntityID MakeEntity();
        // Hands the test's entities to the system, in id order.
        void Attach(Vantor::ECS::System& system, std::initializer_list<Vantor::ECS::EntityID> entities);
        // The events sent since the last call, as "NAME entity", then forgotten.
        std::vector<std::string> TakeEvents();

        gv::FrameState frame;
        gv::TextRenderer text;
        std::vector<Vantor::ECS::EntityID> made;
    };
}
