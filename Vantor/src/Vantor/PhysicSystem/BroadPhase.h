#pragma once

#include <cstdint>
#include <vector>

#include "Vantor/ECS/Types.h"
#include "Vantor/PhysicSystem/QuadTree.h"

namespace Vantor::ECS
{
    // The pair search of one collision pass. The quadtree hands a collider
    // every id in the nodes its rectangle reaches; most of them lie far from
    // it. This search gives, for a collider, only those of the tree's
    // candidates whose boxes can overlap its box, in the order the tree lists
    // them, so that a pass that tests these finds the same pairs in the same
    // order as one that tests all of the tree's candidates.
    //
    // A pass gathers the tree's ids with their nodes (Gather), says for each
    // how far its collider reaches (SetBox, SetEverywhere, or nothing for an
    // id that is never a second side), files the boxes in a hash grid (Index)
    // and then asks for the candidates of each collider (Find). The boxes are
    // those of the moment of Gather; the caller gathers again after anything
    // may have moved. The working arrays are kept from pass to pass.
    class BroadPhase
    {
    public:
        // Collects every id the tree holds, with its node and its place in
        // the node's list. Every id starts as not filed.
        void Gather(const QuadTree& root);
        size_t Count() const { return m_Slots.size(); }
        EntityID IdAt(size_t slot) const { return m_Slots[slot].id; }
        // The id's collider lies within half of the plane point centre along
        // each axis. The box is widened a little, so that rounding in the
        // collision tests cannot make a pair overlap that the boxes separate.
        void SetBox(size_t slot, vek::Vector2<float> centre, vek::Vector2<float> half);
        // The id is a candidate of every collider its node is reached by.
        void SetEverywhere(size_t slot);
        // Files the boxes; after the last SetBox, before Find.
        void Index();

        // Appends the ids that Retrieve (treeRect) would list and whose boxes
        // overlap the box of centre and half (widened as in SetBox), in
        // Retrieve's order. The rectangle must not hold a NaN.
        void Find(vek::Vector2<float> centre, vek::Vector2<float> half, const Rect& treeRect,
                  std::vector<EntityID>& out);

    private:
        struct Box
        {
            float minX, minY, maxX, maxY;
        };
        // A node as Retrieve sees it: the mid-lines it lies beside, folded
        // into the nearest on each side.
        struct Node
        {
            const QuadTree* tree;
            int32_t parent;   // -1 for the root
            int32_t quadrant; // number among the parent's children
            int32_t depth;
            float lowX, highX, lowY, highY;
        };
        enum class Filed : uint8_t
        {
            None,       // never a candidate
            Grid,       // in the cells its box covers
            Large,      // box tested against every query
            Everywhere, // no box: a candidate wherever its node is reached
        };
        struct Slot
        {
            EntityID id;
            int32_t node;
            uint32_t place; // in the node's list
            Filed filed;
            Box box;
        };

        void Walk(const QuadTree& tree, int32_t parent, int32_t quadrant, int32_t depth, float lowX, float highX,
                  float lowY, float highY);
        static Box Widen(vek::Vector2<float> centre, vek::Vector2<float> half);
        bool IsReached(int32_t node, const Rect& rect) const;
        // Whether Retrieve (rect) lists slot a before slot b.
        bool ListsBefore(const Slot& a, const Slot& b, const Rect& rect) const;
        void Consider(uint32_t slot, const Box& box, const Rect& treeRect);
        int64_t CellOf(float value) const;
        uint32_t Bucket(int64_t x, int64_t y) const;

        std::vector<Node> m_Nodes;
        std::vector<Slot> m_Slots;
        std::vector<uint32_t> m_Large;
        std::vector<uint32_t> m_Everywhere;
        std::vector<uint32_t> m_GridSlots;
        // The hash grid: bucket b holds m_Entries[m_Starts[b] .. m_Starts[b + 1]).
        std::vector<uint32_t> m_Starts;
        std::vector<uint32_t> m_Entries;
        uint32_t m_BucketMask = 0;
        float m_CellSize = 1.0f;
        float m_InverseCell = 1.0f;
        std::vector<uint32_t> m_Hits;
    };
}
