#include "Vantor/PhysicSystem/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantor::ECS
{
    namespace
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // A box that covers more cells than this is tested against every
        // query instead of being filed in each cell.
        constexpr int64_t kMaxCellsPerBox = 64;
        // Cell indices are kept within this, so that counts cannot overflow.
        constexpr double kCellLimit = double(int64_t{1} << 40);
    }

    void BroadPhase::Gather(const QuadTree& root)
    {
        m_Nodes.clear();
        m_Slots.clear();
        Walk(root, -1, -1, 0, -kInfinity, kInfinity, -kInfinity, kInfinity);
    }

    void BroadPhase::Walk(const QuadTree& tree, int32_t parent, int32_t quadrant, int32_t depth, float lowX,
                          float highX, float lowY, float highY)
    {
        const int32_t index = static_cast<int32_t>(m_Nodes.size());
        m_Nodes.push_back({&tree, parent, quadrant, depth, lowX, highX, lowY, highY});
        uint32_t place = 0;
        for (EntityID id : tree.entities)
            m_Slots.push_back({id, index, place++, Filed::None, {}});
        if (!tree.children[0])
            return;
        // The mid-lines as GetIndex computes them. A rectangle reaches the low
        // side of one when it starts on or below it, the high side when it
        // ends on or above it; a NaN mid-line is crossed by every rectangle,
        // and std::min and std::max keep the first value against a NaN.
        const float vertical = tree.bounds.x + 0.5f * tree.bounds.width;
        const float horizontal = tree.bounds.y + 0.5f * tree.bounds.height;
        for (int32_t q = 0; q < 4; ++q)
        {
            if (!tree.children[q])
                continue;
            const bool highSideX = q == 0 || q == 3;
            const bool highSideY = q == 2 || q == 3;
            Walk(*tree.children[q], index, q, depth + 1, highSideX ? std::max(lowX, vertical) : lowX,
                 highSideX ? highX : std::min(highX, vertical), highSideY ? std::max(lowY, horizontal) : lowY,
                 highSideY ? highY : std::min(highY, horizontal));
        }
    }

    BroadPhase::Box BroadPhase::Widen(vek::Vector2<float> centre, vek::Vector2<float> half)
    {
        const float margin =
            (std::abs(centre.x) + std::abs(centre.y) + std::abs(half.x) + std::abs(half.y)) * 1e-5f + 1e-6f;
        const float hx = std::abs(half.x) + margin, hy = std::abs(half.y) + margin;
        return {centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy};
    }

    void BroadPhase::SetBox(size_t slot, vek::Vector2<float> centre, vek::Vector2<float> half)
    {
        m_Slots[slot].filed = Filed::Grid;
        m_Slots[slot].box = Widen(centre, half);
    }

    void BroadPhase::SetEverywhere(size_t slot) { m_Slots[slot].filed = Filed::Everywhere; }

    int64_t BroadPhase::CellOf(float value) const
    {
        const double cell = std::floor(static_cast<double>(value) * static_cast<double>(m_InverseCell));
        return static_cast<int64_t>(std::clamp(cell, -kCellLimit, kCellLimit));
    }

    uint32_t BroadPhase::Bucket(int64_t x, int64_t y) const
    {
        uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<uint32_t>(h) & m_BucketMask;
    }

    void BroadPhase::Index()
    {
        m_Large.clear();
        m_Everywhere.clear();
        m_GridSlots.clear();

        // The cell size: twice the median box size, so that a typical box
        // covers one to four cells.
        m_Hits.clear();
        for (uint32_t s = 0; s < m_Slots.size(); ++s)
            if (m_Slots[s].filed == Filed::Grid)
                m_Hits.push_back(s);
        float cell = 1.0f;
        if (!m_Hits.empty())
        {
            auto size = [this](uint32_t s) {
                const Box& b = m_Slots[s].box;
                return std::max(b.maxX - b.minX, b.maxY - b.minY);
            };
            auto middle = m_Hits.begin() + static_cast<std::ptrdiff_t>(m_Hits.size() / 2);
            std::nth_element(m_Hits.begin(), middle, m_Hits.end(),
                             [&size](uint32_t a, uint32_t b) { return size(a) < size(b); });
            cell = 2.0f * size(*middle);
        }
        m_CellSize = std::isfinite(cell) && cell > 1e-6f ? cell : 1.0f;
        m_InverseCell = 1.0f / m_CellSize;

        int64_t entries = 0;
        for (uint32_t s = 0; s < m_Slots.size(); ++s)
        {
            Slot& slot = m_Slots[s];
            if (slot.filed == Filed::Everywhere)
                m_Everywhere.push_back(s);
            if (slot.filed != Filed::Grid)
                continue;
            const int64_t covered = (CellOf(slot.box.maxX) - CellOf(slot.box.minX) + 1) *
                                    (CellOf(slot.box.maxY) - CellOf(slot.box.minY) + 1);
            if (covered > kMaxCellsPerBox)
            {
                slot.filed = Filed::Large;
                m_Large.push_back(s);
                continue;
            }
            m_GridSlots.push_back(s);
            entries += covered;
        }

        uint32_t buckets = 16;
        while (buckets < 2 * entries)
            buckets *= 2;
        m_BucketMask = buckets - 1;
        // Counting sort of the (cell, slot) entries by bucket: count, sum up
        // to each bucket's end, then fill each bucket from its end.
        m_Starts.assign(buckets + 1, 0);
        auto forEachCell = [this](const Box& box, auto&& visit) {
            const int64_t x0 = CellOf(box.minX), x1 = CellOf(box.maxX);
            const int64_t y0 = CellOf(box.minY), y1 = CellOf(box.maxY);
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x)
                    visit(Bucket(x, y));
        };
        for (uint32_t s : m_GridSlots)
            forEachCell(m_Slots[s].box, [this](uint32_t b) { ++m_Starts[b]; });
        for (uint32_t b = 1; b <= buckets; ++b)
            m_Starts[b] += m_Starts[b - 1];
        m_Starts[buckets] = static_cast<uint32_t>(entries);
        m_Entries.resize(static_cast<size_t>(entries));
        for (uint32_t s : m_GridSlots)
            forEachCell(m_Slots[s].box, [this, s](uint32_t b) { m_Entries[--m_Starts[b]] = s; });
    }

    bool BroadPhase::IsReached(int32_t node, const Rect& rect) const
    {
        const Node& n = m_Nodes[node];
        return rect.x <= n.highX && std::max(rect.x, rect.x + rect.width) >= n.lowX && rect.y <= n.highY &&
               std::max(rect.y, rect.y + rect.height) >= n.lowY;
    }

    void BroadPhase::Consider(uint32_t s, const Box& box, const Rect& treeRect)
    {
        const Slot& slot = m_Slots[s];
        if (slot.box.minX <= box.maxX && box.minX <= slot.box.maxX && slot.box.minY <= box.maxY &&
            box.minY <= slot.box.maxY && IsReached(slot.node, treeRect))
            m_Hits.push_back(s);
    }

    bool BroadPhase::ListsBefore(const Slot& a, const Slot& b, const Rect& rect) const
    {
        if (a.node == b.node)
            return a.place < b.place;
        // Retrieve lists a node's subtree before the node's own ids, and
        // children in ascending number, except that a rectangle in the low y
        // half across the vertical mid-line (index 4) goes to child 1 before 0.
        int32_t na = a.node, nb = b.node;
        int32_t qa = -1, qb = -1;
        while (m_Nodes[na].depth > m_Nodes[nb].depth)
        {
            qa = m_Nodes[na].quadrant;
            na = m_Nodes[na].parent;
            if (na == nb)
                return true;
        }
        while (m_Nodes[nb].depth > m_Nodes[na].depth)
        {
            qb = m_Nodes[nb].quadrant;
            nb = m_Nodes[nb].parent;
            if (nb == na)
                return false;
        }
        while (na != nb)
        {
            qa = m_Nodes[na].quadrant;
            na = m_Nodes[na].parent;
            qb = m_Nodes[nb].quadrant;
            nb = m_Nodes[nb].parent;
        }
        if (qa + qb == 1 && m_Nodes[na].tree->GetIndex(rect) == 4)
            return qa == 1;
        return qa < qb;
    }

    void BroadPhase::Find(vek::Vector2<float> centre, vek::Vector2<float> half, const Rect& treeRect,
                          std::vector<EntityID>& out)
    {
        const Box box = Widen(centre, half);
        m_Hits.clear();
        for (uint32_t s : m_Large)
            Consider(s, box, treeRect);
        for (uint32_t s : m_Everywhere)
            if (IsReached(m_Slots[s].node, treeRect))
                m_Hits.push_back(s);

        const int64_t x0 = CellOf(box.minX), x1 = CellOf(box.maxX);
        const int64_t y0 = CellOf(box.minY), y1 = CellOf(box.maxY);
        const double covered = double(x1 - x0 + 1) * double(y1 - y0 + 1);
        if (covered > double(m_GridSlots.size()))
        {
            // Fewer boxes than cells: look at every box once.
            for (uint32_t s : m_GridSlots)
                Consider(s, box, treeRect);
        }
        else
        {
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x)
                {
                    const uint32_t b = Bucket(x, y);
                    for (uint32_t i = m_Starts[b]; i < m_Starts[b + 1]; ++i)
                    {
                        // A box is listed in every cell it covers, its
                        // entries in one bucket side by side; it is taken in
                        // the first cell of the query's that it covers, which
                        // needs no look at anything but its box.
                        const uint32_t s = m_Entries[i];
                        if (i > m_Starts[b] && m_Entries[i - 1] == s)
                            continue;
                        const Box& other = m_Slots[s].box;
                        if (other.minX <= box.maxX && box.minX <= other.maxX && other.minY <= box.maxY &&
                            box.minY <= other.maxY && std::max(CellOf(other.minX), x0) == x &&
                            std::max(CellOf(other.minY), y0) == y && IsReached(m_Slots[s].node, treeRect))
                            m_Hits.push_back(s);
                    }
                }
        }

        std::sort(m_Hits.begin(), m_Hits.end(),
                  [&](uint32_t a, uint32_t b) { return ListsBefore(m_Slots[a], m_Slots[b], treeRect); });
        for (uint32_t s : m_Hits)
            out.push_back(m_Slots[s].id);
    }
}
