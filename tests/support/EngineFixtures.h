#pragma once

// The engine's process-wide objects as the test programs and the benchmarks
// set them up without the application: the main world, and per test (or per
// run) the neighbours that the entity pool, a scene or a project talk to.
// Only the engine library is needed, so the benchmarks link this too.

namespace VantorTest
{
    // Makes the main world (Vantor::ECS::g_ECSManager) with the engine's
    // thirty component types and its systems unless it exists already; it is
    // kept for the whole program because its arrays are large. True when this
    // call made it, so that a caller can register a system of its own after
    // the engine's.
    bool MakeMainWorld();

    // How much of the engine a fixture needs; each level holds the one before.
    enum class EngineLevel
    {
        // The entity pool and what removing entities talks to: the event
        // manager with its handlers, the node-script manager, the physics
        // engine with its projection plane and the navigation grid.
        Pool,
        // Loading, resetting and updating a scene: also the audio engine and
        // the particle world as the particle manager builds it, without the
        // material (which needs the renderer's textures).
        Scene,
        // Loading and playing a project: also the sound, animation, prefab,
        // blueprint and variable managers, the camera and the project manager.
        Project,
    };

    // Makes a fresh set of the level's objects (the main world must exist).
    void MakeEngineObjects(EngineLevel level);

    // Drops every object MakeEngineObjects can make, owners of entities
    // before the managers they call while they go; the main world stays.
    void ReleaseEngineObjects();
}
