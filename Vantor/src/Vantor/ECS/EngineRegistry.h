#pragma once

namespace Vantor::ECS
{
    class ECSManager;

    // Fills a new main world: the thirty component types in id order, then the
    // twenty-eight systems in the order they run, then their signatures.
    void RegisterEngineComponentsAndSystems(ECSManager& world);
}
