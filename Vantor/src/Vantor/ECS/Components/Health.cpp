#include "Vantor/ECS/Components/Health.h"

namespace Vantor::ECS
{
    void Health::TakeDamage(float amount)
    {
        if (paused || state != static_cast<int32_t>(HealthState::REGENERATING))
            return;
        const float value = CurrentHealth - amount;
        UpdateBar(value);
        CurrentHealth = value;
        state = static_cast<int32_t>(HealthState::DAMAGED);
        // Negative damage heals; the bar keeps the unclamped value.
        if (value > MaxHealth)
            CurrentHealth = MaxHealth;
        if (CurrentHealth <= 0.0f)
            state = static_cast<int32_t>(HealthState::DYING);
    }

    void Health::UpdateBar(float value)
    {
        // A bar without a positive maximum has nothing to show a share of.
        const float ratio = MaxHealth > 0.0f ? value / MaxHealth : 0.0f;
        const float width = ratio * barWidth;
        barTransform.Scale.x = width;
        barTransform.Translation.x = barOffset - (barWidth - width) * 0.5f;
    }
}
