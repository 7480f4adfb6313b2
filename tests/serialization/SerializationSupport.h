#pragma once

// Shared fixture of the entity and component file-form tests: one main world
// for the whole program (its arrays are large) and fresh registries per test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Serializer/Public/EntitySerializer.h"
#include "support/EngineFixtures.h"
#include "support/TestSupport.h"

namespace SerializationTest
{
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

    // The main world lives for the whole program.
    class WorldEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { VantorTest::MakeMainWorld(); }
        void TearDown() override { Vantor::ECS::g_ECSManager.reset(); }
    };

    // Fresh managers and the two default materials for every test.
    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Vantor::AI::g_GridMesh = Vantor::CreateScope<Vantor::AI::GridMesh>();
            Vantor::System::g_AnimationManager = Vantor::CreateScope<Vantor::System::AnimationManager>();
            Vantor::g_BlueprintManager = Vantor::CreateScope<Vantor::BlueprintManager>();
            Vantor::Audio::g_SoundManager = Vantor::CreateScope<Vantor::Audio::SoundManager>();
            Vantor::Audio::g_AudioEngine = Vantor::CreateScope<Vantor::Audio::AudioEngine>();
            Materials::Clear();
            Materials::Create("DEFAULT");
            Materials::Create("PARTICLE_DEFAULT");
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            Vantor::AI::g_GridMesh.reset();
            Vantor::System::g_AnimationManager.reset();
            Vantor::g_BlueprintManager.reset();
            Vantor::Audio::g_SoundManager.reset();
            Vantor::Audio::g_AudioEngine.reset();
            Materials::Clear();
        }

        // Registers a sound under the name with the engine and the registry.
        int64_t RegisterSound(const std::string& name)
        {
            Vantor::Audio::SoundEntry entry;
            entry.SoundName = name;
            const int64_t id = Vantor::Audio::g_AudioEngine->RegisterSound(entry);
            Vantor::Audio::g_SoundManager->SoundIDs.emplace(name, id);
            Vantor::Audio::g_SoundManager->SoundNames.push_back(name);
            return id;
        }

        // Puts a blueprint of that name into the manager under the id.
        Vantor::BlueprintID AddBlueprint(Vantor::BlueprintID id, const std::string& name)
        {
            auto blueprint = Vantor::CreateScope<Vantor::Blueprint>();
            blueprint->Name = name;
            blueprint->ID = id;
            Vantor::g_BlueprintManager->Blueprints[id] = std::move(blueprint);
            return id;
        }

        // The entity object as the layer writer would write it, without "Children".
        static std::string Write(Vantor::ECS::Entity& entity)
        {
            Vantor::JsonWriter writer;
            writer.StartObject();
            writer & entity;
            writer.EndObject();
            return writer.GetString();
        }

        // Reads an entity object into the handle; false when the reader ended in error.
        static bool Read(const std::string& json, Vantor::ECS::Entity& entity)
        {
            Vantor::JsonReader reader(json.c_str());
            reader.StartObject();
            reader & entity;
            reader.EndObject();
            return !reader.HasError();
        }

        static std::vector<std::string> Warnings()
        {
            return VantorTest::Log().Messages(spdlog::level::warn);
        }

        static std::string MissingMember(const std::string& key, const std::string& type)
        {
            return "JsonReader::Member - Unable to find member " + key + " when loading " + type;
        }
    };

    // The text of a JSON value without white space, members in their order
    // (duplicate keys kept).
    inline std::string Compact(const rapidjson::Value& value)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        return buffer.GetString();
    }

    inline std::string Compact(const std::string& json)
    {
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        return Compact(document);
    }
}
