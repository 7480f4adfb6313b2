#pragma once

#include "Vantor/ECS/System.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    // The screen-edge marker of a point given in the viewport's normalised
    // device coordinates: for a point outside [-1, 1] x [-1, 1], the position
    // in viewport pixels (origin bottom left) on the border it lies beyond,
    // 30 pixels in from the edge and clamped 30 pixels from the corners, and
    // the angle in degrees that turns the marker toward it (0 bottom, 90
    // right, 180 top, 270 left); true then. False, outputs untouched, for a
    // point inside (edges included) or not finite. The first form uses the
    // viewport record's width and height.
    bool GetEdgeMarker(const vek::Vector2<float>& point, vek::Vector2<float>& position, float& angle);
    bool GetEdgeMarker(const vek::Vector2<float>& point, float width, float height, vek::Vector2<float>& position,
                       float& angle);

    // Shows each off-screen boss (or clone of the second boss) by a marker
    // quad of the material "BossMarker" on the screen's edge. A marker entity
    // is a child of its boss.
    class MarkerSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;
    };
}
