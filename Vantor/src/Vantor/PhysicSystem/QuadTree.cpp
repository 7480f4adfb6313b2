#include "Vantor/PhysicSystem/QuadTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <variant>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/DebugDraw.h"

namespace Vantor::ECS
{
    QuadTree::QuadTree(int32_t level, Rect bounds) : QuadTree(level, bounds, nullptr) {}

    QuadTree::QuadTree(int32_t level, Rect bounds, QuadTree* top)
        : level(level), bounds(bounds), m_Top(top ? top : this)
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        m_Reach = {-kInfinity, kInfinity, -kInfinity, kInfinity};
    }

    Rect QuadTree::GetBounds(EntityID entity)
    {
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const Transform* transform = components.ReadComponent<Transform>(entity);
        const Collision* collision = components.ReadComponent<Collision>(entity);
        if (!transform || !collision)
            return Rect{};
        return BoundsAt(*collision, ToPlane(transform->GetGlobalPosition() + collision->Offset));
    }

    Rect QuadTree::BoundsAt(const Collision& collision, const vek::Vector2<float>& p)
    {
        if (const auto* box = std::get_if<AABBShape>(&collision.Collider))
            return Spanned(p, {std::abs(box->Extents.x), std::abs(box->Extents.y)});
        if (const auto* circle = std::get_if<CircleShape>(&collision.Collider))
            return Spanned(p, {std::abs(circle->Radius), std::abs(circle->Radius)});
        if (const auto* polygon = std::get_if<PolygonShape>(&collision.Collider))
        {
            if (polygon->Vertices.empty())
                return Rect{};
            float minX = std::numeric_limits<float>::infinity(), minY = minX;
            float maxX = -minX, maxY = -minX;
            for (const auto& vertex : polygon->Vertices)
            {
                minX = std::min(minX, vertex.x);
                maxX = std::max(maxX, vertex.x);
                minY = std::min(minY, vertex.y);
                maxY = std::max(maxY, vertex.y);
            }
            return Rect{p.x + minX, p.y + minY, maxX - minX, maxY - minY};
        }
        return Rect{};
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
        const int32_t next = level + 1;
        children[0] = Scope<QuadTree>(new QuadTree(next, Rect{bounds.x + w, bounds.y, w, h}, m_Top));
        children[1] = Scope<QuadTree>(new QuadTree(next, Rect{bounds.x, bounds.y, w, h}, m_Top));
        children[2] = Scope<QuadTree>(new QuadTree(next, Rect{bounds.x, bounds.y + h, w, h}, m_Top));
        children[3] = Scope<QuadTree>(new QuadTree(next, Rect{bounds.x + w, bounds.y + h, w, h}, m_Top));
        // The mid-lines as GetIndex computes them. A rectangle reaches the low
        // side of one when it starts on or below it, the high side when it
        // ends on or above it; a NaN mid-line is crossed by every rectangle,
        // and std::min and std::max keep the first value against a NaN.
        const float vertical = bounds.x + 0.5f * bounds.width;
        const float horizontal = bounds.y + 0.5f * bounds.height;
        for (int32_t q = 0; q < 4; ++q)
        {
            QuadTree& child = *children[q];
            const bool highSideX = q == 0 || q == 3;
            const bool highSideY = q == 2 || q == 3;
            child.m_Parent = this;
            child.m_Quadrant = q;
            child.m_Reach = {highSideX ? std::max(m_Reach.lowX, vertical) : m_Reach.lowX,
                             highSideX ? m_Reach.highX : std::min(m_Reach.highX, vertical),
                             highSideY ? std::max(m_Reach.lowY, horizontal) : m_Reach.lowY,
                             highSideY ? m_Reach.highY : std::min(m_Reach.highY, horizontal)};
        }
    }

    bool QuadTree::IsReachedBy(const Rect& rect) const
    {
        return rect.x <= m_Reach.highX && std::max(rect.x, rect.x + rect.width) >= m_Reach.lowX &&
               rect.y <= m_Reach.highY && std::max(rect.y, rect.y + rect.height) >= m_Reach.lowY;
    }

    QuadTree*& QuadTree::Holder(EntityID entity)
    {
        std::vector<QuadTree*>& holders = m_Top->m_Holders;
        if (holders.empty())
        {
            holders.resize(MAX_ENTITIES, nullptr);
            m_Top->m_FiledBy.resize(MAX_ENTITIES);
        }
        return holders[entity];
    }

    bool QuadTree::IsFiledAt(EntityID entity, const Rect& rect) const
    {
        if (!HolderOf(entity))
            return false;
        const Rect& filed = m_Top->m_FiledBy[entity];
        const auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
        return same(filed.x, rect.x) && same(filed.y, rect.y) && same(filed.width, rect.width) &&
               same(filed.height, rect.height);
    }

    void QuadTree::Insert(EntityID entity)
    {
        Insert(entity, entity < MAX_ENTITIES ? GetBounds(entity) : Rect{});
    }

    void QuadTree::Insert(EntityID entity, const Rect& rect)
    {
        if (entity >= MAX_ENTITIES)
        {
            VANTOR_CORE_WARN("QuadTree::Insert - entity {0} is outside the entity range", entity);
            return;
        }
        // An id the tree already holds (its transform moved outside the
        // physics, or it was inserted twice) leaves its old node first.
        ++m_Top->m_Edits;
        Remove(entity);
        InsertFrom(entity, rect);
    }

    void QuadTree::InsertFrom(EntityID entity, const Rect& rect)
    {
        QuadTree* node = this;
        while (node->children[0])
        {
            const int32_t index = node->GetIndex(rect);
            if (index < 0 || index > 3)
                break;
            node = node->children[index].get();
        }
        node->entities.push_back(entity);
        Holder(entity) = node;
        m_Top->m_FiledBy[entity] = rect;
        // A node split before holds only ids whose filed rectangles cross
        // its mid-lines: its split handed down every other, and an id comes
        // to rest here after it only by crossing them. So only a node that
        // splits now has ids to hand down.
        if (node->entities.size() <= static_cast<size_t>(node->capacity) || node->level >= node->maxLevel ||
            node->children[0])
            return;

        node->Split();
        // Hand down what fits a child; the others keep their order here. The
        // list is taken out first: a child's own split reaches only its ids.
        // Each id goes by the rectangle it was filed by: one whose collider
        // moved since stays filed where the tree put it, in the node that
        // rectangle leads to, until its owner files it again.
        std::vector<EntityID> held = std::move(node->entities);
        node->entities.clear();
        for (EntityID id : held)
        {
            const Rect idRect = m_Top->m_FiledBy[id];
            const int32_t index = node->GetIndex(idRect);
            if (index >= 0 && index <= 3)
                node->children[index]->InsertFrom(id, idRect);
            else
                node->entities.push_back(id);
        }
    }

    void QuadTree::Remove(EntityID entity)
    {
        if (entity >= MAX_ENTITIES || m_Top->m_Holders.empty())
            return;
        QuadTree*& holder = Holder(entity);
        if (!holder)
            return;
        ++m_Top->m_Edits;
        auto& list = holder->entities;
        auto found = std::find(list.begin(), list.end(), entity);
        if (found != list.end())
            list.erase(found);
        holder = nullptr;
    }

    std::vector<EntityID>& QuadTree::Retrieve(std::vector<EntityID>& list, EntityID entity) const
    {
        return Retrieve(list, GetBounds(entity));
    }

    std::vector<EntityID>& QuadTree::Retrieve(std::vector<EntityID>& list, const Rect& rect) const
    {
        if (children[0])
        {
            // The children a rectangle reaches, by its index + 1 in this node.
            struct Reach
            {
                int8_t count;
                int8_t child[4];
            };
            static constexpr Reach kReach[9] = {
                {4, {0, 1, 2, 3}}, // -1: across both mid-lines
                {1, {0}}, {1, {1}}, {1, {2}}, {1, {3}},
                {2, {1, 0}},       // 4: the low y half
                {2, {2, 3}},       // 5: the high y half
                {2, {1, 2}},       // 6: the low x half
                {2, {0, 3}},       // 7: the high x half
            };
            const Reach& reach = kReach[GetIndex(rect) + 1];
            for (int8_t i = 0; i < reach.count; ++i)
                children[reach.child[i]]->Retrieve(list, rect);
        }
        list.insert(list.end(), entities.begin(), entities.end());
        return list;
    }

    void QuadTree::ForgetHolders()
    {
        if (!m_Top->m_Holders.empty())
            for (EntityID id : entities)
                if (id < MAX_ENTITIES && m_Top->m_Holders[id] == this)
                    m_Top->m_Holders[id] = nullptr;
        for (auto& child : children)
            if (child)
                child->ForgetHolders();
    }

    void QuadTree::Clear()
    {
        ++m_Top->m_Edits;
        if (m_Top == this)
            std::fill(m_Holders.begin(), m_Holders.end(), nullptr);
        else
            ForgetHolders();
        entities.clear();
        for (auto& child : children)
        {
            if (child)
                child->Clear();
            child.reset();
        }
    }

    void QuadTree::Draw(gv::LineBatch& lines) const
    {
        for (const auto& child : children)
            if (child)
                child->Draw(lines);
        lines.AddBox({ToGlm(ToWorld({bounds.x, bounds.y + bounds.height})),
                      ToGlm(ToWorld({bounds.x + bounds.width, bounds.y}))},
                     kDebugColour);
    }
}
