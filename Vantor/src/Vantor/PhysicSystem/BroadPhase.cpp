#include "Vantor/PhysicSystem/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Vantor/Assert.h"

namespace Vantor::ECS
{
    namespace
    {
        // A box that covers more cells than this is tested against every
        // query instead of being filed in each cell.
        constexpr int64_t kMaxCellsPerBox = 64;
        // Cell indices are kept within this, so that counts cannot overflow.
        constexpr float kCellLimit = float(int64_t{1} << 40);
        // The grid is sized anew once the boxes it holds are this many times
        // as many as it was sized for, or this many times fewer.
        constexpr size_t kRegrowth = 2;
        // Below this many boxes the grid's measure hardly matters.
        constexpr size_t kFewBoxes = 64;
        // A box's measure counts no more than this, so that a sum of them
        // over every id stays a number.
        constexpr float kMaxMeasure = 1e12f;

        int64_t Covered(int64_t x0, int64_t y0, int64_t x1, int64_t y1) { return (x1 - x0 + 1) * (y1 - y0 + 1); }

        template <typename Box>
        bool SameBox(const Box& a, const Box& b)
        {
            return std::memcmp(&a, &b, sizeof(Box)) == 0;
        }

        template <typename Box>
        bool Overlap(const Box& a, const Box& b)
        {
            return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
        }
    }

    BroadPhase::Box BroadPhase::Widen(vek::Vector2<float> centre, vek::Vector2<float> half)
    {
        const float margin =
            (std::abs(centre.x) + std::abs(centre.y) + std::abs(half.x) + std::abs(half.y)) * 1e-5f + 1e-6f;
        const float hx = std::abs(half.x) + margin, hy = std::abs(half.y) + margin;
        return {centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy};
    }

    int64_t BroadPhase::CellOf(float value) const
    {
        // The floor, from the cast's truncation toward zero. A rounded product
        // never decreases as the value grows, so that a box that overlaps
        // another covers a cell of the other's.
        const float scaled = std::clamp(value * m_InverseCell, -kCellLimit, kCellLimit);
        const int64_t cell = static_cast<int64_t>(scaled);
        return static_cast<float>(cell) > scaled ? cell - 1 : cell;
    }

    BroadPhase::Cells BroadPhase::CellsOf(const Box& box) const
    {
        return {CellOf(box.minX), CellOf(box.minY), CellOf(box.maxX), CellOf(box.maxY)};
    }

    uint32_t BroadPhase::BucketOf(int64_t x, int64_t y) const
    {
        uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<uint32_t>(h) & m_BucketMask;
    }

    std::vector<EntityID>& BroadPhase::ListOf(Kind kind)
    {
        return kind == Kind::Grid ? m_Grid : kind == Kind::Large ? m_Large : m_Everywhere;
    }

    void BroadPhase::Unlist(EntityID id)
    {
        Entry& entry = m_Entries[id];
        if (entry.kind == Kind::None)
            return;
        m_Paired = false;
        if (entry.kind == Kind::Grid && !m_Buckets.empty())
            UnfileCells(id, entry.cells);
        if (entry.kind == Kind::Grid || entry.kind == Kind::Large)
            m_MeasureSum -= entry.measure;
        // The last of the list takes the id's place.
        std::vector<EntityID>& list = ListOf(entry.kind);
        const EntityID last = list.back();
        list[entry.listed] = last;
        m_Entries[last].listed = entry.listed;
        list.pop_back();
        entry.kind = Kind::None;
    }

    void BroadPhase::List(EntityID id, Kind kind)
    {
        m_Paired = false;
        std::vector<EntityID>& list = ListOf(kind);
        m_Entries[id].kind = kind;
        m_Entries[id].listed = static_cast<uint32_t>(list.size());
        list.push_back(id);
        if (kind == Kind::Grid || kind == Kind::Large)
            m_MeasureSum += m_Entries[id].measure;
    }

    template <typename Visit>
    void BroadPhase::ForEachIn(const Bucket& bucket, Visit&& visit) const
    {
        for (uint32_t i = 0; i < std::min(bucket.count, kHeld); ++i)
            visit(bucket.held[i]);
        if (bucket.count > kHeld)
            for (EntityID id : m_More[bucket.more])
                visit(id);
    }

    bool BroadPhase::Holds(const Bucket& bucket, EntityID id) const
    {
        bool held = false;
        ForEachIn(bucket, [&](EntityID other) { held = held || other == id; });
        return held;
    }

    void BroadPhase::Add(Bucket& bucket, EntityID id)
    {
        if (bucket.count < kHeld)
            bucket.held[bucket.count] = id;
        else
        {
            if (bucket.count == kHeld)
            {
                if (m_FreeMore.empty())
                {
                    m_FreeMore.push_back(static_cast<uint32_t>(m_More.size()));
                    m_More.emplace_back();
                }
                bucket.more = m_FreeMore.back();
                m_FreeMore.pop_back();
            }
            m_More[bucket.more].push_back(id);
        }
        ++bucket.count;
    }

    bool BroadPhase::Take(Bucket& bucket, EntityID id)
    {
        // The last id of the bucket takes the place of the one taken.
        EntityID* place = nullptr;
        for (uint32_t i = 0; i < std::min(bucket.count, kHeld); ++i)
            if (bucket.held[i] == id)
                place = &bucket.held[i];
        if (bucket.count > kHeld)
        {
            std::vector<EntityID>& more = m_More[bucket.more];
            if (!place)
            {
                const auto found = std::find(more.begin(), more.end(), id);
                if (found == more.end())
                    return false;
                place = &*found;
            }
            *place = more.back();
            more.pop_back();
            if (more.empty())
                m_FreeMore.push_back(bucket.more);
        }
        else if (place)
            *place = bucket.held[bucket.count - 1];
        else
            return false;
        --bucket.count;
        return true;
    }

    void BroadPhase::FileCells(EntityID id, const Cells& cells)
    {
        m_Entries[id].cells = cells;
        for (int64_t y = cells.y0; y <= cells.y1; ++y)
            for (int64_t x = cells.x0; x <= cells.x1; ++x)
            {
                Bucket& bucket = m_Buckets[BucketOf(x, y)];
                if (!Holds(bucket, id))
                {
                    Add(bucket, id);
                    ++m_Filed;
                }
            }
    }

    void BroadPhase::UnfileCells(EntityID id, const Cells& cells)
    {
        for (int64_t y = cells.y0; y <= cells.y1; ++y)
            for (int64_t x = cells.x0; x <= cells.x1; ++x)
                if (Take(m_Buckets[BucketOf(x, y)], id))
                    --m_Filed;
    }

    void BroadPhase::Say(EntityID id, Said said)
    {
        // Before the search is built nothing is noted: the build takes every
        // collider from the owner.
        if (!m_InStep || id >= m_Entries.size())
            return;
        Entry& entry = m_Entries[id];
        if (!entry.noted)
            m_Said.push_back(id);
        entry.noted = true;
        entry.said = said;
    }

    void BroadPhase::PlaceLater(EntityID id, vek::Vector2<float> centre, vek::Vector2<float> half)
    {
        Say(id, Said::Box);
        m_SaidAt[id] = {centre, half};
    }

    void BroadPhase::PlaceEverywhere(const QuadTree& root, EntityID id, When when)
    {
        if (!m_InStep || id >= m_Entries.size())
            return;
        if (when == When::Later)
            return Say(id, Said::Everywhere);
        m_Entries[id].said = Said::Nothing;
        PlaceEverywhereNow(root, id);
    }

    void BroadPhase::Forget(EntityID id)
    {
        if (!m_InStep || id >= m_Entries.size())
            return;
        m_Entries[id].said = Said::Nothing;
        Unlist(id);
    }

    void BroadPhase::Follow(const QuadTree& root, uint64_t before, EntityID id)
    {
        if (!m_InStep || m_TreeEdits != before)
            return;
        m_TreeEdits = root.Edits();
#ifndef NDEBUG
        // The place the owner owes is looked for when the search is next
        // brought up to date: a debug build stops where it is missing.
        Say(id, Said::Owed);
#else
        (void)id;
#endif
    }

    void BroadPhase::PlaceEverywhereNow(const QuadTree& root, EntityID id)
    {
        if (!root.HolderOf(id))
            Unlist(id);
        else if (m_Entries[id].kind != Kind::Everywhere)
        {
            Unlist(id);
            List(id, Kind::Everywhere);
        }
    }

    void BroadPhase::PlaceBox(EntityID id, vek::Vector2<float> centre, vek::Vector2<float> half)
    {
        const Box box = Widen(centre, half);
        Entry& entry = m_Entries[id];
        const bool boxed = entry.kind == Kind::Grid || entry.kind == Kind::Large;
        if (boxed && SameBox(m_Boxes[id], box))
            return;
        ++m_Placements;
        m_Paired = false;
        // The measure changes with the collider's size alone, not as it moves.
        const float measure = std::min(2.0f * std::max(half.x, half.y), kMaxMeasure);
        if (m_Buckets.empty())
        {
            // Building: Index files it.
            Unlist(id);
            m_Boxes[id] = box;
            entry.measure = measure;
            List(id, Kind::Grid);
            return;
        }
        const Cells cells = CellsOf(box);
        const bool large = Covered(cells.x0, cells.y0, cells.x1, cells.y1) > kMaxCellsPerBox;
        if ((entry.kind == Kind::Grid && !large && cells == entry.cells) || (entry.kind == Kind::Large && large))
        {
            m_Boxes[id] = box;
            if (measure != entry.measure)
            {
                m_MeasureSum += double(measure) - entry.measure;
                entry.measure = measure;
            }
            return;
        }
        Unlist(id);
        m_Boxes[id] = box;
        entry.measure = measure;
        List(id, large ? Kind::Large : Kind::Grid);
        if (!large)
            FileCells(id, cells);
    }

    void BroadPhase::Settle(const QuadTree& root)
    {
        for (EntityID id : m_Said)
        {
            Entry& entry = m_Entries[id];
            const Said said = entry.said;
            entry.said = Said::Nothing;
            entry.noted = false;
            switch (said)
            {
            case Said::Box:
                PlaceBox(id, m_SaidAt[id].centre, m_SaidAt[id].half);
                break;
            case Said::Owed:
                // The owner filed or removed the id and did not say where it
                // stands: it is a candidate wherever its node is reached,
                // which is never wrong, only slower.
                VANTOR_ASSERT(false, "BroadPhase - the tree's owner filed or removed {0} and did not say where it stands", id);
                [[fallthrough]];
            case Said::Everywhere:
                PlaceEverywhereNow(root, id);
                break;
            case Said::Nothing:
                break;
            }
        }
        m_Said.clear();
    }

    bool BroadPhase::Update(const QuadTree& root)
    {
        if (!m_InStep || m_Buckets.empty() || m_TreeEdits != root.Edits())
            return true;
        Settle(root);
        const size_t boxes = m_Grid.size() + m_Large.size();
        if (boxes > kRegrowth * m_IndexedFor + kFewBoxes || boxes * kRegrowth + kFewBoxes < m_IndexedFor ||
            m_Filed > m_Buckets.size())
            return true;
        // The boxes grew or shrank past the cells: grown, each is filed in
        // many cells or tested by every query as a large one; shrunk, a cell
        // holds many that lie apart.
        if (boxes < kFewBoxes)
            return false;
        const double measure = m_MeasureSum / static_cast<double>(boxes);
        return measure > kRegrowth * m_IndexedMeasure || measure * kRegrowth < m_IndexedMeasure;
    }

    void BroadPhase::Rebuild(const QuadTree& root)
    {
        if (m_Entries.empty())
        {
            m_Entries.resize(MAX_ENTITIES);
            m_Boxes.resize(MAX_ENTITIES);
            m_SaidAt.resize(MAX_ENTITIES);
            m_Near.resize(MAX_ENTITIES);
        }
        for (EntityID id : m_Said)
        {
            m_Entries[id].said = Said::Nothing;
            m_Entries[id].noted = false;
        }
        m_Said.clear();
        for (std::vector<EntityID>* list : {&m_Grid, &m_Large, &m_Everywhere})
        {
            for (EntityID id : *list)
                m_Entries[id].kind = Kind::None;
            list->clear();
        }
        m_Buckets.clear();
        m_More.clear();
        m_FreeMore.clear();
        m_Filed = 0;
        m_MeasureSum = 0.0;
        m_InStep = true;
        // Every id the tree holds, the whole tree in one walk.
        std::vector<const QuadTree*> nodes{&root};
        while (!nodes.empty())
        {
            const QuadTree* node = nodes.back();
            nodes.pop_back();
            for (EntityID id : node->entities)
                if (id < m_Entries.size() && m_Entries[id].kind == Kind::None)
                    List(id, Kind::Everywhere);
            for (const auto& child : node->children)
                if (child)
                    nodes.push_back(child.get());
        }
    }

    void BroadPhase::Index(const QuadTree& root)
    {
        // The cell size: four times the median box size, so that a typical
        // box covers one or two cells, and a query of its size reads as few.
        m_Sizes.clear();
        for (EntityID id : m_Grid)
        {
            const Box& b = m_Boxes[id];
            m_Sizes.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
        }
        float cell = 1.0f;
        if (!m_Sizes.empty())
        {
            auto middle = m_Sizes.begin() + static_cast<std::ptrdiff_t>(m_Sizes.size() / 2);
            std::nth_element(m_Sizes.begin(), middle, m_Sizes.end());
            cell = 4.0f * *middle;
        }
        m_CellSize = std::isfinite(cell) && cell > 1e-6f ? cell : 1.0f;
        m_InverseCell = 1.0f / m_CellSize;

        // Room for the entries of the boxes of now twice over; the grid is
        // sized anew before it holds more entries than buckets.
        int64_t entries = 0;
        for (EntityID id : m_Grid)
        {
            const Cells cells = CellsOf(m_Boxes[id]);
            entries += std::min(Covered(cells.x0, cells.y0, cells.x1, cells.y1), kMaxCellsPerBox + 1);
        }
        uint32_t buckets = 16;
        while (buckets < 2 * entries)
            buckets *= 2;
        m_BucketMask = buckets - 1;
        m_Buckets.assign(buckets, {});
        m_More.clear();
        m_FreeMore.clear();
        m_Filed = 0;

        // Files every box, or moves it to the large ones, and sums their
        // measures afresh.
        std::vector<EntityID> grid;
        grid.swap(m_Grid);
        m_MeasureSum = 0.0;
        for (EntityID id : grid)
        {
            m_Entries[id].kind = Kind::None;
            const Cells cells = CellsOf(m_Boxes[id]);
            if (Covered(cells.x0, cells.y0, cells.x1, cells.y1) > kMaxCellsPerBox)
                List(id, Kind::Large);
            else
            {
                List(id, Kind::Grid);
                FileCells(id, cells);
            }
        }
        m_IndexedFor = m_Grid.size() + m_Large.size();
        m_IndexedMeasure = m_IndexedFor ? m_MeasureSum / static_cast<double>(m_IndexedFor) : 0.0;
        m_TreeEdits = root.Edits();
    }

    void BroadPhase::Consider(const QuadTree& root, EntityID id, const Rect& treeRect)
    {
        const QuadTree* node = root.HolderOf(id);
        if (node && node->IsReachedBy(treeRect))
            m_Hits.push_back({id, node});
    }

    void BroadPhase::Pair()
    {
        if (m_Paired || !m_InStep || m_Buckets.empty())
            return;
        // Two boxes that overlap share at least the first cell of the
        // overlap's, and are taken in its bucket alone.
        m_Pairs.clear();
        for (uint32_t b = 0; b < m_Buckets.size(); ++b)
        {
            const Bucket& bucket = m_Buckets[b];
            if (bucket.count < 2)
                continue;
            m_InBucket.clear();
            ForEachIn(bucket, [this](EntityID id) { m_InBucket.push_back(id); });
            for (size_t i = 0; i < m_InBucket.size(); ++i)
            {
                const EntityID a = m_InBucket[i];
                const Box& boxA = m_Boxes[a];
                const Cells& cellsA = m_Entries[a].cells;
                for (size_t j = i + 1; j < m_InBucket.size(); ++j)
                {
                    const EntityID c = m_InBucket[j];
                    if (!Overlap(boxA, m_Boxes[c]))
                        continue;
                    const Cells& cellsC = m_Entries[c].cells;
                    if (BucketOf(std::max(cellsA.x0, cellsC.x0), std::max(cellsA.y0, cellsC.y0)) == b)
                        m_Pairs.push_back({a, c});
                }
            }
        }
        // Each box's list, by a count of its pairs.
        for (EntityID id : m_Grid)
            m_Near[id] = {};
        for (const auto& [a, c] : m_Pairs)
        {
            ++m_Near[a].count;
            ++m_Near[c].count;
        }
        uint32_t start = 0;
        for (EntityID id : m_Grid)
        {
            m_Near[id].start = start;
            start += m_Near[id].count;
            m_Near[id].count = 0;
        }
        m_NearIds.resize(start);
        for (const auto& [a, c] : m_Pairs)
        {
            m_NearIds[m_Near[a].start + m_Near[a].count++] = c;
            m_NearIds[m_Near[c].start + m_Near[c].count++] = a;
        }
        m_Paired = true;
    }

    bool BroadPhase::ListsBefore(const Hit& a, const Hit& b, const Rect& rect)
    {
        const QuadTree* na = a.node;
        const QuadTree* nb = b.node;
        if (na == nb)
            return a.place < b.place;
        // Retrieve lists a node's subtree before the node's own ids, and
        // children in ascending number, except that a rectangle in the low y
        // half across the vertical mid-line (index 4) goes to child 1 before 0.
        int32_t qa = -1, qb = -1;
        while (na->level > nb->level)
        {
            qa = na->Quadrant();
            na = na->Parent();
            if (na == nb)
                return true;
        }
        while (nb->level > na->level)
        {
            qb = nb->Quadrant();
            nb = nb->Parent();
            if (nb == na)
                return false;
        }
        while (na != nb)
        {
            qa = na->Quadrant();
            na = na->Parent();
            qb = nb->Quadrant();
            nb = nb->Parent();
        }
        if (qa + qb == 1 && na->GetIndex(rect) == 4)
            return qa == 1;
        return qa < qb;
    }

    void BroadPhase::Find(const QuadTree& root, EntityID self, vek::Vector2<float> centre, vek::Vector2<float> half,
                          const Rect& treeRect, std::vector<EntityID>& out)
    {
        if (!m_Said.empty())
            Settle(root);
        const Box box = Widen(centre, half);
        m_Hits.clear();
        for (EntityID id : m_Large)
            if (id != self && Overlap(m_Boxes[id], box))
                Consider(root, id, treeRect);
        for (EntityID id : m_Everywhere)
            if (id != self)
                Consider(root, id, treeRect);

        if (m_Paired && self < m_Entries.size() && m_Entries[self].kind == Kind::Grid && SameBox(m_Boxes[self], box))
        {
            // The boxes that overlap this one, as the sweep found them.
            const Near& near = m_Near[self];
            for (uint32_t i = near.start; i < near.start + near.count; ++i)
                Consider(root, m_NearIds[i], treeRect);
        }
        else if (const Cells query = CellsOf(box);
                 double(query.x1 - query.x0 + 1) * double(query.y1 - query.y0 + 1) > double(m_Grid.size()))
        {
            // Fewer boxes than cells: look at every box once.
            for (EntityID id : m_Grid)
                if (id != self && Overlap(m_Boxes[id], box))
                    Consider(root, id, treeRect);
        }
        else
        {
            for (int64_t y = query.y0; y <= query.y1; ++y)
                for (int64_t x = query.x0; x <= query.x1; ++x)
                    ForEachIn(m_Buckets[BucketOf(x, y)], [&](EntityID id) {
                        // A box is in the bucket of every cell it covers; it
                        // is taken in the first cell of the query's that it
                        // covers, and a bucket shared by other cells may
                        // hold it for those.
                        if (id == self || !Overlap(m_Boxes[id], box))
                            return;
                        const Cells& cells = m_Entries[id].cells;
                        if (std::max(cells.x0, query.x0) == x && std::max(cells.y0, query.y0) == y)
                            Consider(root, id, treeRect);
                    });
        }

        if (m_Hits.size() > 1)
        {
            for (Hit& hit : m_Hits)
            {
                const std::vector<EntityID>& list = hit.node->entities;
                hit.place = static_cast<uint32_t>(std::find(list.begin(), list.end(), hit.id) - list.begin());
            }
            std::sort(m_Hits.begin(), m_Hits.end(),
                      [&](const Hit& a, const Hit& b) { return ListsBefore(a, b, treeRect); });
        }
        for (const Hit& hit : m_Hits)
            out.push_back(hit.id);
    }
}
