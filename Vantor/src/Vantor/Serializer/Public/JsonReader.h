#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <rapidjson/document.h>

#include "Vantor/Core.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor
{
    enum class PinType : int32_t;
    struct VariableData;
    class JsonWriter;

    // A cursor-style reader over one parsed JSON document. The caller walks the
    // document in the order a writer produced it: open an object, name a
    // member, read a typed value, open an array, read its elements, close what
    // it opened. The reader keeps a stack of cursors and one error flag; once
    // the flag is set every further call does nothing.
    //
    // A typed read of a value of the wrong kind changes nothing: the value
    // stays current, so the rest of its object reads as missing and closing
    // that object sets the error flag.
    class JsonReader
    {
    public:
        enum class CursorState : uint8_t
        {
            Unopened = 0, // current, not yet opened
            Opened = 1,   // an object or array being read
            Finished = 2, // an array whose elements are all consumed, waiting to be closed
        };

        struct Cursor
        {
            uint32_t Index = 0;                     // element being read, when the value is an array
            const rapidjson::Value* Value = nullptr; // inside the document, not owned
            CursorState State = CursorState::Unopened;
            // Where the search for the next member of an open object starts:
            // readers name the members in the order they were written.
            uint32_t NextMember = 0;
        };

        // Parses a NUL-terminated text (strict JSON). A parse error sets the
        // error flag and leaves the stack empty.
        //
        // Numbers: an integer (no fraction, no exponent) within 64 bits is
        // held as an integer of the smallest kind that fits; every other
        // number keeps its text and is converted, correctly rounded, by the
        // read that takes it (std::from_chars), so a float read rounds the
        // text itself rather than a double. A magnitude below the smallest
        // subnormal reads as zero of its sign; one beyond the target's range
        // is not of the accepted kind. A float or double read takes an
        // integer as its value too. Numbers the parser finds too large to
        // hold (an integer part beyond the double range, an exponent above
        // 308) make the text unparsable.
        //
        // The text is only read, while the reader is constructed; it is never
        // copied whole (strings are copied into the document).
        explicit JsonReader(const char* json);
        // The same, parsing the given text in place: the reader keeps it, and
        // its strings stay in it. The faster of the two for a text read from
        // a file.
        explicit JsonReader(std::string&& json);
        // A second reader of the source's parsed document, with a cursor of
        // its own, at the document's start (in error when the source's text
        // did not parse). The document is only read: the two may read it at
        // once on different threads. The source must outlive it.
        struct SameDocument
        {
        };
        JsonReader(const JsonReader& source, SameDocument);
        ~JsonReader();
        JsonReader(const JsonReader&) = delete;
        JsonReader& operator=(const JsonReader&) = delete;

        bool HasError() const;
        // Where and why the text did not parse: the line and column of the
        // character at which the parse stopped (from 1, the column counted in
        // bytes) and the library's description of the fault. Line 0 and an
        // empty description when the text parsed or none was given.
        struct ParseFailure
        {
            size_t Line = 0;
            size_t Column = 0;
            const char* What = "";
        };
        const ParseFailure& GetParseFailure() const;
        // Back to the state right after construction, over the same parsed
        // document: the root is current again and the error flag is clear
        // (unless the text did not parse).
        void Rewind();

        JsonReader& StartObject();
        JsonReader& EndObject();
        // Selects a member of the open object; an absent member selects nothing.
        JsonReader& Member(const char* name);
        bool HasMember(const char* name) const;
        // Whether an object is open and current, so that HasMember can be true.
        bool IsInOpenObject() const;
        // Bit i set when the open object has a member named names[i] (at most
        // 64 names); 0 when no object is open and current.
        uint64_t MemberMask(const std::string_view* names, size_t count) const;
        // A fixed list of names for MemberMask, sorted by length once so
        // that each member is compared only with the names of its length.
        // The names must outlive it.
        class Names
        {
        public:
            constexpr Names(const std::string_view* names, size_t count) : m_Names(names)
            {
                for (size_t i = 0; i < count && i < 64; ++i)
                    m_ByLength[names[i].size() < kLongest ? names[i].size() : kLongest] |= uint64_t{1} << i;
            }

        private:
            friend class JsonReader;
            static constexpr size_t kLongest = 64; // this length and longer share a list
            const std::string_view* m_Names = nullptr;
            std::array<uint64_t, kLongest + 1> m_ByLength{};
        };
        // The same over such a list.
        uint64_t MemberMask(const Names& names) const;
        JsonReader& StartArray(size_t* size = nullptr);
        JsonReader& EndArray();

        JsonReader& operator&(bool& value);
        JsonReader& operator&(int& value);
        JsonReader& operator&(unsigned& value);
        JsonReader& operator&(int64_t& value);
        JsonReader& operator&(uint64_t& value);
        JsonReader& operator&(float& value);
        JsonReader& operator&(double& value);
        JsonReader& operator&(std::string& value);
        JsonReader& operator&(std::filesystem::path& value);

        // Reads one named member of the open object into value. A missing
        // member logs a warning and leaves value unchanged (result false); a
        // present member gives true even when its value is of the wrong kind.
        template <typename T>
        bool Member(const char* name, T& value);

        // Reads one named member that files always hold, without the
        // missing-member warning: when it is absent the read meets the open
        // object instead, fails as a value of the wrong kind does, and closing
        // the object sets the error flag.
        template <typename T>
        JsonReader& RequiredMember(const char* name, T& value);

        // Member<T> with the value read by read(reader, value) instead of
        // the reader operation for T.
        template <typename T, typename Read>
        bool Member(const char* name, T& value, Read&& read);

        // Reads one named array of the open object into values, resized to the
        // array's length. A missing member logs a warning and keeps values.
        template <typename T>
        JsonReader& Vector(const char* name, std::vector<T>& values);

        // For rewriting a document whose members are not all known: the
        // number of members of the open object (0 when none is open and
        // current); the member at a position in the text's order selected as
        // Member selects one by name, its name given (nothing is selected past
        // the last); and the current value written whole and consumed, every
        // number as the text held it or as the exact value it was read as.
        size_t MemberCount() const;
        JsonReader& MemberAt(size_t index, std::string& name);
        JsonReader& Copy(JsonWriter& writer);

    private:
        friend JsonReader& operator&(JsonReader& reader, vek::Vector2<float>& value);
        friend JsonReader& operator&(JsonReader& reader, vek::Vector3<float>& value);
        friend JsonReader& operator&(JsonReader& reader, vek::Vector4<float>& value);

        void Parse(std::string&& json);
        // The current value, when it is an unopened array of as many numbers
        // held as doubles or integers as the vector has components, read into value and
        // consumed as reading it element by element would; false, changing
        // nothing, otherwise. For the three vector kinds below.
        template <typename V>
        bool ReadCurrentVector(V& value);
        // HasMember and Member in one look-up: true when the member was found
        // and its value made current. length is the name's.
        bool EnterMember(const char* name, size_t length);
        // The member EnterMember would make current, noted as the object's
        // last member read but not made current; null where it would fail.
        const rapidjson::Value* FindMember(const char* name, size_t length);
        // Makes a value that FindMember gave current, as EnterMember does.
        void Enter(const rapidjson::Value* value);
        // A plain value read straight from the member FindMember gave, when
        // it is of the accepted kind: what making it current, reading it and
        // moving on would do, without the cursor. False, changing nothing,
        // for any other kind (the cursor path then reads it).
        bool ReadDirect(const rapidjson::Value& member, bool& value) const;
        bool ReadDirect(const rapidjson::Value& member, int& value) const;
        bool ReadDirect(const rapidjson::Value& member, unsigned& value) const;
        bool ReadDirect(const rapidjson::Value& member, int64_t& value) const;
        bool ReadDirect(const rapidjson::Value& member, uint64_t& value) const;
        bool ReadDirect(const rapidjson::Value& member, float& value) const;
        bool ReadDirect(const rapidjson::Value& member, double& value) const;
        bool ReadDirect(const rapidjson::Value& member, std::string& value) const;
        bool ReadDirect(const rapidjson::Value& member, vek::Vector2<float>& value) const;
        bool ReadDirect(const rapidjson::Value& member, vek::Vector3<float>& value) const;
        bool ReadDirect(const rapidjson::Value& member, vek::Vector4<float>& value) const;
        template <typename T>
        static constexpr bool kReadsDirect =
            std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, unsigned> ||
            std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> || std::is_same_v<T, float> ||
            std::is_same_v<T, double> || std::is_same_v<T, std::string> || std::is_same_v<T, vek::Vector2<float>> ||
            std::is_same_v<T, vek::Vector3<float>> || std::is_same_v<T, vek::Vector4<float>>;
        // A name's length, worked out where the name is a literal.
        static constexpr size_t NameLength(const char* name)
        {
            return name ? std::char_traits<char>::length(name) : 0;
        }
        void Next();
        template <typename T>
        JsonReader& ReadScalar(T& out);
        template <typename T>
        JsonReader& ReadFloating(T& out);
        // A JSON string, not a number kept as text.
        bool IsText(const rapidjson::Value& value) const;
        // The current value when a typed read may look at it, else null.
        const rapidjson::Value* Readable() const;
        static void WarnMissingMember(const char* name, const std::string& typeName);
        static void WarnMissingVector(const char* name);

        struct State;
        Scope<State> m_State;
    };

    // Vectors are arrays of floats in the order x, y, z, w. A shorter array
    // leaves the remaining components as they were; a longer one sets the
    // error flag when the array is closed.
    JsonReader& operator&(JsonReader& reader, vek::Vector2<float>& value);
    JsonReader& operator&(JsonReader& reader, vek::Vector3<float>& value);
    JsonReader& operator&(JsonReader& reader, vek::Vector4<float>& value);

    // A pin type is stored as its number.
    JsonReader& operator&(JsonReader& reader, PinType& value);

    // A script value: {"VarType": pin type number, "VarData": value}.
    JsonReader& operator&(JsonReader& reader, VariableData& value);

    template <typename T>
    bool JsonReader::Member(const char* name, T& value)
    {
        if (const rapidjson::Value* member = FindMember(name, NameLength(name)))
        {
            if constexpr (kReadsDirect<T>)
                if (ReadDirect(*member, value))
                    return true;
            Enter(member);
            *this & value;
            return true;
        }
        WarnMissingMember(name, TypeName<T>());
        return false;
    }

    template <typename T>
    JsonReader& JsonReader::RequiredMember(const char* name, T& value)
    {
        Member(name);
        return *this & value;
    }

    template <typename T, typename Read>
    bool JsonReader::Member(const char* name, T& value, Read&& read)
    {
        if (EnterMember(name, NameLength(name)))
        {
            read(*this, value);
            return true;
        }
        WarnMissingMember(name, TypeName<T>());
        return false;
    }

    template <typename T>
    JsonReader& JsonReader::Vector(const char* name, std::vector<T>& values)
    {
        if (!EnterMember(name, NameLength(name)))
        {
            WarnMissingVector(name);
            return *this;
        }
        size_t count = 0;
        StartArray(&count);
        values.resize(count);
        for (T& element : values)
            *this & element;
        return EndArray();
    }

    // Opens a document's root object and reads its "Metadata"."Type", the
    // kind every project file declares; empty when absent.
    std::string ReadDocumentType(JsonReader& reader);
}
