#pragma once

#include <string>

#include "Vantor/Core.h"

// The graph canvas on which the blueprint editor draws nodes, pins and links.
// One context serves every canvas; it is made current by the node editor
// window and holds the canvas state between frames.
namespace UI::NodeCanvas
{
    struct Config
    {
        // Where the canvas keeps its view and node settings.
        std::string SettingsFile = "NodeEditor.json";
    };

    class EditorContext
    {
    public:
        explicit EditorContext(Config config) : m_Config(std::move(config)) {}

        const Config& GetConfig() const { return m_Config; }

    private:
        Config m_Config;
    };

    // A new context with the given configuration, or the default one.
    Vantor::Scope<EditorContext> CreateEditor(const Config* config = nullptr);
    // Destroys the context; when it is the current one, no context is current afterwards.
    void DestroyEditor(Vantor::Scope<EditorContext>& context);

    void SetCurrentEditor(EditorContext* context);
    EditorContext* GetCurrentEditor();
}
