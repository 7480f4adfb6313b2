// Reading a layer document of 1,000, 10,000 and 16,000 entities: the
// engine's cursor reader (parse plus a full walk with typed member reads, and
// the parse alone) against the floor of the same work done with the library
// directly: its document parse and a typed read of every member.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "Vantor/Math/Vek.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace
{
    // The fields one sprite frame carries in the layer document, filled by both the engine's
    // reader and the library floor so that both walks do the same work.
    struct Frame
    {
        float FrameDuration = 0.0f;
        vek::Vector4<float> Colour;
        vek::Vector2<float> TexMin, TexMax;
        bool Flipped = false;
    };

    // One entity of the document with its Transform, Sprite and Health objects flattened into one
    // record; Id is read from the member "ID", and HealthValue and MaxHealth from "Health" and
    // "Max Health" inside the "Health" object.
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

    // Lets JsonReader read a Frame as one object, its members named in the order Document writes
    // them.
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
        // Member with a name only opens the nested object here; each such StartObject is closed by
        // the EndObject a few lines below, before the next sibling member is read.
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

    // Writes a two-float array; the engine's writer helpers used below cover three and four
    // components.
    void WriteVector2(Vantor::JsonWriter& w, float x, float y)
    {
        w.StartArray();
        w.Double(x);
        w.Double(y);
        w.EndArray();
    }

    // A layer document of that many entities, as the layer writer lays them
    // out (16,000 entities make about 33 MB).
    const std::string& Document(int entities)
    {
        // Texts are cached per entity count and kept for the whole run, so each size is built
        // once, before any timing loop, however many benchmarks use it.
        static std::map<int, std::string> texts;
        std::string& text = texts[entities];
        // A built text is never empty, so a non-empty entry means this size was built already.
        if (!text.empty())
            return text;
        text = [entities] {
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
            // Every value is derived from the index i, so entities differ from one another but the
            // text is the same on every run: for i = 100, Position is about (37, -113, 0.1) and
            // Rotation's z about 1.
            for (unsigned i = 0; i < static_cast<unsigned>(entities); ++i)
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
                // Every third entity, starting at 0, gets "Boss_Material": i = 3 gives 3 % 3 == 0,
                // while i = 4 gives 1 and so "DEFAULT".
                w.String(i % 3 ? "DEFAULT" : "Boss_Material");
                w.Key("Frames");
                w.StartArray();
                // Two frames per entity split the texture in halves: frame 0 spans y 0 to 0.5, and
                // frame 1 spans 0.5 to 1 and is the only one flipped.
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
                // FrameTimer grows with the index: entity 500 writes 0.5.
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
            }
            w.EndArray();
            w.EndObject();
            // Copied out of the writer so the cached text outlives the writer built in this
            // lambda.
            return std::string(w.GetString());
        }();
        return text;
    }

    // The engine's walk of a layer document: the entities' typed reads.
    bool WalkLayer(Vantor::JsonReader& reader, std::vector<Entity>& list)
    {
        // Reading the Type is part of the timed work, matching TakeLayer's read of the same
        // member.
        std::string type;
        reader.StartObject();
        reader.Member("Metadata").StartObject();
        reader.Member("Type", type);
        reader.EndObject();
        reader.Vector("Entities", list);
        reader.EndObject();
        // Success is judged once, after every read, from the reader's error state rather than call
        // by call.
        return !reader.HasError();
    }

    void Report(benchmark::State& state, const std::string& text, size_t entities)
    {
        // Bytes are the document size times the iterations, so the reported rate is text read per
        // second; the MB counter divides by 1024 twice.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
        // The size of the last iteration's list; the parse-only benchmarks pass 0 because they
        // build no list.
        state.counters["entities"] = static_cast<double>(entities);
        state.counters["MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    }

    // One read of the document into a list of entities per iteration:
    // read(text, list) reads the caller's text, or, when Handed, a copy of it
    // made outside the timing and handed over, as every file reader of the
    // engine hands over the text it read.
    template <bool Handed, typename Read>
    void Walk(benchmark::State& state, Read read)
    {
        const std::string& text = Document(static_cast<int>(state.range(0)));
        size_t entities = 0;
        for (auto _ : state)
        {
            // A fresh list each iteration, so growing the vector and the strings of each entity is
            // part of every timed read.
            std::vector<Entity> list;
            bool done = false;
            if constexpr (Handed)
            {
                // The copy is made with the timer paused; only the read of the handed-over string
                // is timed.
                state.PauseTiming();
                std::string owned = text;
                state.ResumeTiming();
                done = read(std::move(owned), list);
            }
            else
                done = read(text, list);
            // The run is marked as failed with this message; the list's size is still recorded
            // below.
            if (!done)
                state.SkipWithError("the document did not read");
            entities = list.size();
            // Passing the list's data to DoNotOptimize keeps the filled vector from being treated
            // as unused.
            benchmark::DoNotOptimize(list.data());
        }
        Report(state, text, entities);
    }

    void ReaderWalk(benchmark::State& state)
    {
        Walk<false>(state, [](const std::string& text, std::vector<Entity>& list) {
            // The reader gets a pointer into the cached text, which stays alive in Document's map
            // for the whole read.
            Vantor::JsonReader reader(text.c_str());
            return WalkLayer(reader, list);
        });
    }

    void ReaderWalkMoved(benchmark::State& state)
    {
        Walk<true>(state, [](std::string&& text, std::vector<Entity>& list) {
            // The reader takes the moved string, which is the copy made outside the timing.
            Vantor::JsonReader reader(std::move(text));
            return WalkLayer(reader, list);
        });
    }

    void ReaderParse(benchmark::State& state)
    {
        const std::string& text = Document(static_cast<int>(state.range(0)));
        for (auto _ : state)
        {
            // Only constructing the reader is timed here, with no member reads.
            Vantor::JsonReader reader(text.c_str());
            benchmark::DoNotOptimize(reader.HasError());
        }
        Report(state, text, 0);
    }

    // The floor's typed read: each member looked up by name and checked for
    // its kind before it is taken, as a reader of a file has to.
    using Value = rapidjson::Value;

    // FindMember returns MemberEnd for a missing name; turning that into nullptr lets every Take
    // fail on it in the same way.
    const Value* Find(const Value& object, const char* name)
    {
        const auto member = object.FindMember(name);
        return member == object.MemberEnd() ? nullptr : &member->value;
    }

    // IsNumber accepts integers as well as doubles, and GetFloat narrows the value to float.
    bool Take(const Value* value, float& out)
    {
        if (value == nullptr || !value->IsNumber())
            return false;
        out = value->GetFloat();
        return true;
    }

    // IsUint rejects negatives and non-integers, so an ID written as 3.0 or -1 fails the read.
    bool Take(const Value* value, unsigned& out)
    {
        if (value == nullptr || !value->IsUint())
            return false;
        out = value->GetUint();
        return true;
    }

    bool Take(const Value* value, bool& out)
    {
        if (value == nullptr || !value->IsBool())
            return false;
        out = value->GetBool();
        return true;
    }

    // Assigning with the stored length copies the whole string, including any embedded null
    // characters.
    bool Take(const Value* value, std::string& out)
    {
        if (value == nullptr || !value->IsString())
            return false;
        out.assign(value->GetString(), value->GetStringLength());
        return true;
    }

    // The array must hold exactly N numbers: a three-element Position handed to the Vector2 read
    // fails the size check before any element is read.
    template <typename V, int N>
    bool TakeVector(const Value* value, V& out)
    {
        if (value == nullptr || !value->IsArray() || value->Size() != N)
            return false;
        float c[N];
        for (int i = 0; i < N; ++i)
            if (!Take(&(*value)[static_cast<rapidjson::SizeType>(i)], c[i]))
                return false;
        // if constexpr picks the constructor with the matching number of arguments at compile
        // time, so only the branch for N is compiled for each vector type.
        if constexpr (N == 2)
            out = V(c[0], c[1]);
        else if constexpr (N == 3)
            out = V(c[0], c[1], c[2]);
        else
            out = V(c[0], c[1], c[2], c[3]);
        return true;
    }

    bool Take(const Value* value, vek::Vector2<float>& out) { return TakeVector<vek::Vector2<float>, 2>(value, out); }
    bool Take(const Value* value, vek::Vector3<float>& out) { return TakeVector<vek::Vector3<float>, 3>(value, out); }
    bool Take(const Value* value, vek::Vector4<float>& out) { return TakeVector<vek::Vector4<float>, 4>(value, out); }

    bool Take(const Value* value, Frame& frame)
    {
        // RapidJSON's FindMember requires an object, so the kind is checked before any member is
        // looked up.
        if (value == nullptr || !value->IsObject())
            return false;
        // The && chain stops at the first member that is missing or of the wrong kind, leaving the
        // frame's later fields at their previous values.
        return Take(Find(*value, "FrameDuration"), frame.FrameDuration) && Take(Find(*value, "Colour"), frame.Colour) &&
               Take(Find(*value, "TexMin"), frame.TexMin) && Take(Find(*value, "TexMax"), frame.TexMax) &&
               Take(Find(*value, "Flipped"), frame.Flipped);
    }

    template <typename T>
    bool TakeList(const Value* value, std::vector<T>& out)
    {
        if (value == nullptr || !value->IsArray())
            return false;
        // The vector is sized to the array before any element is read, so after a failure at
        // element k the elements after k keep the values resize gave them.
        out.resize(value->Size());
        for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
            if (!Take(&(*value)[i], out[i]))
                return false;
        return true;
    }

    bool Take(const Value* value, Entity& entity)
    {
        if (value == nullptr || !value->IsObject())
            return false;
        const Value& e = *value;
        const Value* transform = Find(e, "Transform");
        const Value* sprite = Find(e, "Sprite");
        const Value* health = Find(e, "Health");
        // The three nested objects are found and kind-checked once, up front, so every Find on
        // them in the chain below is made on an object.
        if (!transform || !transform->IsObject() || !sprite || !sprite->IsObject() || !health || !health->IsObject())
            return false;
        // Members are taken in the same order the engine's operator& reads them, and the first
        // failed member ends the chain.
        return Take(Find(e, "Name"), entity.Name) && Take(Find(e, "ID"), entity.Id) &&
               Take(Find(*transform, "Position"), entity.Position) &&
               Take(Find(*transform, "Rotation"), entity.Rotation) && Take(Find(*transform, "Scale"), entity.Scale) &&
               Take(Find(*sprite, "Material"), entity.Material) && TakeList(Find(*sprite, "Frames"), entity.Frames) &&
               Take(Find(*sprite, "CurrentFrame"), entity.CurrentFrame) &&
               Take(Find(*sprite, "FrameTimer"), entity.FrameTimer) &&
               Take(Find(*health, "Health"), entity.HealthValue) &&
               Take(Find(*health, "Max Health"), entity.MaxHealth) && Take(Find(e, "IsActive"), entity.Active) &&
               TakeList(Find(e, "Tags"), entity.Tags);
    }

    bool TakeLayer(const rapidjson::Document& document, std::vector<Entity>& list)
    {
        std::string type;
        // A parse error or a root that is not an object fails the read before Find is called on
        // the document.
        if (document.HasParseError() || !document.IsObject())
            return false;
        const Value* metadata = Find(document, "Metadata");
        return metadata && metadata->IsObject() && Take(Find(*metadata, "Type"), type) &&
               TakeList(Find(document, "Entities"), list);
    }

    // The floor of ReaderWalk: the library's parse of the caller's text and
    // the typed read of the document.
    void RapidJsonWalk(benchmark::State& state)
    {
        Walk<false>(state, [](const std::string& text, std::vector<Entity>& list) {
            // Default Parse copies each string into the document's own memory and leaves the
            // caller's cached text untouched.
            rapidjson::Document document;
            document.Parse(text.c_str());
            return TakeLayer(document, list);
        });
    }

    // The floor of ReaderWalkMoved: the library's parse in place of the text
    // handed over and the typed read.
    void RapidJsonWalkInPlace(benchmark::State& state)
    {
        Walk<true>(state, [](std::string&& text, std::vector<Entity>& list) {
            rapidjson::Document document;
            // ParseInsitu rewrites the handed-over buffer, and the document's strings point into
            // it, so the text must stay alive until TakeLayer returns; it is the copy owned by
            // Walk for this one iteration.
            document.ParseInsitu(text.data());
            return TakeLayer(document, list);
        });
    }

    template <unsigned Flags>
    void DomParse(benchmark::State& state)
    {
        const std::string& text = Document(static_cast<int>(state.range(0)));
        for (auto _ : state)
        {
            rapidjson::Document document;
            document.Parse<Flags>(text.c_str());
            // Times the library's parse alone; the flags are a template argument, so each flag set
            // compiles into its own function.
            if (document.HasParseError())
                state.SkipWithError("parse error");
            benchmark::DoNotOptimize(&document);
        }
        Report(state, text, 0);
    }

    void Sizes(benchmark::internal::Benchmark* b)
    {
        // Every benchmark this is applied to runs at 1,000, 10,000 and 16,000 entities and is
        // reported in milliseconds.
        b->Arg(1000)->Arg(10000)->Arg(16000)->Unit(benchmark::kMillisecond);
    }
}

// Each engine benchmark is registered next to its library floor, so their rows sit together in the
// output.
BENCHMARK(ReaderWalk)->Apply(Sizes);
BENCHMARK(RapidJsonWalk)->Apply(Sizes);
BENCHMARK(ReaderWalkMoved)->Apply(Sizes);
BENCHMARK(RapidJsonWalkInPlace)->Apply(Sizes);
BENCHMARK(ReaderParse)->Apply(Sizes);
// Only the default flags are registered, and Name replaces the template name in the output with
// DomParse/default.
BENCHMARK_TEMPLATE(DomParse, rapidjson::kParseDefaultFlags)->Name("DomParse/default")->Apply(Sizes);

BENCHMARK_MAIN();
