// Reading a layer-sized document of entities: the engine's cursor reader
// (parse plus a full walk with typed member reads, and the parse alone)
// against the library's own document parse of the same text.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Vantor/Math/Vek.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace
{
    struct Frame
    {
        float FrameDuration = 0.0f;
        vek::Vector4<float> Colour;
        vek::Vector2<float> TexMin, TexMax;
        bool Flipped = false;
    };

    struct Entity
    {
        std::string Name;
        unsigned Id = 0;
        vek::Vector3<float> Position, Rotation, Scale;
        std::string Material;
        std::vector<Frame> Frames;
        unsigned CurrentFrame = 0;
        float FrameTimer = 0.0f;
        float HealthValue = 0.0f, MaxHealth = 0.0f;
        bool Active = false;
        std::vector<std::string> Tags;
    };

    Vantor::JsonReader& operator&(Vantor::JsonReader& reader, Frame& frame)
    {
        reader.StartObject();
        reader.Member("FrameDuration", frame.FrameDuration);
        reader.Member("Colour", frame.Colour);
        reader.Member("TexMin", frame.TexMin);
        reader.Member("TexMax", frame.TexMax);
        reader.Member("Flipped", frame.Flipped);
        return reader.EndObject();
    }

    Vantor::JsonReader& operator&(Vantor::JsonReader& reader, Entity& entity)
    {
        reader.StartObject();
        reader.Member("Name", entity.Name);
        reader.Member("ID", entity.Id);
        reader.Member("Transform").StartObject();
        reader.Member("Position", entity.Position);
        reader.Member("Rotation", entity.Rotation);
        reader.Member("Scale", entity.Scale);
        reader.EndObject();
        reader.Member("Sprite").StartObject();
        reader.Member("Material", entity.Material);
        reader.Vector("Frames", entity.Frames);
        reader.Member("CurrentFrame", entity.CurrentFrame);
        reader.Member("FrameTimer", entity.FrameTimer);
        reader.EndObject();
        reader.Member("Health").StartObject();
        reader.Member("Health", entity.HealthValue);
        reader.Member("Max Health", entity.MaxHealth);
        reader.EndObject();
        reader.Member("IsActive", entity.Active);
        reader.Vector("Tags", entity.Tags);
        return reader.EndObject();
    }

    void WriteVector2(Vantor::JsonWriter& w, float x, float y)
    {
        w.StartArray();
        w.Double(x);
        w.Double(y);
        w.EndArray();
    }

    // About 5 MB of entities, as the layer writer lays them out.
    const std::string& Document()
    {
        static const std::string text = [] {
            Vantor::JsonWriter w;
            w.StartObject();
            w.Key("Metadata");
            w.StartObject();
            w.Key("Type");
            w.String("Layer");
            w.Key("Index");
            w.Int(0);
            w.EndObject();
            w.Key("Entities");
            w.StartArray();
            size_t written = 0;
            for (unsigned i = 0; written < 5u * 1024u * 1024u; ++i)
            {
                const float f = static_cast<float>(i);
                w.StartObject();
                w.Key("Name");
                w.String("Entity_" + std::to_string(i));
                w.Key("ID");
                w.Uint(i);
                w.Key("Transform");
                w.StartObject();
                w.Key("Position");
                Vantor::WriteVector3(w, {f * 0.37f, -f * 1.13f, 0.1f});
                w.Key("Rotation");
                Vantor::WriteVector3(w, {0.0f, 0.0f, f * 0.01f});
                w.Key("Scale");
                Vantor::WriteVector3(w, {1.0f, 1.0f, 1.0f});
                w.EndObject();
                w.Key("Sprite");
                w.StartObject();
                w.Key("Material");
                w.String(i % 3 ? "DEFAULT" : "Boss_Material");
                w.Key("Frames");
                w.StartArray();
                for (int k = 0; k < 2; ++k)
                {
                    w.StartObject();
                    w.Key("FrameDuration");
                    w.Double(100.0f);
                    w.Key("Colour");
                    Vantor::WriteVector4(w, {1.0f, 0.5f, 0.25f, 1.0f});
                    w.Key("TexMin");
                    WriteVector2(w, 0.0f, 0.5f * static_cast<float>(k));
                    w.Key("TexMax");
                    WriteVector2(w, 1.0f, 0.5f * static_cast<float>(k + 1));
                    w.Key("Flipped");
                    w.Bool(k == 1);
                    w.EndObject();
                }
                w.EndArray();
                w.Key("CurrentFrame");
                w.Uint(0);
                w.Key("FrameTimer");
                w.Double(f * 0.001f);
                w.EndObject();
                w.Key("Health");
                w.StartObject();
                w.Key("Health");
                w.Double(100.0f);
                w.Key("Max Health");
                w.Double(100.0f);
                w.EndObject();
                w.Key("IsActive");
                w.Bool(true);
                w.Key("Tags");
                w.StartArray();
                w.String("enemy");
                w.String("layer0");
                w.EndArray();
                w.EndObject();
                if (i % 256 == 255)
                    written = std::char_traits<char>::length(w.GetString());
            }
            w.EndArray();
            w.EndObject();
            return std::string(w.GetString());
        }();
        return text;
    }

    void ReaderWalk(benchmark::State& state)
    {
        const std::string& text = Document();
        size_t entities = 0;
        for (auto _ : state)
        {
            Vantor::JsonReader reader(text.c_str());
            std::string type;
            std::vector<Entity> list;
            reader.StartObject();
            reader.Member("Metadata").StartObject();
            reader.Member("Type", type);
            reader.EndObject();
            reader.Vector("Entities", list);
            reader.EndObject();
            if (reader.HasError())
                state.SkipWithError("the document did not read");
            entities = list.size();
            benchmark::DoNotOptimize(list.data());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
        state.counters["entities"] = static_cast<double>(entities);
        state.counters["MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    }

    void ReaderParse(benchmark::State& state)
    {
        const std::string& text = Document();
        for (auto _ : state)
        {
            Vantor::JsonReader reader(text.c_str());
            benchmark::DoNotOptimize(reader.HasError());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    }

    template <unsigned Flags>
    void DomParse(benchmark::State& state)
    {
        const std::string& text = Document();
        for (auto _ : state)
        {
            rapidjson::Document document;
            document.Parse<Flags>(text.c_str());
            if (document.HasParseError())
                state.SkipWithError("parse error");
            benchmark::DoNotOptimize(&document);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    }
}

BENCHMARK(ReaderWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderParse)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(DomParse, rapidjson::kParseDefaultFlags)->Name("DomParse/default")->Unit(benchmark::kMillisecond);
// Numbers kept as text, as the engine's reader keeps them (here in a copy
// rather than in place).
BENCHMARK_TEMPLATE(DomParse, rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag)
    ->Name("DomParse/reader_flags")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
