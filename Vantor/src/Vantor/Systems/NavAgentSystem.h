#pragma once

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // Moves nav agents over the navigation grid by setting their bodies'
    // velocities: idle agents stop, patrolling agents walk their baked route
    // forth and back, chasing agents follow a fresh path to their target and
    // returning agents a fresh path back to their patrol route or home. Agents
    // without a RigidBody are left alone.
    class NavAgentSystem : public System
    {
    public:
        // Takes every agent's home, sets its state from its waypoints and type
        // and gives the ENEMIES agents the last PLAYER agent (or entity 0) as
        // their target.
        void OnBeginPlay(ComponentManager& components) override;
        // Resets the patrol and path indices and the patrol direction.
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        // Draws the grid and, with the navigation debug flag, every agent's
        // bounds and waypoints.
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;
    };
}
