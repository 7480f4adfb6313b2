#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "Vantor/Log.h"

namespace Vantor::Utilities
{
    // Hands out ids from 1 to 32777, smallest free id first; an id given back
    // is handed out again before any larger one. 0 is never handed out.
    template <typename T>
    class IDManager
    {
    public:
        static constexpr T FirstID = 1;
        static constexpr T LastID = 32777;

        IDManager() { Reset(); }

        // The smallest free id, now used. With every id in use it reports the
        // exhaustion and returns 0, which names nothing.
        T GenerateID()
        {
            if (FreeIDs.empty())
            {
                VANTOR_CORE_ERROR("BlueprintManager::NewID - no free id left");
                return T{0};
            }
            const T id = FreeIDs.front();
            if (UsedIDs.insert(id).second)
                FreeIDs.pop_front();
            else
                VANTOR_CORE_WARN("BlueprintManager::NewID - id {0} already used", id);
            return id;
        }

        // Gives a used id back; an id that is free or was never handed out is refused.
        void RetrieveID(T id)
        {
            auto place = std::lower_bound(FreeIDs.begin(), FreeIDs.end(), id);
            const bool free = place != FreeIDs.end() && *place == id;
            if (!free && UsedIDs.erase(id) == 1)
            {
                FreeIDs.insert(place, id);
                VANTOR_INFO("Retrieved ID {0}", id);
                return;
            }
            VANTOR_CORE_WARN("BlueprintManager::RetrieveID - ID {0} is already used!", id);
        }

        // Every id free again at once, as when the manager was made, without a
        // line per id: for when everything that held an id is gone together.
        void Reset()
        {
            UsedIDs.clear();
            FreeIDs.clear();
            for (T id = FirstID; id <= LastID; ++id)
                FreeIDs.push_back(id);
        }

        // Ascending. A deque, so that handing out the smallest id takes it off
        // the front without shifting the other 32 thousand.
        std::deque<T> FreeIDs;
        std::unordered_set<T> UsedIDs;
    };
}
