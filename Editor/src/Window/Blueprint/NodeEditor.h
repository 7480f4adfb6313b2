#pragma once

#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Vantor/Core.h"
#include "Window/Window.h"

namespace UI
{
    // The window that holds the blueprint editor and its graph canvas context.
    class NodeEditor : public Window
    {
    public:
        NodeEditor() : Window("Node Editor") {}
        ~NodeEditor() override;

        // Creates the canvas context with the default configuration and makes it current.
        void Init() override;
        void Show() override;
        // Destroys the context; another context made current meanwhile stays current.
        void Shutdown() override;

        NodeCanvas::EditorContext* GetContext() const { return m_Context.get(); }

    private:
        Vantor::Scope<NodeCanvas::EditorContext> m_Context;
    };
}
