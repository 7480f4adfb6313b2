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
    // The overlap queries refresh the tree, and so tell the search of every
    // collider a script moved, many times between two passes: what they say
    // (When::Later) is only noted, and carried out when a pass brings the
    // search up to date (Update, or a Find), each collider once, where it
    // stands last. Each of the owner's own edits of the tree names the id it
    // filed or removed (Follow), and the owner then says where that collider
    // stands; a debug build stops on one it does not, and takes it as placed
    // everywhere.
    //
    // Before the Finds of a pass the owner asks Update: a tree that another
    // hand changed, or a grid grown past its measure, is then built anew
    // from the tree and the boxes (Rebuild, Place, Index); then Pair.
    class BroadPhase
    {
    public:
        // When what the owner says is carried out: at once (by a pass, whose
        // Finds follow), or when a pass next brings the search up to date.
        enum class When : uint8_t
        {
            Now,
            Later,
        };
        // The collider of id lies within half (not negative) of the plane
        // point centre along each axis. The box is widened a little, so that
        // rounding in the collision tests cannot make a pair overlap that
        // the boxes separate. Inline: the refreshes tell it of every
        // collider they look at.
        void Place(EntityID id, vek::Vector2<float> centre, vek::Vector2<float> half, When when = When::Now)
        {
            // A search in step has an entry for every id below MAX_ENTITIES.
            if (!m_InStep || id >= MAX_ENTITIES)
                return;
            if (when == When::Later)
                return PlaceLater(id, centre, half);
            // Whatever was said before is overtaken.
            m_Entries[id].said = Said::Nothing;
            PlaceBox(id, centre, half);
        }
        // The id has no box: a candidate wherever its node is reached while
        // the tree holds it, forgotten when the tree does not.
        void PlaceEverywhere(const QuadTree& root, EntityID id, When when = When::Now);
        // The id is neither placed nor listed any more.
        void Forget(EntityID id);
        // The tree's edits from `before` to its count now were the owner's
        // own, and filed or removed id, whose place the owner says next.
        void Follow(const QuadTree& root, uint64_t before, EntityID id);
        // Asks to be built anew, after a change it cannot follow.
        void Invalidate() { m_InStep = false; }
        // Carries out what the owner said to be done later, and tells
        // whether the search must be built anew before the next Find: the
        // tree changed by another hand, or the boxes grown past the grid
        // (twice as many or half as many as it was sized for, their measure
        // twice or half what it was sized by, or more entries than buckets).
        bool Update(const QuadTree& root);
        // Forgets everything, then lists every id the tree holds as placed
        // everywhere; the owner then places the boxes it knows (Place) and
        // calls Index.
        void Rebuild(const QuadTree& root);
        // Sizes the grid by the placed boxes and files them.
        void Index(const QuadTree& root);
        // How many boxes it placed anew so far.
        uint64_t Placements() const { return m_Placements; }

        // Finds, in one sweep over the grid, every two boxes that overlap,
        // so that a Find for a collider whose box is as placed reads them
        // from a list of its own, not from the grid: the boxes of a step lie
        // all over the plane, and a look into the grid for each is a look at
        // memory far from the last. Holds until anything is placed anew.
        void Pair();

        // Appends the ids but self that root.Retrieve (treeRect) would list
        // and whose boxes overlap the box of centre and half (widened as in
        // Place), in Retrieve's order, after carrying out what the owner said
        // to be done later (a query of a listener of the pass refreshes the
        // tree). The tree must be as the search followed it, and the
        // rectangle must not hold a NaN.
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
        // What the owner said of an id, to be carried out later.
        enum class Said : uint8_t
        {
            Nothing,
            Owed,       // the tree filed or removed it; its place is to come
            Box,        // at m_SaidAt
            Everywhere,
        };
        struct Entry
        {
            Kind kind = Kind::None;
            Said said = Said::Nothing;
            bool noted = false;  // in m_Said
            uint32_t listed = 0; // place in the list of its kind
            // Of a Grid or Large entry: its collider's larger side (bounded,
            // so that a sum of them stays a number), what the grid's cells
            // are sized by.
            float measure = 0.0f;
            Cells cells{}; // of a Grid entry
        };
        struct Stand
        {
            vek::Vector2<float> centre;
            vek::Vector2<float> half;
        };

        static Box Widen(vek::Vector2<float> centre, vek::Vector2<float> half);
        // Notes what the owner said of id, to be carried out by Settle.
        void Say(EntityID id, Said said);
        void PlaceLater(EntityID id, vek::Vector2<float> centre, vek::Vector2<float> half);
        // Carries out what the owner said to be done later, each id once.
        void Settle(const QuadTree& root);
        // Files the collider of id by its box, or lists it among the large.
        void PlaceBox(EntityID id, vek::Vector2<float> centre, vek::Vector2<float> half);
        void PlaceEverywhereNow(const QuadTree& root, EntityID id);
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
        // Takes id as a hit where the query reaches the node that holds it;
        // the caller has found that its box, if it has one, overlaps the
        // query's.
        void Consider(const QuadTree& root, EntityID id, const Rect& treeRect);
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
        std::vector<Stand> m_SaidAt; // by id, where Said::Box places it
        std::vector<EntityID> m_Said; // the ids noted, each once
        // The sum of the measures of the Grid and Large entries, and their
        // mean when the grid was sized.
        double m_MeasureSum = 0.0;
        double m_IndexedMeasure = 0.0;
        uint64_t m_Placements = 0;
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
