#pragma once

// The entity object of layer and prefab files: "Name", then one member per
// stored component the entity has, in the slot order of the component list
// (Components.h). The reader fills an existing handle, adding every stored
// component the object names that the entity lacks; the writer writes the
// name and the components. Opening and closing the entity object and
// "Children" belong to the callers.

#include "Vantor/ECS/Components/ComponentList.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/Serializer/Public/ComponentSerializer.h"
#include "Vantor/Serializer/Public/GameplaySerializer.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor::ECS
{
    template <typename T>
    bool Entity::DeserializeComponent(Vantor::JsonReader& reader, bool present)
    {
        const char* key = ComponentKey<T>::Name;
        if (T* existing = GetComponent<T>())
            return reader.Member(key, *existing);
        if (!present)
            return false;
        AddComponent<T>(T{});
        T* added = GetComponent<T>();
        if (added == nullptr)
            return false; // an empty handle takes no component (reported)
        return reader.Member(key, *added);
    }

    template <typename T>
    bool Entity::SerializeComponent(Vantor::JsonWriter& writer)
    {
        if (GetComponent<T>() == nullptr)
            return false;
        writer.Key(ComponentKey<T>::Name);
        writer.StartObject();
        writer.EndObject();
        return true;
    }

    // Fills the handle's entity from the entity object the reader is inside.
    // Every entity read that has a NavAgent is appended to the navigation
    // grid's agent list.
    JsonReader& operator&(JsonReader& reader, Entity& entity);

    // Records of the components whose reading touches nothing but the record
    // (transform, sprite, health, meta, collision and rigid body), read from
    // a file's entity objects on the thread that parsed it, ahead of the
    // thread that makes the entities; that thread then moves them in instead
    // of reading them. Both count the entity objects in the order they read
    // them. A record whose reading gave a message is not kept, nor anything
    // after the reader met an error: the making thread reads those itself,
    // so that every message comes in its place. The entity objects' names
    // and child counts are read too: where the whole file was read that way
    // (see Whole), the making thread makes the entities without the file.
    class ComponentsAhead
    {
    public:
        ComponentsAhead();
        ~ComponentsAhead();
        ComponentsAhead(const ComponentsAhead&) = delete;
        ComponentsAhead& operator=(const ComponentsAhead&) = delete;

        // Reads the name and the records of the entity object the reader is
        // inside, its messages held back; false once the reader is in error.
        bool Read(JsonReader& reader);
        // The number of records kept.
        size_t Count() const;

        // For the reading thread, which walks the file's entity trees: the
        // number of entity objects of the file's "Entities" array, of the
        // children of the object read last, and the end of the reading:
        // whole when it met the file's end without a message or an error.
        void SetTopCount(size_t count) { m_TopCount = count; }
        void SetChildCount(size_t count);
        void End(bool whole) { m_Whole = m_Whole && whole; }
        // Whether the entities can be made from this reading alone: it
        // reached the file's end, gave no message, and every entity object
        // holds the kinds read ahead only, among them the two an entity is
        // made with (transform and meta).
        bool Whole() const { return m_Whole; }
        size_t TopCount() const { return m_TopCount; }

    private:
        friend JsonReader& ReadEntity(JsonReader& reader, Entity& entity, ComponentsAhead* ahead);
        friend size_t MakeEntity(Entity& entity, ComponentsAhead& ahead);
        // Moves the record of that stored slot read for that entity object
        // into the entity; false when there is none.
        bool Take(size_t slot, uint32_t object, Entity& entity);

        // What an entity object holds besides its records.
        struct Object
        {
            std::string Name;
            uint64_t Present = 0; // its stored kinds, as a member mask
            size_t Children = 0;
        };

        struct Records;
        Scope<Records> m_Records;
        std::vector<Object> m_Objects;
        uint32_t m_Read = 0;  // entity objects read ahead
        uint32_t m_Begun = 0; // entity objects the making thread has begun
        size_t m_TopCount = 0;
        bool m_Whole = true;
    };

    // Reads the entity object as operator& does, moving in the records read
    // ahead for it (none when ahead is null). Records are read ahead into
    // default values: the entity is one just made.
    JsonReader& ReadEntity(JsonReader& reader, Entity& entity, ComponentsAhead* ahead);
    // Fills a just-made entity from the next entity object of a whole
    // reading ahead, as ReadEntity would from the object itself; the number
    // of the object's children.
    size_t MakeEntity(Entity& entity, ComponentsAhead& ahead);
    // Writes "Name" and the members of the components the entity has into the
    // object the writer is inside.
    JsonWriter& operator&(JsonWriter& writer, Entity& entity);
}
