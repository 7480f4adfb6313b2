#include "Kits/Plot/Plot.h"

namespace UI::Plot
{
    namespace
    {
        Context* s_CurrentContext = nullptr;
    }

    Context* CreateContext()
    {
        auto* context = new Context();
        if (!s_CurrentContext)
            s_CurrentContext = context;
        return context;
    }

    void DestroyContext(Context* context)
    {
        if (!context)
            context = s_CurrentContext;
        if (!context)
            return;
        if (context == s_CurrentContext)
            s_CurrentContext = nullptr;
        delete context;
    }

    Context* GetCurrentContext() { return s_CurrentContext; }
    void SetCurrentContext(Context* context) { s_CurrentContext = context; }
}
