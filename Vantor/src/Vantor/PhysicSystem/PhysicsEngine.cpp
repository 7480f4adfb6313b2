#include "Vantor/PhysicSystem/PhysicsEngine.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"

namespace Vantor::ECS
{
    Scope<PhysicsEngine> g_PhysicsEngine;

    namespace
    {
        vek::Vector2<float> ToPlaneXY(const vek::Vector3<float>& world) { return {world.x, world.y}; }
        vek::Vector3<float> ToWorldXY(const vek::Vector2<float>& plane) { return {plane.x, plane.y, 0.0f}; }
        vek::Vector2<float> ToPlaneXZ(const vek::Vector3<float>& world) { return {world.x, world.z}; }
        vek::Vector3<float> ToWorldXZ(const vek::Vector2<float>& plane) { return {plane.x, 0.0f, plane.y}; }
    }

    ToPlaneFn ToPlane = ToPlaneXZ;
    ToWorldFn ToWorld = ToWorldXZ;

    void PhysicsEngine::SetProjectionPlane()
    {
        if (projectionMode == 0)
        {
            ToPlane = ToPlaneXY;
            ToWorld = ToWorldXY;
        }
        else if (projectionMode == 1)
        {
            ToPlane = ToPlaneXZ;
            ToWorld = ToWorldXZ;
        }
    }

    QuadTree::QuadTree(int32_t level, Rect bounds) : level(level), bounds(bounds) {}

    Rect QuadTree::GetBounds(EntityID entity)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const Transform* transform = components.GetComponent<Transform>(entity);
        if (!transform)
            return Rect{};
        vek::Vector2<float> p = ToPlane(transform->GetGlobalPosition());
        const Collision* collision = components.GetComponent<Collision>(entity);
        if (!collision)
            return Rect{p.x, p.y, 0.0f, 0.0f};

        Rect rect;
        switch (collision->Shape)
        {
        case ShapeID::SID_AABB:
            if (const auto* box = std::get_if<AABBShape>(&collision->Collider))
                rect = Rect{p.x - box->Extents.x, p.y - box->Extents.y, 2.0f * box->Extents.x, 2.0f * box->Extents.y};
            break;
        case ShapeID::SID_CIRCLE:
            if (const auto* circle = std::get_if<CircleShape>(&collision->Collider))
                rect = Rect{p.x - circle->Radius, p.y - circle->Radius, 2.0f * circle->Radius, 2.0f * circle->Radius};
            break;
        case ShapeID::SID_POLYGON:
            if (const auto* polygon = std::get_if<PolygonShape>(&collision->Collider))
            {
                float minX = std::numeric_limits<float>::infinity(), minY = minX;
                float maxX = -minX, maxY = -minX;
                for (const auto& vertex : polygon->Vertices)
                {
                    minX = std::min(minX, vertex.x);
                    maxX = std::max(maxX, vertex.x);
                    minY = std::min(minY, vertex.y);
                    maxY = std::max(maxY, vertex.y);
                }
                if (!polygon->Vertices.empty())
                    rect = Rect{p.x + minX, p.y + minY, maxX - minX, maxY - minY};
            }
            break;
        default:
            break;
        }
        return rect;
    }

    int32_t QuadTree::GetIndex(const Rect& rect) const
    {
        const float vertical = bounds.x + 0.5f * bounds.width;
        const float horizontal = bounds.y + 0.5f * bounds.height;
        const bool lowY = rect.y < horizontal && rect.y + rect.height < horizontal;
        const bool highY = rect.y > horizontal;
        const bool lowX = rect.x < vertical && rect.x + rect.width < vertical;
        const bool highX = rect.x > vertical;

        if (lowX)
            return lowY ? 1 : highY ? 2 : 6;
        if (highX)
            return lowY ? 0 : highY ? 3 : 7;
        return lowY ? 4 : highY ? 5 : -1;
    }

    void QuadTree::Split()
    {
        const float w = bounds.width * 0.5f;
        const float h = bounds.height * 0.5f;
        children[0] = CreateScope<QuadTree>(level + 1, Rect{bounds.x + w, bounds.y, w, h});
        children[1] = CreateScope<QuadTree>(level + 1, Rect{bounds.x, bounds.y, w, h});
        children[2] = CreateScope<QuadTree>(level + 1, Rect{bounds.x, bounds.y + h, w, h});
        children[3] = CreateScope<QuadTree>(level + 1, Rect{bounds.x + w, bounds.y + h, w, h});
    }

    QuadTree* QuadTree::Descend(const Rect& rect)
    {
        QuadTree* node = this;
        while (node->children[0])
        {
            int32_t index = node->GetIndex(rect);
            if (index < 0 || index > 3)
                break;
            node = node->children[index].get();
        }
        return node;
    }

    void QuadTree::Insert(EntityID entity)
    {
        QuadTree* node = Descend(GetBounds(entity));
        node->entities.push_back(entity);
        if (node->entities.size() <= static_cast<size_t>(node->capacity) || node->level >= node->maxLevel)
            return;

        if (!node->children[0])
            node->Split();
        std::vector<EntityID> kept;
        kept.reserve(node->entities.size());
        for (EntityID id : node->entities)
        {
            int32_t index = node->GetIndex(GetBounds(id));
            if (index >= 0 && index <= 3)
                node->children[index]->Insert(id);
            else
                kept.push_back(id);
        }
        node->entities = std::move(kept);
    }

    void QuadTree::Remove(EntityID entity)
    {
        QuadTree* node = Descend(GetBounds(entity));
        auto found = std::find(node->entities.begin(), node->entities.end(), entity);
        if (found != node->entities.end())
            node->entities.erase(found);
    }

    void QuadTree::Clear()
    {
        entities.clear();
        for (auto& child : children)
        {
            if (child)
                child->Clear();
            child.reset();
        }
    }
}
