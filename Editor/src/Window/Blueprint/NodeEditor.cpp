/*
 * Owns a canvas editor context. Init creates it and makes it current, and Show draws the global
 * blueprint renderer inside the framed window whenever one exists. Shutdown and the destructor
 * both destroy the context, and Shutdown first clears the current editor if it is still this one.
 */
#include "Window/Blueprint/NodeEditor.h"

#include <imgui.h>

#include "Window/Blueprint/BlueprintRenderer.h"

namespace UI
{
    NodeEditor::~NodeEditor() { NodeCanvas::DestroyEditor(m_Context); }

    void NodeEditor::Init()
    {
        m_Context = NodeCanvas::CreateEditor();
        NodeCanvas::SetCurrentEditor(m_Context.get());
        Flags |= ImGuiWindowFlags_MenuBar;
    }

    void NodeEditor::Show()
    {
        ShowFramed(Name.c_str(), false, [] {
            if (g_BlueprintRenderer)
                g_BlueprintRenderer->Show();
        });
    }

    void NodeEditor::Shutdown()
    {
        if (m_Context && NodeCanvas::GetCurrentEditor() == m_Context.get())
            NodeCanvas::SetCurrentEditor(nullptr);
        NodeCanvas::DestroyEditor(m_Context);
    }
}
