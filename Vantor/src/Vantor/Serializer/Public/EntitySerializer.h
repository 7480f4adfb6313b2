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
    // Writes "Name" and the members of the components the entity has into the
    // object the writer is inside.
    JsonWriter& operator&(JsonWriter& writer, Entity& entity);
}
