#include "Vantor/ECS/EmitterShape.h"

namespace Vantor::ECS
{
    EmitterShapeVariant MakeEmitterShape(EmitterShape shape)
    {
        switch (shape)
        {
        case EmitterShape::BOX:
            return EmitterBox{};
        case EmitterShape::SPHERE:
            return EmitterSphere{};
        case EmitterShape::CONE:
            return EmitterCone{};
        case EmitterShape::CIRCLE:
            return EmitterCircle{};
        case EmitterShape::POINT:
        default:
            return EmitterPoint{};
        }
    }
}
