#include "Entity/Clipboard.h"

#include <algorithm>
#include <unordered_set>

#include "Action/ActionStack.h"
#include "Action/Actions.h"
#include "Entity/EditingState.h"
#include "Entity/Selection.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Log.h"

namespace UI
{
    Vantor::Scope<Clipboard> g_Clipboard;

    namespace
    {
        using Vantor::ECS::EntityID;

        // Whether a copied id lies above the entity, following the Meta parent
        // links upwards (at most once per pool entity, so a broken chain ends).
        bool HasCopiedAncestor(Vantor::System::EntityPool& pool, EntityID entity,
                               const std::unordered_set<EntityID>& copied)
        {
            size_t steps = pool.Entities.size();
            const auto* meta = pool.GetEntity(entity).GetComponent<Vantor::ECS::Meta>();
            while (meta && meta->parent != Vantor::ECS::NULL_ENTITY && steps-- > 0)
            {
                if (copied.count(meta->parent))
                    return true;
                if (!pool.HasEntity(meta->parent))
                    return false;
                meta = pool.GetEntity(meta->parent).GetComponent<Vantor::ECS::Meta>();
            }
            return false;
        }
    }

    void Clipboard::Copy()
    {
        if (!g_SelectedEntities || g_SelectedEntities->empty())
            return;
        CopiedIds = *g_SelectedEntities;
        Pruned = false;
        VANTOR_CORE_INFO("Entities Copied");
    }

    void Clipboard::Paste(EntityID parent, uint64_t position)
    {
        Vantor::System::EntityPool* pool = CurrentEntityPool();
        if (!pool || !pool->HasEntity(parent))
        {
            VANTOR_CORE_WARN("Clipboard::Paste - Entity {0} is not in the scene", parent);
            return;
        }

        // Ids that left the scene since the copy are dropped for good.
        std::erase_if(CopiedIds, [&](EntityID id) {
            const bool gone = !pool->HasEntity(id) || !pool->GetEntity(id).GetComponent<Vantor::ECS::Meta>();
            if (gone)
                VANTOR_CORE_WARN("Clipboard::Paste - Copied entity {0} is no longer in the scene", id);
            return gone;
        });
        if (CopiedIds.empty())
            return;

        if (!Pruned)
        {
            const std::unordered_set<EntityID> copied(CopiedIds.begin(), CopiedIds.end());
            std::erase_if(CopiedIds, [&](EntityID id) { return HasCopiedAncestor(*pool, id, copied); });
            Pruned = true;
        }

        // Each duplicate goes to the same position, so the last copied id goes
        // first and the duplicates end up in the order of the copied ids.
        std::vector<EntityID> created;
        created.reserve(CopiedIds.size());
        for (auto id = CopiedIds.rbegin(); id != CopiedIds.rend(); ++id)
        {
            const EntityID duplicate = pool->DuplicateEntities(parent, position, *id);
            if (duplicate != Vantor::ECS::NULL_ENTITY)
                created.push_back(duplicate);
        }
        if (created.empty())
            return;
        std::reverse(created.begin(), created.end());

        Action::PushAction<Action::CreateMultipleEntities>(std::move(created));
        VANTOR_CORE_INFO("Entities Pasted");
    }
}
