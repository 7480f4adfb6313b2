#include "Vantor/Components/Physic/Collider.h"

namespace Vantor::ECS
{
    PolygonShape::PolygonShape()
        : Vertices{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}
    {
    }
}
