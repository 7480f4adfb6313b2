#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Vantor/Components/Physic/Collider.h"
#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"

namespace gv
{
    class LineBatch;
}

namespace Vantor::ECS
{
    struct Collision;

    // A rectangle of the physics plane; (x, y) is its corner with the smallest
    // coordinates.
    struct Rect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;

        bool operator==(const Rect&) const = default;
    };

    // A node of the broad-phase quadtree over the physics plane. It stores
    // entity ids by the rectangle it filed each by (by default that of its
    // collider where it stands when inserted, see GetBounds) and returns, for
    // an entity or a rectangle, the ids that may overlap it. Each node owns
    // its four children (all or none), so destroying a node destroys its
    // subtree.
    //
    // Every id sits in exactly one node, the one its filed rectangle leads
    // to: the tree remembers where it put each id and by which rectangle, so
    // Remove finds an entity wherever it sits (also after its transform moved
    // since it was inserted), a split hands every id down by the rectangle it
    // was filed by, never by where it stands now, and Insert of an id the
    // tree already holds moves it instead of adding a second entry. Keeping
    // the filings where the colliders stand is the owner's work (see
    // PhysicsEngine::RefreshTree).
    class QuadTree : public aNonCopyable, public aNonMovable
    {
    public:
        // A root node: capacity 5, maxLevel 7, no ids, no children.
        QuadTree(int32_t level, Rect bounds);

        // The plane rectangle of the entity's collider where it stands: its
        // centre is the entity's current global position plus the collider's
        // offset, as the collision pass and the stop at still boxes place it,
        // and its size that of the extents (or radius), a negative one taken
        // by its absolute value; (0, 0, 0, 0) without a Transform or a
        // Collision, or for a polygon without vertices.
        static Rect GetBounds(EntityID entity);
        // The rectangle of a collider whose centre (the entity's place plus
        // the offset) is plane point p.
        static Rect BoundsAt(const Collision& collision, const vek::Vector2<float>& p);
        // The rectangle that reaches half around centre along each axis, as
        // BoundsAt spans a box or circle.
        static Rect Spanned(const vek::Vector2<float>& centre, const vek::Vector2<float>& half)
        {
            return Rect{centre.x - half.x, centre.y - half.y, 2.0f * half.x, 2.0f * half.y};
        }

        // Classifies a rectangle against the node's two mid-lines (never
        // against the node's own bounds): 0 to 3 the child it fits, 4/5 the
        // low/high y half across the vertical mid-line, 6/7 the low/high x half
        // across the horizontal one, -1 across both. Touching a mid-line counts
        // as crossing it.
        int32_t GetIndex(const Rect& rect) const;
        // Creates the four children; quadrant 0 high x low y, 1 low x low y,
        // 2 low x high y, 3 high x high y.
        void Split();
        // Descends by the rectangle (the first form: the entity's bounds)
        // into the deepest child that holds it whole and appends the id
        // there, filed by that rectangle; a node that then holds more than
        // `capacity` ids below `maxLevel` splits and hands down, in order,
        // the ids whose filed rectangles fit a child.
        void Insert(EntityID entity);
        void Insert(EntityID entity, const Rect& rect);
        // Whether the tree holds the id filed by exactly this rectangle (bit
        // for bit, so that a NaN rectangle filed is found filed): false for
        // an id it does not hold, or one it filed by another rectangle (the
        // entity moved or changed its collider since).
        bool IsFiledAt(EntityID entity, const Rect& rect) const;
        // The rectangle the id was filed by; (0, 0, 0, 0) for an id the tree
        // does not hold. Inline: the tree's readers ask it of every collider.
        Rect FiledBy(EntityID entity) const { return HolderOf(entity) ? m_Top->m_FiledBy[entity] : Rect{}; }
        // Erases the id from the node that holds it; an id the tree does not
        // hold is left alone. Children are never merged back.
        void Remove(EntityID entity);
        // Appends the candidates for the rectangle (the entity form uses the
        // entity's bounds): the ids of the children the rectangle reaches,
        // deepest first, then this node's own. Neither deduplicated nor
        // filtered: the querying entity is among them when the tree holds it.
        std::vector<EntityID>& Retrieve(std::vector<EntityID>& list, EntityID entity) const;
        std::vector<EntityID>& Retrieve(std::vector<EntityID>& list, const Rect& rect) const;
        // Empties this node and destroys its subtree; bounds and level stay.
        void Clear();
        // How many inserts, removals of a held id and clears the whole tree
        // has taken, so that its owner can tell whether anyone else changed
        // it since the owner last did.
        uint64_t Edits() const { return m_Top->m_Edits; }
        // The node that holds the id, null for an id the tree does not hold.
        const QuadTree* HolderOf(EntityID entity) const
        {
            if (entity >= MAX_ENTITIES || m_Top->m_Holders.empty())
                return nullptr;
            return m_Top->m_Holders[entity];
        }
        // The parent node (null for the root) and this node's number among
        // its children (-1 for the root).
        const QuadTree* Parent() const { return m_Parent; }
        int32_t Quadrant() const { return m_Quadrant; }
        // Whether Retrieve (rect) comes down to this node.
        bool IsReachedBy(const Rect& rect) const;
        // Debug outline into the batch: the children first, then this node's
        // rectangle as a box with corners ToWorld(x, y + h) and ToWorld(x + w, y).
        void Draw(gv::LineBatch& lines) const;

        int32_t capacity = 5;
        int32_t maxLevel = 7;
        int32_t level = 0;
        std::vector<EntityID> entities; // in insertion order
        Rect bounds;
        std::array<Scope<QuadTree>, 4> children;

    private:
        QuadTree(int32_t level, Rect bounds, QuadTree* top);

        // The insert procedure from this node, for an id no node holds.
        void InsertFrom(EntityID entity, const Rect& rect);
        // Forgets where the ids of this node and its subtree sit.
        void ForgetHolders();
        QuadTree*& Holder(EntityID entity);

        QuadTree* m_Top; // the root of this tree
        QuadTree* m_Parent = nullptr;
        int32_t m_Quadrant = -1;
        // Where a rectangle must reach for Retrieve to come down to this
        // node: the mid-lines of its ancestors it lies beside, folded into
        // the nearest on each side (infinite for the root).
        struct Reach
        {
            float lowX, highX, lowY, highY;
        };
        Reach m_Reach;
        // Root only: the node holding each entity id, null for none, and the
        // rectangle it was filed by.
        std::vector<QuadTree*> m_Holders;
        std::vector<Rect> m_FiledBy;
        uint64_t m_Edits = 0; // root only
    };
}
