/*
 * SetUp brings up the project-level engine first, then a node-canvas context made current, then
 * the frame body and a capture sink on the client logger; TearDown flushes the log and undoes
 * those steps in reverse. Tests build their state with AddBlueprint, AddNode and Connect, then run
 * Rig frames with Body. Before Editor.Show draws anything, Body places each open blueprint's
 * windows. DrawnCanvas reads back what the current context recorded for a canvas window in the
 * last frame.
 */
#pragma once

// A test base for the blueprint editor: the project's managers, one canvas
// context made current, a blueprint-editor state and a headless interface
// whose frame draws the "Node Editor" window with the editor in it. The
// blueprint window and the canvas windows are placed side by side.

#include <initializer_list>
#include <string>
#include <utility>

#include <imgui.h>

#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Graph/IGraph.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Log.h"
#include "Window/Blueprint/BlueprintRenderer.h"
#include "support/EngineTest.h"
#include "support/InterfaceRig.h"
#include "support/TestSupport.h"

namespace BlueprintEditorTest
{
    using Vantor::PinType;

    // A node with the pins a test asks for, built like the node kinds build theirs.
    class PlainNode : public Vantor::Node
    {
    public:
        // These nodes have no script; their type string is simply the node's Name.
        Vantor::NodeScript::INodeScript* CreateScript(uint32_t) override { return nullptr; }
        std::string GetTypeInString() const override { return Name; }
    };

    // Name and type of one pin, passed in brace lists to AddNode.
    struct PinSpec
    {
        const char* Name;
        PinType Type;
    };

    class BlueprintEditorFixture : public VantorTest::EngineTest
    {
    protected:
        // Project level brings up the project's managers, including g_BlueprintManager, which the
        // helpers use.
        BlueprintEditorFixture() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            Context = UI::NodeCanvas::CreateEditor();
            // Made current before any frame or AddNode call, since node positions and canvas
            // records go to the current context.
            UI::NodeCanvas::SetCurrentEditor(Context.get());
            Body = [this] { DrawEditor(); };
            // The editor's graph messages go to the App logger.
            m_AppSink = std::shared_ptr<VantorTest::CaptureSink>(std::shared_ptr<VantorTest::CaptureSink>{},
                                                                 &VantorTest::Log());
            Vantor::Log::ClientLogger->sinks().push_back(m_AppSink);
        }

        void TearDown() override
        {
            // Sync runs while the sink is still attached to the logger.
            VantorTest::Log().Sync();
            // Removes the sink by pointer equality, so later tests do not log into this capture.
            std::erase(Vantor::Log::ClientLogger->sinks(), m_AppSink);
            // Destroyed after the sink is gone and before the engine shuts down, reversing SetUp.
            UI::NodeCanvas::DestroyEditor(Context);
            EngineTest::TearDown();
        }

        void DrawEditor()
        {
            // Ids whose blueprint has left the manager are skipped, so a deleted blueprint gets no
            // layout.
            for (uint32_t id : Editor.OpenBlueprints)
                if (Vantor::Blueprint* blueprint = Vantor::g_BlueprintManager->GetBlueprint(id))
                {
                    const std::string title = UI::BlueprintRenderer::BlueprintWindowTitle(blueprint->Name, id);
                    // Window placement by name only affects windows that already exist, so a new
                    // window takes this layout from its second frame on; tests settle for that
                    // reason.
                    ImGui::SetWindowPos(title.c_str(), ImVec2(0.0f, 40.0f));
                    ImGui::SetWindowSize(title.c_str(), ImVec2(560.0f, 600.0f));
                    for (const auto& graph : blueprint->Graphs)
                    {
                        const std::string canvas = UI::BlueprintRenderer::CanvasWindowTitle(graph->Name, id);
                        ImGui::SetWindowPos(canvas.c_str(), ImVec2(600.0f, 40.0f));
                        ImGui::SetWindowSize(canvas.c_str(), ImVec2(660.0f, 600.0f));
                    }
                }
            // A small strip at the top holds the Node Editor window, so the blueprint windows
            // start below it at y 40.
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(200.0f, 30.0f));
            ImGui::Begin("Node Editor");
            Editor.Show();
            ImGui::End();
        }

        // A blueprint in the manager, opened as the asset manager's " Edit" opens one.
        Vantor::Blueprint& AddBlueprint(const std::string& name, bool open = true)
        {
            const Vantor::BlueprintID id = Vantor::g_BlueprintManager->BlueprintIDs.GenerateID();
            auto blueprint = Vantor::CreateScope<Vantor::Blueprint>(id, name);
            // The reference is taken before the scope is moved into the map; the Blueprint object
            // itself does not move, so the reference stays valid.
            Vantor::Blueprint& added = *blueprint;
            Vantor::g_BlueprintManager->Blueprints.emplace(id, std::move(blueprint));
            if (open)
            {
                Editor.OpenBlueprints.push_back(id);
                // The new blueprint opens with its Event Graph tab, as it would from the asset
                // manager.
                Editor.OpenGraphs[id].push_back("Event Graph");
            }
            return added;
        }

        // Requires at least one graph; the first one is taken as the Event Graph.
        static Vantor::IGraph& EventGraph(Vantor::Blueprint& blueprint) { return *blueprint.Graphs.front(); }

        static Vantor::Node& AddNode(Vantor::IGraph& graph, const std::string& title,
                                     std::initializer_list<PinSpec> inputs, std::initializer_list<PinSpec> outputs,
                                     ImVec2 position = ImVec2(0.0f, 0.0f))
        {
            auto node = Vantor::CreateScope<PlainNode>();
            // Each node gets a fresh element id, which also keys its position in the canvas
            // context.
            node->ID = Vantor::GenerateElementID();
            node->Category = Vantor::NodeCategory::Utility;
            node->Name = title;
            for (const PinSpec& pin : inputs)
                node->AddInput(pin.Name, pin.Type);
            for (const PinSpec& pin : outputs)
                node->AddOutput(pin.Name, pin.Type);
            // The position is stored in the current context before the node is moved into the
            // graph.
            UI::NodeCanvas::SetNodePosition(node->ID, position);
            return *graph.AddNode(std::move(node));
        }

        // Links an output to an input as the editor does, both pins listing the link.
        static Vantor::Link& Connect(Vantor::IGraph& graph, Vantor::Pin& from, Vantor::Pin& to)
        {
            // The link gets the given ids and a white colour; its own ID then goes into both pins'
            // lists.
            Vantor::Link& link = graph.Links.emplace_back(from.ID, to.ID, vek::Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
            // The pins' lists are what the editor checks to draw a pin as linked.
            from.Links.push_back(link.ID);
            to.Links.push_back(link.ID);
            return link;
        }

        static std::string CanvasOf(const Vantor::Blueprint& blueprint, const std::string& graph = "Event Graph")
        {
            return UI::BlueprintRenderer::CanvasWindowTitle(graph, blueprint.ID);
        }

        static std::string WindowOf(const Vantor::Blueprint& blueprint)
        {
            return UI::BlueprintRenderer::BlueprintWindowTitle(blueprint.Name, blueprint.ID);
        }

        // Returns null when no canvas of that title was drawn in the last frame.
        const UI::NodeCanvas::Canvas* DrawnCanvas(const Vantor::Blueprint& blueprint,
                                                  const std::string& graph = "Event Graph")
        {
            return Context->FindCanvas(CanvasOf(blueprint, graph));
        }

        // Aliases the static capture log; SetUp attaches it and TearDown detaches it.
        std::shared_ptr<spdlog::sinks::sink> m_AppSink;
        Vantor::Scope<UI::NodeCanvas::EditorContext> Context;
        // Editor state under test; OpenBlueprints and OpenGraphs are read and set directly by
        // tests.
        UI::BlueprintRenderer Editor;
        VantorTest::InterfaceRig Rig;
        // Frame callback that runs DrawEditor, given to every Rig frame.
        VantorTest::InterfaceRig::Body Body;
    };
}
