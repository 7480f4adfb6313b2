#include "Kits/NodeCanvas/NodeCanvas.h"

namespace UI::NodeCanvas
{
    namespace
    {
        EditorContext* s_CurrentEditor = nullptr;
    }

    Vantor::Scope<EditorContext> CreateEditor(const Config* config)
    {
        return Vantor::CreateScope<EditorContext>(config ? *config : Config{});
    }

    void DestroyEditor(Vantor::Scope<EditorContext>& context)
    {
        if (context && context.get() == s_CurrentEditor)
            s_CurrentEditor = nullptr;
        context.reset();
    }

    void SetCurrentEditor(EditorContext* context) { s_CurrentEditor = context; }
    EditorContext* GetCurrentEditor() { return s_CurrentEditor; }
}
