#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Vantor/ECS/Types.h"
#include "Vantor/PhysicSystem/QuadTree.h"

namespace Vantor::ECS
{
    // The pair search of the collision pass. The quadtree hands a collider
    // every id in the nodes its rectangle reaches; most of them lie far from
    // it. This search gives, for a collider, only those of the tree's
    // candidates whose boxes can overlap its box, in the order the tree lists
    // them, so that a pass that tests these finds the same pairs in the same
    // order as one that tests all of the tree's candidates.
    //
    // It keeps, from pass to pass, every collider the tree's owner placed
    // (Place) in a hash grid by its box, and moves one between cells only
    // when its box leaves the cells it covers, so that a step in which the
    // colliders move a little costs a look at each, not a new grid. A
    // collider without a box (one whose tests reach past it, or that is not
    // finite) is a candidate of every collider that reaches its node, and so
    // is every id the tree holds that its owner never placed. The tree is
    // asked at each Find for the node that holds each id it gives, so that
    // an id the tree no longer holds is never given.
    //
    // The owner places each collider whenever it looks at it and says which
    // of the tree's changes were its own (Follow). Before the Finds of a pass
    // it asks NeedsRebuild: a tree that another hand changed, or a grid grown
    // past its measure, is then built anew from the tree and the boxes
    // (Rebuild, Place, Index); then Pair.
    class BroadPhase
    {
    public:
        // The collider of id lies within half of the plane point centre along
        // each axis. The box is widened a little, so that rounding in the
        // collision tests cannot make a pair overlap that the boxes separate.
        void Place(EntityID id, vek::Vector2<float> centre, vek::Vector2<float> half);
        // The id has no box: a candidate wherever its node is reached while
        // the tree holds it, forgotten when the tree does not.
        void PlaceEverywhere(const QuadTree& root, EntityID id);
        // The id is neither placed nor listed any more.
        void Forget(EntityID id);
        // The tree's edits from `before` to its count now were the owner's
        // own, and the ids they filed or removed are placed or forgotten.
        void Follow(const QuadTree& root, uint64_t before);
        // Asks to be built anew, after a change it cannot follow.
        void Invalidate() { m_InStep = false; }
        // Whether it must be built anew before the next Find.
        bool NeedsRebuild(const QuadTree& root) const;
        // Forgets everything, then lists every id the tree holds as placed
        // everywhere; the owner then places the boxes it knows (Place) and
        // calls Index.
        void Rebuild(const QuadTree& root);
        // Sizes the grid by the placed boxes and files them.
        void Index(const QuadTree& root);

        // Finds, in one sweep over the grid, every two boxes that overlap,
        // so that a Find for a collider whose box is as placed reads them
        // from a list of its own, not from the grid: the boxes of a step lie
        // all over the plane, and a look into the grid for each is a look at
        // memory far from the last. Holds until anything is placed anew.
        void Pair();

        // Appends the ids but self that root.Retrieve (treeRect) would list
        // and whose boxes overlap the box of centre and half (widened as in
        // Place), in Retrieve's order. The rectangle must not hold a NaN.
        void Find(const QuadTree& root, EntityID self, vek::Vector2<float> centre, vek::Vector2<float> half,
                  const Rect& treeRect, std::vector<EntityID>& out);

    private:
        struct Box
        {
            float minX, minY, maxX, maxY;
        };
        struct Cells
        {
            int64_t x0, y0, x1, y1;
            bool operator==(const Cells&) const = default;
        };
        enum class Kind : uint8_t
        {
            None,       // never a candidate
            Grid,       // in the cells its box covers
            Large,      // box tested against every query
            Everywhere, // no box: a candidate wherever its node is reached
        };
        struct Entry
        {
            Kind kind = Kind::None;
            uint32_t listed = 0; // place in the list of its kind
            Cells cells{};       // of a Grid entry
        };

        static Box Widen(vek::Vector2<float> centre, vek::Vector2<float> half);
        Cells CellsOf(const Box& box) const;
        int64_t CellOf(float value) const;
        uint32_t BucketOf(int64_t x, int64_t y) const;
        std::vector<EntityID>& ListOf(Kind kind);
        // Takes the id out of its kind's list and its cells, and puts it in
        // those of kind.
        void Unlist(EntityID id);
        void List(EntityID id, Kind kind);
        void FileCells(EntityID id, const Cells& cells);
        void UnfileCells(EntityID id, const Cells& cells);
        void Consider(const QuadTree& root, EntityID id, const Box& box, const Rect& treeRect);
        struct Hit
        {
            EntityID id;
            const QuadTree* node;
            uint32_t place = 0; // in the node's list, once the hits are sorted
        };
        // Whether Retrieve (rect) lists hit a before hit b.
        static bool ListsBefore(const Hit& a, const Hit& b, const Rect& rect);

        std::vector<Entry> m_Entries;
        std::vector<Box> m_Boxes; // by id, of the Grid and Large entries
        std::vector<EntityID> m_Grid;
        std::vector<EntityID> m_Large;
        std::vector<EntityID> m_Everywhere;
        // The hash grid: the ids whose boxes cover a cell are in the bucket
        // of the cell, each once however many of its cells share a bucket.
        // A bucket holds its first ids itself, so that a query mostly reads
        // one small record per cell; the rest go to a list of its own.
        static constexpr uint32_t kHeld = 2;
        struct Bucket
        {
            EntityID held[kHeld];
            uint32_t count = 0; // ids in all
            uint32_t more = 0;  // the list of the ids past the held ones
        };
        template <typename Visit>
        void ForEachIn(const Bucket& bucket, Visit&& visit) const;
        bool Holds(const Bucket& bucket, EntityID id) const;
        void Add(Bucket& bucket, EntityID id);
        bool Take(Bucket& bucket, EntityID id);
        std::vector<Bucket> m_Buckets;
        std::vector<std::vector<EntityID>> m_More;
        std::vector<uint32_t> m_FreeMore; // lists of m_More no bucket uses
        uint32_t m_BucketMask = 0;
        size_t m_Filed = 0; // ids in all buckets together
        float m_CellSize = 1.0f;
        float m_InverseCell = 1.0f;
        size_t m_IndexedFor = 0; // Grid entries when the grid was sized
        bool m_InStep = false;
        uint64_t m_TreeEdits = 0;
        std::vector<Hit> m_Hits;
        std::vector<float> m_Sizes;
        // What Pair found: the ids whose boxes overlap that of id are
        // m_NearIds[m_Near[id].start .. + count), while m_Paired.
        struct Near
        {
            uint32_t start = 0;
            uint32_t count = 0;
        };
        std::vector<Near> m_Near;
        std::vector<EntityID> m_NearIds;
        std::vector<std::pair<EntityID, EntityID>> m_Pairs;
        std::vector<EntityID> m_InBucket;
        bool m_Paired = false;
    };
}
